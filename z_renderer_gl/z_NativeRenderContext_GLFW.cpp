/*
 * Creates a hidden GLFW window whose only job is to hold a context, optionally sharing objects
 * with another native context's window. The framebuffer hints come from the options first. Then
 * the member's version ladder is tried in order, re-hinting the API, profile and version before
 * each attempt, until a window comes back. The new context is made current with swap interval 0.
 * When every step of the ladder fails, window stays null.
 */
#include "z_NativeRenderContext_GLFW.h"

#include "z_App.h"
#include "z_GLMember.h"
#include "z_Log.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace z::ZGL
{
namespace
{

template <class T>
T ReadOption(const RenderDevice::Options& options, const char* key, T def)
{
    const auto it = options.find(key);
    // A key that is present but whose value cannot convert to T throws from convert; only a
    // missing key yields def.
    return it != options.end() ? it->second.convert<T>() : def;
}

}

void SetContextHints(int major, int minor)
{
    glfwWindowHint(GLFW_CLIENT_API, member::kClientApi);
    // GL2's any-profile is 0 too, and it must replace the core profile the GL3 probe leaves.
    if (member::kClientApi == GLFW_OPENGL_API)
        glfwWindowHint(GLFW_OPENGL_PROFILE, member::kProfile);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, major);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, minor);
}

PdrNativeRenderContext::PdrNativeRenderContext(const RenderDevice::Options& options, PdrNativeRenderContext* shared)
    : logger(GetLogger(std::string("z.") + member::kChannelName + ".PdrNativeRenderContext"))
{
    LogDebug(logger, "CONSTRUCT: ID[%?d]", reinterpret_cast<std::intptr_t>(this));
    LogNotice(logger, "Init...");

    App* app = App::GetInstance();
    const std::string title = app != nullptr ? app->GetAppName() : std::string();
    const bool undecorated = ReadOption<bool>(options, "undecorated", false);
    const int stencil = ReadOption<int>(options, "stencil", 0);
    const int depth = ReadOption<int>(options, "depth", 0);
    const int samples = ReadOption<int>(options, "multisample", 0);

    // Sharing with the given context's window lets the new context use that context's textures,
    // buffers and programs. Without one, the context shares nothing.
    GLFWwindow* share = shared != nullptr ? shared->window : nullptr;

    glfwWindowHint(GLFW_DECORATED, undecorated ? GLFW_FALSE : GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_STENCIL_BITS, stencil);
    glfwWindowHint(GLFW_DEPTH_BITS, depth);
    glfwWindowHint(GLFW_SAMPLES, samples);
    for (const member::ContextVersion& version : member::kVersionLadder)
    {
        SetContextHints(version.major, version.minor);
        // The window is only a holder for the context, so it is 2 by 2 pixels and hidden by the
        // hint above.
        window = glfwCreateWindow(2, 2, title.c_str(), nullptr, share);
        if (window != nullptr)
            break;
    }

    if (window == nullptr)
    {
        // The owner sees Ok() false and gives up; no GLFW call is made with a null window.
        LogError(logger, "ERROR: glfwCreateWindow() failed!");
        // Releasing the current context stops later GL calls on this thread from reaching
        // whichever context was current before.
        glfwMakeContextCurrent(nullptr);
        return;
    }
    glfwMakeContextCurrent(window);
    // With swap interval 0, SwapBuffers does not wait for the display's refresh.
    glfwSwapInterval(0);
    LogNotice(logger, "Init... DONE!");
}

PdrNativeRenderContext::~PdrNativeRenderContext()
{
    LogDebug(logger, "DESTRUCT: ID[%?d]", reinterpret_cast<std::intptr_t>(this));
    if (window != nullptr)
        glfwDestroyWindow(window);
}

void PdrNativeRenderContext::MakeCurrent()
{
    glfwMakeContextCurrent(window);
}

void PdrNativeRenderContext::SwapBuffers()
{
    if (window != nullptr)
        glfwSwapBuffers(window);
}

}
