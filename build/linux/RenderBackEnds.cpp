#include "RenderBackEnds.h"

#include "z_RenderDevice_ES2.h"
#include "z_RenderDevice_ES3.h"
#include "z_RenderDevice_GL2.h"
#include "z_RenderDevice_GL3.h"

namespace quorbel
{

void ProbeRenderBackEnds()
{
    // Results are ignored: an unregistered back end is simply never chosen.
    z::es2::CheckAndRegisterRenderDevice();
    z::es3::CheckAndRegisterRenderDevice();
    z::gl2::CheckAndRegisterRenderDevice();
    z::gl3::CheckAndRegisterRenderDevice();
}

}
