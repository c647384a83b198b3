/*
 * Holds one monitor's reported name and rectangle; each setter stores the new values and raises
 * its event through the application's queue only on a real change.
 */
#include "z_Monitor.h"

#include "z_App.h"

namespace z
{

Monitor::Monitor()
{
    EventQueue* queue = GetAppEventQueue();
    nameEvent.SetQueue(queue);
    rectEvent.SetQueue(queue);
}

Monitor::~Monitor() = default;

void Monitor::SetName(const std::string& text)
{
    if (text == name)
        return;
    name = text;
    nameEvent.Notify(this, VoidEventArg());
}

void Monitor::SetRect(int left, int top, int w, int h)
{
    if (left == x && top == y && w == width && h == height)
        return;
    x = left;
    y = top;
    width = w;
    height = h;
    rectEvent.Notify(this, VoidEventArg());
}

}
