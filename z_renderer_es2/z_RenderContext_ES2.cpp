// What the ES2 render context does differently from its siblings.
#include "z_RenderContextMember_GL.h"
#include "z_RenderDeviceCapabilities.h"
#include "z_RenderState.h"

#include <iterator>

namespace z::ZGL::member
{
using namespace gl;

// No patches in ES 2: they draw as points.
const GLenum kPrimitiveModes[] = {GL_POINTS,         GL_LINES,        GL_LINE_STRIP, GL_TRIANGLES,
                                  GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_POINTS};
static_assert(std::size(kPrimitiveModes) == kPrimitiveModeCount);

void RenderbufferStorageMultisample(int samples, GLenum internalFormat, int width, int height)
{
    glRenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER, samples, internalFormat, width, height);
}

// One colour attachment and no draw-buffer calls in ES 2.
void SetDrawBuffers(const GLenum*, int)
{
}

void DrawArrays(GLenum mode, int first, int count, int instances, const RenderDeviceCapabilities& caps)
{
    if (caps.INSTANCING_DRAW)
        glDrawArraysInstancedEXT(mode, first, count, instances);
    else
        glDrawArrays(mode, first, count);
}

void DrawElements(GLenum mode, int count, GLenum type, std::size_t offset, int instances,
                  const RenderDeviceCapabilities& caps)
{
    if (caps.INSTANCING_DRAW)
        glDrawElementsInstancedEXT(mode, count, type, reinterpret_cast<const void*>(offset), instances);
    else
        glDrawElements(mode, count, type, reinterpret_cast<const void*>(offset));
}

}
