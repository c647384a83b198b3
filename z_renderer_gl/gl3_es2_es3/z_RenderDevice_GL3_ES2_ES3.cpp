// Device calls of the members with framebuffer objects in core (GL3, ES2, ES3): mipmaps come
// from core, and every limit is known before the capability flags.
#include "z_GLMember.h"
#include "z_RenderDeviceCapabilities.h"

namespace z::ZGL::member
{
using namespace gl;

void QueryLateLimits(RenderDeviceCapabilities&)
{
}

void GenerateMipmap(GLenum target)
{
    glGenerateMipmap(target);
}

}
