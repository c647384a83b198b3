// What GL3 and ES3 do alike: instanced drawing, multisampled renderbuffers, fences and compute
// dispatch, all in core.
#include "z_RenderContextMember_GL.h"
#include "z_RenderDeviceCapabilities.h"

namespace z::ZGL::member
{
using namespace gl;

void RenderbufferStorageMultisample(int samples, GLenum internalFormat, int width, int height)
{
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
}

bool BlitsFramebuffers()
{
    return true;
}

// Copies the rectangle at (x, y) of target into the texture, flipped vertically. Example:
// textureHeight 100, y 10, height 20 writes rows 90 down to 70. framebuffer serves as the draw
// target holding the texture, and the draw binding goes back to target afterwards.
void BlitIntoTexture(std::uint32_t framebuffer, std::uint32_t texture, std::uint32_t target, int x, int y, int width,
                     int height, int textureHeight)
{
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
    glBlitFramebuffer(x, y, x + width, y + height, x, textureHeight - y, x + width, textureHeight - y - height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
}

// The reverse of BlitIntoTexture: reads the flipped rectangle from the texture through
// framebuffer, draws it at (x, y) in target, then restores target as the read framebuffer.
void BlitFromTexture(std::uint32_t framebuffer, std::uint32_t texture, std::uint32_t target, int x, int y, int width,
                     int height, int textureHeight)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(x, textureHeight - y, x + width, textureHeight - y - height, x, y, x + width, y + height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
}

// Always draws instanced, even for one instance; the capabilities are not consulted because both
// members have instancing in core.
void DrawArrays(GLenum mode, int first, int count, int instances, const RenderDeviceCapabilities&)
{
    glDrawArraysInstanced(mode, first, count, instances);
}

void DrawElements(GLenum mode, int count, GLenum type, std::size_t offset, int instances,
                  const RenderDeviceCapabilities&)
{
    glDrawElementsInstanced(mode, count, type, reinterpret_cast<const void*>(offset), instances);
}

// Flushes, then inserts a fence. FenceDone polls it with a zero timeout and deletes it once it is
// no longer pending, so a fence that reported done must not be passed to DeleteFence as well.
void* FenceFrame()
{
    glFlush();
    return glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

bool FenceDone(void* fence)
{
    GLsync sync = static_cast<GLsync>(fence);
    if (glClientWaitSync(sync, 0, 0) == GL_TIMEOUT_EXPIRED)
        return false;
    glDeleteSync(sync);
    return true;
}

void DeleteFence(void* fence)
{
    glDeleteSync(static_cast<GLsync>(fence));
}

// Compute dispatch is reported available; DispatchCompute passes the group counts straight
// through.
bool Dispatches()
{
    return true;
}

void DispatchCompute(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    glDispatchCompute(x, y, z);
}

}
