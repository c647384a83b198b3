#pragma once
#include "z_Link.h"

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
};

}
