// What the GL2 render context does differently from its siblings.
#include "z_RenderContextMember_GL.h"
#include "z_RenderDeviceCapabilities.h"
#include "z_RenderState.h"

#include <iterator>

namespace z::ZGL::member
{
using namespace gl;

// No patches in GL 2: they draw as points.
const GLenum kPrimitiveModes[] = {GL_POINTS,         GL_LINES,        GL_LINE_STRIP, GL_TRIANGLES,
                                  GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_POINTS};
// Ties the table's length to kPrimitiveModeCount, so adding a mode to the shared list stops the
// build until this table gets a GL mode at the same index.
static_assert(std::size(kPrimitiveModes) == kPrimitiveModeCount);

namespace
{

constexpr GLenum kFramebuffer = 0x8D40;
constexpr GLenum kRenderbuffer = 0x8D41;
constexpr GLenum kTimeElapsed = 0x88BF;
constexpr GLenum kProgramPointSize = 0x8642;

}

// Lets the vertex shader set the point size, which matters here because patch draws also come out
// as points.
void EnableProgramPointSize()
{
    glEnable(kProgramPointSize);
}

void BeginTimerQuery(std::uint32_t query)
{
    glBeginQuery(kTimeElapsed, query);
}
void EndTimerQuery()
{
    glEndQuery(kTimeElapsed);
}

// Reading GL_QUERY_RESULT waits until the GPU has finished the query, so calling this right after
// EndTimerQuery can stall; the value is elapsed time in nanoseconds.
std::uint64_t TimerQueryResult(std::uint32_t query)
{
    GLuint64EXT nanoseconds = 0;
    glGetQueryObjectui64vEXT(query, GL_QUERY_RESULT, &nanoseconds);
    return nanoseconds;
}

// All framebuffer calls go through the EXT entry points with one fixed framebuffer target; a name
// of 0 binds the window's default framebuffer.
void BindFramebuffer(std::uint32_t name)
{
    glBindFramebufferEXT(kFramebuffer, name);
}
void GenFramebuffer(std::uint32_t& name)
{
    glGenFramebuffersEXT(1, &name);
}
void DeleteFramebuffer(std::uint32_t name)
{
    glDeleteFramebuffersEXT(1, &name);
}

void FramebufferTexture2D(GLenum attachment, GLenum target, std::uint32_t name)
{
    // Only mip level 0 is attached; target picks a 2D texture or one cube face.
    glFramebufferTexture2DEXT(kFramebuffer, attachment, target, name, 0);
}

void FramebufferRenderbuffer(GLenum attachment, std::uint32_t name)
{
    glFramebufferRenderbufferEXT(kFramebuffer, attachment, kRenderbuffer, name);
}

void GenRenderbuffer(std::uint32_t& name)
{
    glGenRenderbuffersEXT(1, &name);
}
void BindRenderbuffer(std::uint32_t name)
{
    glBindRenderbufferEXT(kRenderbuffer, name);
}

void RenderbufferStorage(GLenum internalFormat, int width, int height)
{
    glRenderbufferStorageEXT(kRenderbuffer, internalFormat, width, height);
}

// samples goes to GL unchanged, so the caller has to keep it within the MAX_SAMPLES the device
// queried.
void RenderbufferStorageMultisample(int samples, GLenum internalFormat, int width, int height)
{
    glRenderbufferStorageMultisampleEXT(kRenderbuffer, samples, internalFormat, width, height);
}

void DeleteRenderbuffer(std::uint32_t name)
{
    glDeleteRenderbuffersEXT(1, &name);
}

// With INSTANCING_DRAW off, instances is ignored and a single instance is drawn, so asking for 4
// instances draws the geometry once.
void DrawArrays(GLenum mode, int first, int count, int instances, const RenderDeviceCapabilities& caps)
{
    if (caps.INSTANCING_DRAW)
        glDrawArraysInstancedARB(mode, first, count, instances);
    else
        glDrawArrays(mode, first, count);
}

// offset is a byte offset into the bound element buffer, passed as a pointer because GL expects
// one; instances is dropped here just as it is in DrawArrays.
void DrawElements(GLenum mode, int count, GLenum type, std::size_t offset, int instances,
                  const RenderDeviceCapabilities& caps)
{
    if (caps.INSTANCING_DRAW)
        glDrawElementsInstancedARB(mode, count, type, reinterpret_cast<const void*>(offset), instances);
    else
        glDrawElements(mode, count, type, reinterpret_cast<const void*>(offset));
}

}
