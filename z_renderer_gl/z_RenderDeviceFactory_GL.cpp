// The member's entry in the render-device registry, under the member's own name.
#include "z_Factory.h"
#include "z_GLMember.h"
#include "z_RenderDevice_GL.h"

#include <typeinfo>

namespace z::ZGL
{
namespace
{

class RenderDeviceFactory_GL : public FactoryBase<RenderDevice>
{
public:
    RenderDeviceFactory_GL() : FactoryBase<RenderDevice>(member::kRegistryName, typeid(PdrRenderDevice)) {}
    RenderDevice* Create() override { return new PdrRenderDevice(); }
};

}

void member::RegisterFactory()
{
    static RenderDeviceFactory_GL factory;
}

}
