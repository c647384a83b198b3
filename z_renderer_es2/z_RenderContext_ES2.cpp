// What the ES2 render context does differently from its siblings.
#include "z_RenderContextMember_GL.h"
#include "z_RenderDeviceCapabilities.h"
#include "z_RenderState.h"

#include <iterator>

namespace z::ZGL::member
{
using namespace gl;

namespace
{

// No patches in ES 2: they draw as points.
constexpr GLenum kPrimitiveModes[] = {GL_POINTS,         GL_LINES,        GL_LINE_STRIP, GL_TRIANGLES,
                                      GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_POINTS};
static_assert(std::size(kPrimitiveModes) == PrimitiveType::COUNT);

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
    glRenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER, samples, internalFormat, width, height);
}

void DeleteRenderbuffer(std::uint32_t name)
{
    glDeleteRenderbuffers(1, &name);
}

// One colour attachment and no draw-buffer calls in ES 2.
void SetDrawBuffers(const GLenum*, int)
{
}

GLenum PrimitiveMode(int primitive, bool& known)
{
    known = primitive >= 0 && primitive < PrimitiveType::COUNT;
    return known ? kPrimitiveModes[primitive] : GLenum(GL_POINTS);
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
