#pragma once
#include "z_CursorShape.h"
#include "z_Display.h"

#include <array>
#include <cstdint>

struct GLFWwindow;
struct GLFWcursor;
struct GLFWimage;

namespace z
{

class PdrWindowCalls;

// The display of this platform, over a GLFW window that its render context's native context
// owns and publishes as the render context's property "window". Created by
// z::App::CreateDisplay, deleted by the application when its close is delivered; main thread
// only. The static callbacks are what GLFW calls inside glfwPollEvents; tests call them too.
class PdrDisplay : public Display
{
public:
    // Takes a render context of the process render device and its window over; the new display
    // is hidden and current. Throws Poco::InvalidAccessException for an empty "window" and
    // Poco::IllegalStateException without a device, a context or a window.
    PdrDisplay(int width, int height);
    // The GUI goes while its render context is current, then the render context (and the window).
    ~PdrDisplay() override;

    // ---- Window ----

    void Show() override;
    void Hide() override;
    void SetSize(int width, int height) override;
    void SetMinimumSize(int width, int height) override;
    void SetMaximumSize(int width, int height) override;
    void SetPosition(int x, int y) override;
    void SetTitle(const std::string& text) override;
    void ResetRenderContext() override;
    void SetFullscreen(bool on) override;
    void ApplyCursor() override;

    GLFWwindow* GetWindow() const { return window; }
    bool IsVisible() const;
    std::uint64_t GetPressedButtons() const { return pressedButtons; }
    int GetModifiers() const { return modifiers; }

    // The program icon, filled before the first display is made (8-bit RGBA, rows top down).
    static GLFWimage windowIcon;

    // ---- GLFW callbacks ----

    static void CloseCallback(GLFWwindow* window);
    static void FocusCallback(GLFWwindow* window, int focused);
    static void SizeCallback(GLFWwindow* window, int width, int height);
    static void PositionCallback(GLFWwindow* window, int x, int y);
    static void IconifyCallback(GLFWwindow* window, int iconified);
    static void RefreshCallback(GLFWwindow* window);
    static void MouseButtonCallback(GLFWwindow* window, int button, int action, int mods);
    static void CursorPosCallback(GLFWwindow* window, double x, double y);
    static void ScrollCallback(GLFWwindow* window, double dx, double dy);
    static void KeyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void CharModsCallback(GLFWwindow* window, unsigned int codepoint, int mods);
    static void DropCallback(GLFWwindow* window, int count, const char** paths);
    // This GLFW has no touch input: nothing installs it, but it keeps what a touch would do.
    // Actions: 1 began, 3 moved, 0 ended.
    static void TouchCallback(GLFWwindow* window, int touch, int action, double x, double y);

    // The calls the display makes through a seam; null puts the real GLFW calls back. The
    // object is not owned and must outlive its use.
    static void SetWindowCalls(PdrWindowCalls* calls);

private:
    // Takes the render context's window; throws as the constructor says.
    void TakeWindow();
    void InstallCallbacks();
    int ComputeModifiers();
    void MakeContextCurrent();

    // Bit 0 left, bit 1 middle, bit 2 right.
    std::uint64_t pressedButtons = 0;
    int modifiers = 0;
    GLFWwindow* window = nullptr;
    // Made on first use, kept for the display's life; GLFW frees them when it terminates.
    std::array<GLFWcursor*, CursorShape::COUNT> cursors{};
};

}
