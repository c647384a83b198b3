// The members without compute shaders, images, storage buffers or fences (GL2, ES2): no-ops.
#include "z_RenderContextMember_GL.h"
#include "z_RenderDeviceCapabilities.h"

namespace z::ZGL::member
{
using namespace gl;

// Without sync objects the frame is only flushed and a null fence returned. FenceDone then answers
// true at once, and DeleteFence has nothing to free.
void* FenceFrame()
{
    glFlush();
    return nullptr;
}

bool FenceDone(void*)
{
    return true;
}

void DeleteFence(void*)
{
}

// Blits and compute dispatch are reported absent, so the blit, image, storage-buffer and dispatch
// calls below are no-ops.
bool BlitsFramebuffers()
{
    return false;
}

void BlitIntoTexture(std::uint32_t, std::uint32_t, std::uint32_t, int, int, int, int, int)
{
}

void BlitFromTexture(std::uint32_t, std::uint32_t, std::uint32_t, int, int, int, int, int)
{
}

bool Dispatches()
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
