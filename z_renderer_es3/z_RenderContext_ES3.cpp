// What the ES3 render context does differently from its siblings.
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
                                      GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, 0x000E /* PATCHES */};
static_assert(std::size(kPrimitiveModes) == PrimitiveType::COUNT);

constexpr GLenum kImageAccess[] = {0x88B8 /* READ_ONLY */, 0x88B9 /* WRITE_ONLY */, 0x88BA /* READ_WRITE */};
static_assert(std::size(kImageAccess) == 3);

constexpr GLenum kShaderStorageBuffer = 0x90D2;

}

std::uint32_t CreateVertexArray()
{
    return 0;
}
void EnableProgramPointSize()
{
}
void DepthRange(double nearValue, double farValue)
{
    glDepthRangef(float(nearValue), float(farValue));
}
void ClearDepth(double depth)
{
    glClearDepthf(float(depth));
}

bool HasTimerQueries(const RenderDeviceCapabilities&)
{
    return false;
}
void GenTimerQueries(std::uint32_t[2])
{
}
void BeginTimerQuery(std::uint32_t)
{
}
void EndTimerQuery()
{
}
std::uint64_t TimerQueryResult(std::uint32_t)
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

bool UploadsRowByRow()
{
    return true;
}

void TexSubImage(int level, const glstate::ClippedRect& rect, GLenum pixelFormat, const std::uint8_t* source,
                 std::int32_t rowPixels, int bytes)
{
    for (std::int32_t row = 0; row < rect.height; ++row)
    {
        const std::uint8_t* line = source + ((std::int64_t(rect.skipY) + row) * rowPixels + rect.skipX) * bytes;
        glTexSubImage2D(GL_TEXTURE_2D, level, rect.x, rect.y + row, rect.width, 1, pixelFormat, GL_UNSIGNED_BYTE, line);
    }
}

bool ReadsTextures()
{
    return false;
}
void GetTexImage(GLenum, void*)
{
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

// ES 3 has no glDrawBuffer: an empty list goes to glDrawBuffers as it is.
void SetDrawBuffers(const GLenum* buffers, int count)
{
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
    return false;
}

void BindImageTexture(std::uint32_t unit, std::uint32_t name, int level, int access, GLenum format)
{
    glBindImageTexture(unit, name, level, GL_FALSE, 0, glstate::Lookup(kImageAccess, access, GLenum(0x88B8)), format);
}

void BindStorageBuffer(std::uint32_t index, std::uint32_t name)
{
    glBindBufferBase(kShaderStorageBuffer, index, name);
}
void DispatchCompute(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    glDispatchCompute(x, y, z);
}

}
