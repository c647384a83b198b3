#pragma once
#include "z_Notification.h"

#include <Poco/AutoPtr.h>
#include <Poco/Mutex.h>

#include <deque>
#include <vector>

namespace z
{

class AbstractNotificationHandler;

// Notifications in posting order, handed by Dispatch to every handler in registration order.
// Any thread may post; Dispatch runs on the main thread and holds the recursive mutex
// throughout, so what a handler posts to this queue is delivered in the same Dispatch and
// posts from other threads wait. A handler that throws is logged and the dispatch goes on.
class NotificationQueue
{
public:
    NotificationQueue();
    NotificationQueue(const NotificationQueue&) = delete;
    NotificationQueue& operator=(const NotificationQueue&) = delete;
    // Releases what is still queued and deletes the handlers.
    ~NotificationQueue();

    // --- Posting ---

    // Takes over the caller's reference; the notification must not be null.
    void Enqueue(Notification* notification);
    // Waits at most the given time for the mutex; otherwise drops the notification silently.
    void EnqueueTimed(Notification* notification, long milliseconds);

    // --- Delivery ---

    void Dispatch();
    // Releases every queued notification without delivering it.
    void Clear();
    bool IsEmpty() const;

    // --- Handlers ---

    // Appends a clone, also when an equal handler is present. Handlers may be added and
    // removed from inside a running Dispatch, by any handler, itself included.
    void AddHandler(const AbstractNotificationHandler& handler);
    // Removes the first equal handler.
    void RemoveHandler(const AbstractNotificationHandler& handler);
    void RemoveAllHandlers();
    size_t GetHandlerCount() const;

private:
    class DispatchScope;

    void Deliver(Notification* notification);
    void Retire(size_t index);

    mutable Poco::Mutex mutex;
    std::deque<Poco::AutoPtr<Notification>> notifications;
    // Entries removed during a Dispatch are nulled and compacted when the outermost one ends,
    // so a running walk never loses its place.
    std::vector<AbstractNotificationHandler*> handlers;
    std::vector<AbstractNotificationHandler*> retired;
    int dispatching;
};

}
