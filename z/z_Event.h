#pragma once
#include "z_AbstractEvent.h"
#include "z_EventHandler.h"
#include "z_EventQueue.h"
#include "z_ExceptionGuard.h"
#include "z_SmallSnapshot.h"

#include <Poco/Exception.h>
#include <Poco/Mutex.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace z
{

// Argument of events that carry nothing.
struct VoidEventArg
{
};

// A typed event, a member of the object that raises it. Unbound, Notify runs the handlers at once
// on the raising thread and an exception from a handler reaches the raiser. Bound to a queue
// (SetQueue), Notify stores a copy of the argument and registers it with the queue, and the main
// thread delivers it later through EventQueue::DispatchAll, in the order items of all the queue's
// events were raised; a handler that throws there is logged and the delivery goes on. Handlers
// run in the order they were added until one returns true (consumed).
template <class Arg>
class Event : public AbstractEvent
{
public:
    Event() : queue(nullptr), registered(0), enabled(true), delivering(0) {}

    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    ~Event() override
    {
        // Out of the queue's open run and its links first, so that the queue never reaches a
        // half-destroyed event.
        if (HoldsOpenRun())
            queue->Forget(this);
        DetachLinks();
        Poco::Mutex::ScopedLock lock(handlerMutex);
        for (AbstractEventHandler<Arg>* handler : handlers)
            delete handler;
        for (AbstractEventHandler<Arg>* handler : retired)
            delete handler;
    }

    // --- Handlers ---

    // Stores a clone unless an equal handler is already there; the caller keeps its object.
    void AddHandler(const AbstractEventHandler<Arg>& handler)
    {
        Poco::Mutex::ScopedLock lock(handlerMutex);
        if (Find(handler) != handlers.end())
            return;
        handlers.push_back(handler.Clone());
    }

    // Removes the first equal handler. One removed while a delivery of this event runs on the
    // same thread is no longer called and is deleted when the delivery ends.
    void RemoveHandler(const AbstractEventHandler<Arg>& handler)
    {
        Poco::Mutex::ScopedLock lock(handlerMutex);
        auto it = Find(handler);
        if (it == handlers.end())
            return;
        AbstractEventHandler<Arg>* removed = *it;
        handlers.erase(it);
        if (delivering > 0)
            retired.push_back(removed);
        else
            delete removed;
    }

    // Removes every handler, with RemoveHandler's rule for a delivery that is running.
    void RemoveAllHandlers()
    {
        Poco::Mutex::ScopedLock lock(handlerMutex);
        for (AbstractEventHandler<Arg>* handler : handlers)
        {
            if (delivering > 0)
                retired.push_back(handler);
            else
                delete handler;
        }
        handlers.clear();
    }

    size_t GetHandlerCount() const
    {
        Poco::Mutex::ScopedLock lock(handlerMutex);
        return handlers.size();
    }

    // --- Raising and delivery ---

    // Callable from any thread; the argument is copied when the event is bound.
    void Notify(const void* sender, const Arg& arg)
    {
        if (!enabled.load())
            return;
        Poco::Mutex::ScopedLock notifyLock(notifyMutex);
        if (queue)
        {
            Poco::Mutex::ScopedLock pendingLock(pendingMutex);
            pending.emplace_back(sender, arg);
            ++registered;
            if (!ExtendOpenRun())
                queue->Add(this);
            return;
        }
        Poco::Mutex::ScopedLock handlerLock(handlerMutex);
        DeliveryScope scope(*this);
        const SmallSnapshot<AbstractEventHandler<Arg>*, kInlineHandlers> current(handlers);
        for (AbstractEventHandler<Arg>* handler : current)
        {
            if (!IsRetired(handler) && handler->Invoke(sender, arg))
                break;
        }
    }

    void DispatchPending() override { Deliver(static_cast<std::size_t>(-1)); }

    // As DispatchPending, for the oldest limit items only; the rest stay pending for the runs
    // that registered them. Returns how many were delivered.
    std::size_t DispatchPendingUpTo(std::size_t limit) override { return Deliver(limit); }

    // --- Binding ---

    // Null delivers at once. Owners bind before handlers are added.
    void SetQueue(EventQueue* eventQueue)
    {
        Poco::Mutex::ScopedLock notifyLock(notifyMutex);
        if (queue != eventQueue && HoldsOpenRun())
            queue->Forget(this);
        queue = eventQueue;
    }

    EventQueue* GetQueue() const
    {
        Poco::Mutex::ScopedLock notifyLock(notifyMutex);
        return queue;
    }

    // While disabled, Notify and DispatchPending do nothing; items raised before stay pending
    // and are delivered after the event is enabled again, at the place of their new registration.
    void SetEnabled(bool on)
    {
        Poco::Mutex::ScopedLock notifyLock(notifyMutex);
        enabled.store(on);
        if (!on || !queue)
            return;
        Poco::Mutex::ScopedLock pendingLock(pendingMutex);
        if (pending.size() > registered)
        {
            queue->Add(this, pending.size() - registered);
            registered = pending.size();
        }
    }

    bool IsEnabled() const { return enabled.load(); }

protected:
    // Called under the pending lock with the number of items a delivery has just taken, so a
    // subclass can keep an exact count of what still waits.
    virtual void OnPendingTaken(std::size_t count) {}

private:
    // Deliveries copy at most this many handlers without allocating.
    static constexpr std::size_t kInlineHandlers = 8;

    // Counts nested deliveries so that removed handlers outlive every running copy of the list.
    class DeliveryScope
    {
    public:
        explicit DeliveryScope(Event& event) : event(event) { ++event.delivering; }

        ~DeliveryScope()
        {
            if (--event.delivering == 0)
            {
                for (AbstractEventHandler<Arg>* handler : event.retired)
                    delete handler;
                event.retired.clear();
            }
        }

    private:
        Event& event;
    };

    typename std::vector<AbstractEventHandler<Arg>*>::iterator Find(const AbstractEventHandler<Arg>& handler)
    {
        return std::find_if(handlers.begin(), handlers.end(),
                            [&handler](const AbstractEventHandler<Arg>* stored) { return stored->Equals(handler); });
    }

    bool IsRetired(const AbstractEventHandler<Arg>* handler) const
    {
        return !retired.empty() && std::find(retired.begin(), retired.end(), handler) != retired.end();
    }

    static bool InvokeGuarded(const AbstractEventHandler<Arg>& handler, const void* sender, const Arg& arg)
    {
        // Made once: a delivery must not allocate per item.
        static const std::string context("Event handler failed");
        bool consumed = false;
        RunGuarded(GetFailureLogger(), context, [&] { consumed = handler.Invoke(sender, arg); });
        return consumed;
    }

    std::size_t Deliver(std::size_t limit)
    {
        std::vector<std::pair<const void*, Arg>> items;
        {
            Poco::Mutex::ScopedLock pendingLock(pendingMutex);
            // The queue's runs for this event shrink by what this call stands for, delivered or not.
            registered -= std::min(registered, limit);
            // Disabled: the items wait, unregistered, until SetEnabled registers them again.
            if (!enabled.load() || pending.empty())
                return 0;
            if (pending.size() <= limit)
            {
                items.swap(pending);
                // Raising goes on into storage an earlier delivery grew, so it seldom allocates.
                pending.swap(spare);
            }
            else
            {
                // The oldest first; the rest wait for their own runs in the queue.
                items.swap(spare);
                const auto end = pending.begin() + static_cast<std::ptrdiff_t>(limit);
                items.assign(std::make_move_iterator(pending.begin()), std::make_move_iterator(end));
                pending.erase(pending.begin(), end);
            }
            OnPendingTaken(items.size());
        }
        const std::size_t count = items.size();
        {
            Poco::Mutex::ScopedLock handlerLock(handlerMutex);
            DeliveryScope scope(*this);
            const SmallSnapshot<AbstractEventHandler<Arg>*, kInlineHandlers> current(handlers);
            for (const auto& item : items)
            {
                for (AbstractEventHandler<Arg>* handler : current)
                {
                    if (!IsRetired(handler) && InvokeGuarded(*handler, item.first, item.second))
                        break;
                }
            }
        }
        items.clear();
        Poco::Mutex::ScopedLock pendingLock(pendingMutex);
        if (items.capacity() > spare.capacity())
            spare.swap(items);
        return count;
    }

    std::vector<AbstractEventHandler<Arg>*> handlers;
    std::vector<std::pair<const void*, Arg>> pending;
    // Guarded by pendingMutex; empty, keeping its capacity.
    std::vector<std::pair<const void*, Arg>> spare;
    EventQueue* queue;
    mutable Poco::Mutex handlerMutex;
    Poco::Mutex pendingMutex;
    mutable Poco::Mutex notifyMutex;
    // How many pending items the queue's runs stand for; guarded by pendingMutex.
    std::size_t registered;
    std::atomic<bool> enabled;
    // Guarded by handlerMutex.
    int delivering;
    std::vector<AbstractEventHandler<Arg>*> retired;
};

}
