#pragma once
#include "z_RenderDevice.h"

#include <cstdint>

struct GLFWwindow;

namespace Poco
{
class Logger;
}

namespace z::ZGL
{

// Asks GLFW for the member's kind of context at that version: its client API, the desktop
// members' profile, and the version. The probe and every native context set these.
void SetContextHints(int major, int minor);

// One GLFW window with the member's OpenGL or OpenGL ES context. The render device owns one
// (its first context) and every render context owns one whose objects are shared with it.
// Construction leaves the context current; a window that could not be made leaves window
// null, logged as an error, and Ok() false. Main thread only.
class PdrNativeRenderContext
{
public:
    // Reads "undecorated", "stencil", "depth" and "multisample" (0 bits when absent); a value
    // that does not convert throws before any hint is set.
    PdrNativeRenderContext(const RenderDevice::Options& options, PdrNativeRenderContext* shared);
    ~PdrNativeRenderContext();
    PdrNativeRenderContext(const PdrNativeRenderContext&) = delete;
    PdrNativeRenderContext& operator=(const PdrNativeRenderContext&) = delete;

    bool Ok() const { return window != nullptr; }
    // With no window it releases the calling thread's current context.
    void MakeCurrent();
    // Nothing without a window.
    void SwapBuffers();

    std::uint32_t defaultFramebuffer = 0;
    GLFWwindow* window = nullptr;

private:
    Poco::Logger& logger;
};

}
