#include "z_EventQueue.h"

#include "z_UDPSendBatch.h"

namespace z
{

EventQueue::EventQueue() = default;

EventQueue::~EventQueue() = default;

void EventQueue::Add(AbstractEvent* event)
{
    Poco::Mutex::ScopedLock lock(mutex);
    registrations.emplace_back(event);
}

void EventQueue::DispatchAll(const std::function<void()>& afterEach)
{
    std::list<Link<AbstractEvent>> taken;
    {
        Poco::Mutex::ScopedLock lock(mutex);
        // Splicing moves the nodes, so the links stay where they are in their events' lists.
        taken.splice(taken.end(), registrations);
    }
    // What the round's handlers send over UDP leaves together when the round ends.
    UDPSendBatch batch;
    for (Link<AbstractEvent>& link : taken)
    {
        // Null once the event is gone, also when an earlier handler of this run destroyed it.
        if (AbstractEvent* event = link.Get())
        {
            event->DispatchPending();
            if (afterEach)
                afterEach();
        }
    }
}

size_t EventQueue::GetCount() const
{
    Poco::Mutex::ScopedLock lock(mutex);
    return registrations.size();
}

}
