// What the ES3 render context does differently from its siblings.
#include "z_RenderContextMember_GL.h"
#include "z_RenderDeviceCapabilities.h"
#include "z_RenderState.h"

#include <iterator>

namespace z::ZGL::member
{
using namespace gl;

const GLenum kPrimitiveModes[] = {GL_POINTS,         GL_LINES,        GL_LINE_STRIP, GL_TRIANGLES,
                                  GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, 0x000E /* PATCHES */};
static_assert(std::size(kPrimitiveModes) == kPrimitiveModeCount);

namespace
{

constexpr GLenum kImageAccess[] = {0x88B8 /* READ_ONLY */, 0x88B9 /* WRITE_ONLY */, 0x88BA /* READ_WRITE */};
static_assert(std::size(kImageAccess) == 3);

constexpr GLenum kShaderStorageBuffer = 0x90D2;

}

// ES 3 has no glDrawBuffer: an empty list goes to glDrawBuffers as it is.
void SetDrawBuffers(const GLenum* buffers, int count)
{
    glDrawBuffers(count, buffers);
    glReadBuffer(GL_NONE);
}

void BindImageTexture(std::uint32_t unit, std::uint32_t name, int level, int access, GLenum format)
{
    glBindImageTexture(unit, name, level, GL_FALSE, 0, glstate::Lookup(kImageAccess, access, GLenum(0x88B8)), format);
}

void BindStorageBuffer(std::uint32_t index, std::uint32_t name)
{
    glBindBufferBase(kShaderStorageBuffer, index, name);
}

}
