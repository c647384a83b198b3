/*
 * Keeps a mutex-guarded FIFO of reference-counted notifications and a list of cloned handlers.
 * Enqueue and EnqueueTimed append under the lock. Dispatch holds the lock, opens a DispatchScope
 * and pops notifications one at a time; Deliver hands each one to every live handler inside an
 * exception guard. Removing a handler while a dispatch runs only nulls its slot and parks it in
 * retired. The outermost DispatchScope then compacts the list and deletes the parked handlers when
 * it ends.
 */
#include "z_NotificationQueue.h"
#include "z_ExceptionGuard.h"
#include "z_NotificationHandler.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>

#include <algorithm>
#include <exception>

namespace z
{

// Counts nested dispatches; the outermost one to end deletes the handlers removed meanwhile.
class NotificationQueue::DispatchScope
{
public:
    explicit DispatchScope(NotificationQueue& queue) : queue(queue)
    {
        ++queue.dispatching;
    }

    ~DispatchScope()
    {
        // A handler that calls Dispatch again nests a scope, and the recursive mutex allows this;
        // cleanup waits for the outer scope, whose index walk must not see the vector shrink.
        if (--queue.dispatching > 0)
            return;
        queue.handlers.erase(std::remove(queue.handlers.begin(), queue.handlers.end(), nullptr),
                             queue.handlers.end());
        for (AbstractNotificationHandler* handler : queue.retired)
            delete handler;
        queue.retired.clear();
    }

private:
    NotificationQueue& queue;
};

NotificationQueue::NotificationQueue() : dispatching(0)
{
}

NotificationQueue::~NotificationQueue()
{
    // Pending notifications are released first; RemoveAllHandlers then deletes every handler.
    Clear();
    RemoveAllHandlers();
}

void NotificationQueue::Enqueue(Notification* notification)
{
    poco_check_ptr(notification);
    Poco::Mutex::ScopedLock lock(mutex);
    notifications.emplace_back(notification);
}

void NotificationQueue::EnqueueTimed(Notification* notification, long milliseconds)
{
    poco_check_ptr(notification);
    // Taking over the reference first means a timeout simply lets it go.
    Poco::AutoPtr<Notification> held(notification);
    if (!mutex.tryLock(milliseconds))
        return;
    try
    {
        notifications.push_back(held);
    }
    catch (...)
    {
        // The lock was taken by hand to allow the timeout, so a throwing push_back must release it
        // too.
        mutex.unlock();
        throw;
    }
    mutex.unlock();
}

void NotificationQueue::Dispatch()
{
    Poco::Mutex::ScopedLock lock(mutex);
    DispatchScope scope(*this);
    while (!notifications.empty())
    {
        // Copying the AutoPtr before pop_front keeps the notification alive through delivery; the
        // copy is released at the end of each iteration.
        Poco::AutoPtr<Notification> notification = notifications.front();
        notifications.pop_front();
        Deliver(notification.get());
    }
}

// Walks to the list's current end, so a handler added meanwhile also gets this notification.
void NotificationQueue::Deliver(Notification* notification)
{
    Poco::Logger& logger = Poco::Logger::get("z");
    // An index rather than an iterator, because AddHandler inside Notify may reallocate the
    // vector.
    for (size_t i = 0; i < handlers.size(); ++i)
    {
        AbstractNotificationHandler* handler = handlers[i];
        if (!handler)
            continue;
        RunGuarded(logger, "Notification handler failed", [&] { handler->Notify(notification); });
    }
}

void NotificationQueue::Clear()
{
    Poco::Mutex::ScopedLock lock(mutex);
    while (!notifications.empty())
        notifications.pop_front();
}

bool NotificationQueue::IsEmpty() const
{
    Poco::Mutex::ScopedLock lock(mutex);
    return notifications.empty();
}

void NotificationQueue::AddHandler(const AbstractNotificationHandler& handler)
{
    Poco::Mutex::ScopedLock lock(mutex);
    handlers.push_back(handler.Clone());
}

void NotificationQueue::Retire(size_t index)
{
    AbstractNotificationHandler* handler = handlers[index];
    // Removing index 2 of 5 during a dispatch leaves the size at 5 with slot 2 null; outside a
    // dispatch the size drops to 4.
    if (dispatching > 0)
    {
        handlers[index] = nullptr;
        retired.push_back(handler);
    }
    else
    {
        handlers.erase(handlers.begin() + static_cast<std::ptrdiff_t>(index));
        delete handler;
    }
}

void NotificationQueue::RemoveHandler(const AbstractNotificationHandler& handler)
{
    Poco::Mutex::ScopedLock lock(mutex);
    for (size_t i = 0; i < handlers.size(); ++i)
    {
        if (handlers[i] && handlers[i]->Equals(handler))
        {
            Retire(i);
            return;
        }
    }
}

void NotificationQueue::RemoveAllHandlers()
{
    Poco::Mutex::ScopedLock lock(mutex);
    // Walking from the back means an erase outside a dispatch never shifts an index still to be
    // visited.
    for (size_t i = handlers.size(); i > 0; --i)
    {
        if (handlers[i - 1])
            Retire(i - 1);
    }
}

size_t NotificationQueue::GetHandlerCount() const
{
    Poco::Mutex::ScopedLock lock(mutex);
    // Only live slots count, so a handler retired mid-dispatch is no longer counted even before
    // compaction.
    return static_cast<size_t>(std::count_if(handlers.begin(), handlers.end(),
                                             [](const AbstractNotificationHandler* h) { return h != nullptr; }));
}

}
