#pragma once
#include "z_AbstractEvent.h"

#include <Poco/Mutex.h>

#include <cstddef>
#include <functional>
#include <list>

namespace z
{

// The pending-event queue: bound events register here once per batch of raised items, from any
// thread; the main loop delivers them with DispatchAll once per frame, and between frames with
// DispatchSome as soon as WaitForEvents tells that something arrived. Registrations are links,
// so an event destroyed before delivery is skipped. Owned by the application.
class EventQueue
{
public:
    EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;
    ~EventQueue();

    // Called by a bound event's Notify when its first pending item arrives.
    void Add(AbstractEvent* event);

    // Delivers every event registered so far; events that register meanwhile wait for the
    // next call. afterEach, when given, runs after each event's delivery. UDP sends made
    // meanwhile on this thread are held and leave together at the end (UDPSendBatch).
    void DispatchAll(const std::function<void()>& afterEach = {});

    // Delivers at most maxItems of what waits, oldest events first, in one round as DispatchAll
    // does; what is left stays registered ahead of later arrivals. Returns how many items were
    // delivered.
    std::size_t DispatchSome(std::size_t maxItems, const std::function<void()>& afterEach = {});

    // Waits until an event registers or timeoutMs pass (0 only looks); true when events wait.
    // Any thread may register meanwhile: the first registration into an empty queue wakes it.
    bool WaitForEvents(double timeoutMs);

    size_t GetCount() const;

private:
    // Makes the next wait return; any thread.
    void GiveWakeUp();
    // Takes a wake-up that has been given, so that the next wait blocks again.
    void TakeWakeUp();

    mutable Poco::Mutex mutex;
    std::list<Link<AbstractEvent>> registrations;
    // An eventfd, readable while a wake-up waits.
    int wakeFd;
};

}
