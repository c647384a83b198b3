#pragma once
#include <string>

struct GLFWwindow;
struct GLFWcursor;

namespace z
{

// The GLFW calls a display makes that GLFW gives no getter for, and the input state its
// callbacks read, so that tests can record the ones and present the others. The base makes the
// real calls; a test derives, records and forwards. Main thread only.
class PdrWindowCalls
{
public:
    virtual ~PdrWindowCalls() = default;

    // On the context current on the calling thread.
    virtual void SwapInterval(int interval);
    virtual void SetWindowTitle(GLFWwindow* window, const std::string& title);
    virtual void SetWindowSizeLimits(GLFWwindow* window, int minWidth, int minHeight, int maxWidth, int maxHeight);
    virtual void SetCursor(GLFWwindow* window, GLFWcursor* cursor);

    virtual int GetKey(GLFWwindow* window, int key);
    virtual void GetCursorPos(GLFWwindow* window, double& x, double& y);
    // Seconds, the window system's timer.
    virtual double GetTime();
};

}
