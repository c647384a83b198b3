#pragma once
#include "z_Link.h"

#include <atomic>
#include <cstddef>

namespace Poco
{
class Logger;
}

namespace z
{

// The untyped face of every event, so that the pending-event queue can link to events of any
// argument type and see the link turn null when an event is destroyed before delivery.
class AbstractEvent : public LinkTarget<AbstractEvent>
{
public:
    ~AbstractEvent() override;

    // Delivers everything raised since the last delivery, on the main thread.
    virtual void DispatchPending() = 0;
    // Delivers at most limit of the oldest items: the queue calls it once per run it registered,
    // and the items after them wait for their own runs. Returns how many were delivered.
    virtual std::size_t DispatchPendingUpTo(std::size_t limit) = 0;

protected:
    // Where a handler that throws during a queued delivery is logged ("z"); it is then skipped.
    static Poco::Logger& GetFailureLogger();

    // Counts one more item into the queue's last run when that run is this event's and still
    // open, without the queue's lock: a busy socket pays one atomic step per item. False when
    // the item must be registered through EventQueue::Add.
    bool ExtendOpenRun()
    {
        long items = openItems.load(std::memory_order_relaxed);
        while (items >= 0)
        {
            if (openItems.compare_exchange_weak(items, items + 1, std::memory_order_relaxed))
                return true;
        }
        return false;
    }

    bool HoldsOpenRun() const { return openItems.load(std::memory_order_relaxed) >= 0; }

private:
    friend class EventQueue;

    // Items counted into the queue's open run since the queue opened it; -1 while this event holds
    // no open run. The queue closes a run by exchanging -1 in, under its lock.
    std::atomic<long> openItems{-1};
};

}
