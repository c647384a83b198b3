#pragma once
#include "z_Event.h"
#include "z_Monitor.h"
#include "z_Rectangle.h"

#include <Poco/Mutex.h>

#include <vector>

namespace z
{

// The list of the machine's monitors. One process-wide instance (a z::PdrMonitors), made on the
// first request with create true and never deleted; the frame step refreshes it every 3000 ms.
// Owns its monitors. Main thread only; the list mutex lets readers copy the list safely.
class Monitors
{
public:
    Monitors(const Monitors&) = delete;
    Monitors& operator=(const Monitors&) = delete;
    // Deletes the monitors without raising events.
    virtual ~Monitors();

    // The instance; null when it was never created and create is false. No lock: main thread.
    static Monitors* GetInstance(bool create);

    // Refreshes the list from the window system; the base has none.
    virtual void Update();

    // ---- Events (sender: the list; argument: the monitor) ----

    Event<Monitor*> connectedEvent;
    // The monitor is still alive while these handlers run; it is deleted right after.
    Event<Monitor*> disconnectedEvent;

    // ---- Queries ----

    // A copy; the monitors stay owned by the list.
    std::vector<Monitor*> GetMonitorList() const;
    // True when the rectangle overlaps a monitor; touching an edge is not overlapping.
    // A monitor without a size (no video mode) holds nothing.
    bool IsOnAnyMonitor(const Rectangle<int>& rect) const;
    // True when a monitor holds the point, its edges included.
    bool ContainsPoint(int x, int y) const;

    // Raises the connected event for every monitor, in list order.
    void AnnounceAll();

protected:
    Monitors();

    // For back ends: the list takes the new monitor and raises its connected event.
    void AddMonitor(Monitor* monitor);
    // For back ends: the monitor leaves the list; its disconnected event is raised, then its
    // delete event, whose handler deletes it.
    void RemoveMonitor(Monitor* monitor);

private:
    bool OnDeleteMonitor(const void* sender, Monitor* const& monitor);

    std::vector<Monitor*> monitors;
    Event<Monitor*> deleteEvent;
    // Removed monitors whose delete event is not delivered yet; the destructor deletes them
    // when it never will be.
    std::vector<Monitor*> vanished;
    mutable Poco::Mutex mutex;
};

}
