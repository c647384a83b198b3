// What the GL3 render context does differently from its siblings.
#include "z_RenderContextMember_GL.h"
#include "z_RenderDeviceCapabilities.h"
#include "z_RenderState.h"

#include <iterator>

namespace z::ZGL::member
{
using namespace gl;

namespace
{

constexpr GLenum kPrimitiveModes[] = {GL_POINTS,         GL_LINES,        GL_LINE_STRIP, GL_TRIANGLES,
                                      GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_PATCHES};
static_assert(std::size(kPrimitiveModes) == PrimitiveType::COUNT);

constexpr GLenum kImageAccess[] = {GL_READ_ONLY, GL_WRITE_ONLY, GL_READ_WRITE};
static_assert(std::size(kImageAccess) == 3);

}

std::uint32_t CreateVertexArray()
{
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    glBindVertexArray(name);
    return name;
}

void EnableProgramPointSize()
{
    glEnable(GL_PROGRAM_POINT_SIZE);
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
    glBeginQuery(GL_TIME_ELAPSED, query);
}
void EndTimerQuery()
{
    glEndQuery(GL_TIME_ELAPSED);
}

std::uint64_t TimerQueryResult(std::uint32_t query)
{
    GLuint64 nanoseconds = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &nanoseconds);
    return nanoseconds;
}

bool UsesBufferStorage(const RenderDeviceCapabilities& caps)
{
    return caps.BUFFER_STORAGE;
}

void BufferStorage(GLenum target, std::uint64_t size, const void* data, bool dynamic)
{
    glBufferStorage(target, static_cast<GLsizeiptr>(size), data,
                    dynamic ? GLbitfield(GL_DYNAMIC_STORAGE_BIT) : GLbitfield(0));
}

void InvalidateBufferData(std::uint32_t name)
{
    glInvalidateBufferData(name);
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
    glBindFramebuffer(GL_FRAMEBUFFER, name);
}
void GenFramebuffer(std::uint32_t& name)
{
    glGenFramebuffers(1, &name);
}
void DeleteFramebuffer(std::uint32_t name)
{
    glDeleteFramebuffers(1, &name);
}

void FramebufferTexture2D(GLenum attachment, GLenum target, std::uint32_t name)
{
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, target, name, 0);
}

void FramebufferRenderbuffer(GLenum attachment, std::uint32_t name)
{
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, name);
}

void GenRenderbuffer(std::uint32_t& name)
{
    glGenRenderbuffers(1, &name);
}
void BindRenderbuffer(std::uint32_t name)
{
    glBindRenderbuffer(GL_RENDERBUFFER, name);
}

void RenderbufferStorage(GLenum internalFormat, int width, int height)
{
    glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
}

void RenderbufferStorageMultisample(int samples, GLenum internalFormat, int width, int height)
{
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
}

void DeleteRenderbuffer(std::uint32_t name)
{
    glDeleteRenderbuffers(1, &name);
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

void DrawArrays(GLenum mode, int first, int count, int instances, const RenderDeviceCapabilities&)
{
    glDrawArraysInstanced(mode, first, count, instances);
}

void DrawElements(GLenum mode, int count, GLenum type, std::size_t offset, int instances,
                  const RenderDeviceCapabilities&)
{
    glDrawElementsInstanced(mode, count, type, reinterpret_cast<const void*>(offset), instances);
}

bool Dispatches()
{
    return true;
}
bool SetsImageUniforms()
{
    return true;
}

void BindImageTexture(std::uint32_t unit, std::uint32_t name, int level, int access, GLenum format)
{
    glBindImageTexture(unit, name, level, GL_FALSE, 0, glstate::Lookup(kImageAccess, access, GLenum(GL_READ_ONLY)),
                       format);
}

void BindStorageBuffer(std::uint32_t index, std::uint32_t name)
{
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, index, name);
}

void DispatchCompute(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    glDispatchCompute(x, y, z);
}

}
