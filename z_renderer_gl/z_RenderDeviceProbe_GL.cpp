/*
 * Decides whether this member can run: GLFW is asked for a hidden window with the context hints of
 * the last entry of the member's version ladder, and the member's factory is registered only when
 * that window could be made.
 */
#include "z_GLMember.h"
#include "z_Log.h"
#include "z_NativeRenderContext_GLFW.h"
#include "z_RenderDevice_GL.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace z::ZGL
{

bool CheckAndRegisterRenderDevice()
{
    Poco::Logger& logger = GetFrameworkLogger();
    const std::string prefix = std::string("z.") + member::kChannelName + ".CheckAndRegisterRenderDevice...";
    LogInformation(logger, prefix);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    const member::ContextVersion& lowest = member::kVersionLadder.back();
    SetContextHints(lowest.major, lowest.minor);
    // Never made current: the probe only asks whether GLFW can make a context of this kind.
    GLFWwindow* window = glfwCreateWindow(2, 2, "probe", nullptr, nullptr);
    if (window == nullptr)
        return false;
    glfwDestroyWindow(window);
    member::RegisterFactory();
    LogInformation(logger, prefix + " SUCCESS!");
    return true;
}

}
