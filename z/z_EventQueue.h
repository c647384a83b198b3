#pragma once
#include "z_AbstractEvent.h"

#include <Poco/Mutex.h>

#include <functional>
#include <list>

namespace z
{

// The pending-event queue: bound events register here once per batch of raised items, from any
// thread; the main loop delivers them with DispatchAll once per frame. Registrations are links,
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

    size_t GetCount() const;

private:
    mutable Poco::Mutex mutex;
    std::list<Link<AbstractEvent>> registrations;
};

}
