/*
 * Thin wrappers that keep GLFW out of callers: initialisation, the last error's text (empty when
 * GLFW gives none), shutdown, event polling, and clipboard access, where an untyped window pointer
 * is cast back to a GLFW window.
 */
#include "z_WindowSystem.h"

#include <GLFW/glfw3.h>

namespace z
{

bool InitWindowSystem()
{
    return glfwInit() == GLFW_TRUE;
}

std::string DescribeWindowSystemFailure()
{
    const char* description = nullptr;
    glfwGetError(&description);
    return description != nullptr ? description : "";
}

void TerminateWindowSystem()
{
    glfwTerminate();
}

void PollWindowSystemEvents()
{
    glfwPollEvents();
}

bool GetWindowSystemClipboard(void* window, std::string& text)
{
    const char* clipboard = glfwGetClipboardString(static_cast<GLFWwindow*>(window));
    if (clipboard == nullptr)
        return false;
    text = clipboard;
    return true;
}

void SetWindowSystemClipboard(void* window, const std::string& text)
{
    glfwSetClipboardString(static_cast<GLFWwindow*>(window), text.c_str());
}

}
