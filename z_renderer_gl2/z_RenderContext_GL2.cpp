// What the GL2 render context does differently from its siblings.
#include "z_RenderContextMember_GL.h"
#include "z_RenderDeviceCapabilities.h"
#include "z_RenderState.h"

#include <iterator>

namespace z::ZGL::member
{
using namespace gl;

namespace
{

// No patches in GL 2: they draw as points.
constexpr GLenum kPrimitiveModes[] = {GL_POINTS,         GL_LINES,        GL_LINE_STRIP, GL_TRIANGLES,
                                      GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_POINTS};
static_assert(std::size(kPrimitiveModes) == PrimitiveType::COUNT);

constexpr GLenum kFramebuffer = 0x8D40;
constexpr GLenum kRenderbuffer = 0x8D41;
constexpr GLenum kTimeElapsed = 0x88BF;
constexpr GLenum kProgramPointSize = 0x8642;

}

std::uint32_t CreateVertexArray()
{
    return 0;
}
void EnableProgramPointSize()
{
    glEnable(kProgramPointSize);
}
void DepthRange(double nearValue, double farValue)
{
    glDepthRange(nearValue, farValue);
}
void ClearDepth(double depth)
{
    glClearDepth(depth);
}

bool HasTimerQueries(const RenderDeviceCapabilities& caps)
{
    return caps.TIMER_QUERY;
}
void GenTimerQueries(std::uint32_t queries[2])
{
    glGenQueries(2, queries);
}
void BeginTimerQuery(std::uint32_t query)
{
    glBeginQuery(kTimeElapsed, query);
}
void EndTimerQuery()
{
    glEndQuery(kTimeElapsed);
}

std::uint64_t TimerQueryResult(std::uint32_t query)
{
    GLuint64EXT nanoseconds = 0;
    glGetQueryObjectui64vEXT(query, GL_QUERY_RESULT, &nanoseconds);
    return nanoseconds;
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

bool UploadsRowByRow()
{
    return false;
}

void TexSubImage(int level, const glstate::ClippedRect& rect, GLenum pixelFormat, const std::uint8_t* source,
                 std::int32_t rowPixels, int)
{
    glPixelStorei(GL_UNPACK_SKIP_ROWS, rect.skipY);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, rect.skipX);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPixels);
    glTexSubImage2D(GL_TEXTURE_2D, level, rect.x, rect.y, rect.width, rect.height, pixelFormat, GL_UNSIGNED_BYTE,
                    source);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

bool ReadsTextures()
{
    return true;
}
void GetTexImage(GLenum format, void* pixels)
{
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, pixels);
}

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

void RenderbufferStorageMultisample(int samples, GLenum internalFormat, int width, int height)
{
    glRenderbufferStorageMultisampleEXT(kRenderbuffer, samples, internalFormat, width, height);
}

void DeleteRenderbuffer(std::uint32_t name)
{
    glDeleteRenderbuffersEXT(1, &name);
}

void SetDrawBuffers(const GLenum* buffers, int count)
{
    if (count == 0)
        glDrawBuffer(GL_NONE);
    else
        glDrawBuffers(count, buffers);
    glReadBuffer(GL_NONE);
}

GLenum PrimitiveMode(int primitive, bool& known)
{
    known = primitive >= 0 && primitive < PrimitiveType::COUNT;
    return known ? kPrimitiveModes[primitive] : GLenum(GL_POINTS);
}

void DrawArrays(GLenum mode, int first, int count, int instances, const RenderDeviceCapabilities& caps)
{
    if (caps.INSTANCING_DRAW)
        glDrawArraysInstancedARB(mode, first, count, instances);
    else
        glDrawArrays(mode, first, count);
}

void DrawElements(GLenum mode, int count, GLenum type, std::size_t offset, int instances,
                  const RenderDeviceCapabilities& caps)
{
    if (caps.INSTANCING_DRAW)
        glDrawElementsInstancedARB(mode, count, type, reinterpret_cast<const void*>(offset), instances);
    else
        glDrawElements(mode, count, type, reinterpret_cast<const void*>(offset));
}

bool Dispatches()
{
    return false;
}
bool SetsImageUniforms()
{
    return false;
}
void BindImageTexture(std::uint32_t, std::uint32_t, int, int, GLenum)
{
}
void BindStorageBuffer(std::uint32_t, std::uint32_t)
{
}
void DispatchCompute(std::uint32_t, std::uint32_t, std::uint32_t)
{
}

}
