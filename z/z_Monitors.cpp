/*
 * Keeps the monitor list under a mutex and announces changes through events bound to the
 * application's queue. A back end adds monitors with AddMonitor and removes them with
 * RemoveMonitor, which parks the monitor in vanished and raises the disconnected event, then the
 * private delete event. OnDeleteMonitor, registered in the constructor, deletes the monitor when
 * that event is delivered. Queries work on a copied list.
 */
#include "z_Monitors.h"

#include "z_App.h"

#include <algorithm>

namespace z
{
namespace
{

bool HasArea(const Monitor& monitor)
{
    return monitor.GetWidth() > 0 && monitor.GetHeight() > 0;
}

}

Monitors::Monitors()
{
    EventQueue* queue = GetAppEventQueue();
    connectedEvent.SetQueue(queue);
    disconnectedEvent.SetQueue(queue);
    deleteEvent.SetQueue(queue);
    deleteEvent.AddHandler(EventHandler<Monitors, Monitor*>(this, &Monitors::OnDeleteMonitor));
}

Monitors::~Monitors()
{
    // Monitors still in vanished never had their delete event handled, so they are deleted here
    // along with the live ones.
    Poco::Mutex::ScopedLock lock(mutex);
    for (Monitor* monitor : monitors)
        delete monitor;
    for (Monitor* monitor : vanished)
        delete monitor;
    monitors.clear();
    vanished.clear();
}

void Monitors::Update()
{
}

std::vector<Monitor*> Monitors::GetMonitorList() const
{
    Poco::Mutex::ScopedLock lock(mutex);
    return monitors;
}

bool Monitors::IsOnAnyMonitor(const Rectangle<int>& rect) const
{
    // The loop runs over a copy, so the mutex is not held during the checks.
    for (const Monitor* monitor : GetMonitorList())
    {
        // An empty monitor would otherwise count as overlapped by any rectangle around its corner.
        if (!HasArea(*monitor))
            continue;
        // Comparisons are strict: for a monitor at x 0 with width 1920, a rectangle starting at x
        // 1920 does not overlap.
        if (rect.x < monitor->GetX() + monitor->GetWidth() && monitor->GetX() < rect.x + rect.w &&
            rect.y < monitor->GetY() + monitor->GetHeight() && monitor->GetY() < rect.y + rect.h)
            return true;
    }
    return false;
}

bool Monitors::ContainsPoint(int x, int y) const
{
    for (const Monitor* monitor : GetMonitorList())
    {
        if (!HasArea(*monitor))
            continue;
        // Edges are inclusive: for that same monitor, x = 1920 still counts.
        if (monitor->GetX() <= x && x <= monitor->GetX() + monitor->GetWidth() && monitor->GetY() <= y &&
            y <= monitor->GetY() + monitor->GetHeight())
            return true;
    }
    return false;
}

void Monitors::AnnounceAll()
{
    Poco::Mutex::ScopedLock lock(mutex);
    for (Monitor* monitor : monitors)
        connectedEvent.Notify(this, monitor);
}

void Monitors::AddMonitor(Monitor* monitor)
{
    {
        Poco::Mutex::ScopedLock lock(mutex);
        monitors.push_back(monitor);
    }
    // The event is raised only after the lock is released.
    connectedEvent.Notify(this, monitor);
}

void Monitors::RemoveMonitor(Monitor* monitor)
{
    {
        Poco::Mutex::ScopedLock lock(mutex);
        auto it = std::find(monitors.begin(), monitors.end(), monitor);
        if (it == monitors.end())
            return;
        monitors.erase(it);
        vanished.push_back(monitor);
    }
    disconnectedEvent.Notify(this, monitor);
    deleteEvent.Notify(this, monitor);
}

bool Monitors::OnDeleteMonitor(const void*, Monitor* const& monitor)
{
    {
        Poco::Mutex::ScopedLock lock(mutex);
        auto it = std::find(vanished.begin(), vanished.end(), monitor);
        // Only a monitor this list has removed is deleted, and only once.
        if (it == vanished.end())
            return true;
        vanished.erase(it);
    }
    delete monitor;
    return true;
}

}
