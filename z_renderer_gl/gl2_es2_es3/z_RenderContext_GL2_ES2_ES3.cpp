// The members without GL3's own vertex array, buffer storage and image uniforms (GL2, ES2,
// ES3): these are no-ops or answer no.
#include "z_RenderContextMember_GL.h"
#include "z_RenderDeviceCapabilities.h"

namespace z::ZGL::member
{
using namespace gl;

std::uint32_t CreateVertexArray()
{
    return 0;
}

bool UsesBufferStorage(const RenderDeviceCapabilities&)
{
    return false;
}

void BufferStorage(GLenum, std::uint64_t, const void*, bool)
{
}

void InvalidateBufferData(std::uint32_t)
{
}

bool SetsImageUniforms()
{
    return false;
}

}
