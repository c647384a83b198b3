#pragma once
#include <cstdint>

namespace z
{

class PdrDisplay;
class RenderContext;

// One top-level window of the program with its render context. The application creates and
// closes displays (z::App::CreateDisplay, CloseDisplay); main thread only.
// Stand-in until the display layer lands: no window and no input; the platform display makes
// its render context when a render device can be had.
class Display
{
public:
    Display();
    virtual ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // A new platform display of that size; only z::App::CreateDisplay calls it.
    static PdrDisplay* Create(int width, int height);

    // ---- Process-wide pointers (main thread) ----

    // The display that views without a display at hand act on.
    static Display* GetCurrent();
    static void SetCurrent(Display* display);
    // The display whose frame is being drawn; the render step sets it and never clears it.
    static Display* GetRendering();
    static void SetRendering(Display* display);

    // ---- Window ----

    // Shows the window, gives it the input focus and makes the display current.
    virtual void Show();
    virtual void Hide();

    // Null while the display has no render context.
    RenderContext* GetRenderContext() const { return renderContext; }
    // Pixels per window unit; the render contexts scale viewports by it.
    virtual float GetContentScale() const { return 1.0f; }

    struct Size
    {
        std::int32_t width = 0;
        std::int32_t height = 0;
    };
    // The window's size in pixels.
    Size size;

protected:
    RenderContext* renderContext = nullptr;
};

}
