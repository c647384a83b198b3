#pragma once
#include "z_Event.h"

#include <string>

namespace z
{

// One monitor attached to the machine, as the window system last reported it. Created and
// deleted by the monitor list (z::Monitors); main thread only. Its events are bound to the
// application's pending-event queue when there is one, else they run at once.
class Monitor
{
public:
    Monitor();
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;
    ~Monitor();

    // ---- Events (sender: the monitor) ----

    Event<VoidEventArg> nameEvent;
    Event<VoidEventArg> rectEvent;

    // ---- Reported state ----

    const std::string& GetName() const { return name; }
    // Top-left corner on the desktop in screen coordinates.
    int GetX() const { return x; }
    int GetY() const { return y; }
    // Pixels of the current video mode; 0 while none is known.
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }

    // Raise their event only when something differs.
    void SetName(const std::string& text);
    void SetRect(int left, int top, int w, int h);

private:
    std::string name = "Unknown";
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

}
