#pragma once
#include "z_AbstractEvent.h"

#include <Poco/Mutex.h>

#include <cstddef>
#include <functional>
#include <list>

namespace z
{

// The pending-event queue: bound events register every item they raise here, from any thread,
// and the queue keeps the order in which items of all its events were raised. Consecutive items
// of one event share one registration (a run): while an event's run is the last one, it stays
// open and the event counts further items into it without the queue's lock, so a busy socket
// costs what it did when events registered once per batch, while keys, text and pointers typed
// in one frame keep their interleaving. The main loop delivers with DispatchAll once per frame,
// and between frames with DispatchSome as soon as WaitForEvents tells that something arrived.
// Registrations are links, so an event destroyed before delivery is skipped. Owned by the
// application; it outlives the events bound to it.
class EventQueue
{
public:
    EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;
    ~EventQueue();

    // Called by a bound event for items it has just added to its pending list, under its pending
    // lock, so that the event's items and its registrations stay in the same order. The event's
    // run is then the last one, open for the event's next items.
    void Add(AbstractEvent* event, std::size_t items = 1);
    // Called by an event that goes away or leaves the queue while it may hold the open run.
    void Forget(AbstractEvent* event);

    // Delivers every item registered so far, in the order raised; items raised meanwhile wait
    // for the next call. afterEach, when given, runs after each run of one event's items. UDP
    // sends made meanwhile on this thread are held and leave together at the end (UDPSendBatch).
    void DispatchAll(const std::function<void()>& afterEach = {});

    // Delivers at most maxItems of what waits, oldest first, in one round as DispatchAll does;
    // what is left stays registered ahead of later arrivals. Returns how many items were
    // delivered.
    std::size_t DispatchSome(std::size_t maxItems, const std::function<void()>& afterEach = {});

    // Waits until an event registers or timeoutMs pass (0 only looks); true when events wait.
    // Any thread may register meanwhile: the first registration into an empty queue wakes it.
    bool WaitForEvents(double timeoutMs);

    // The number of runs waiting: consecutive items of one event count once.
    size_t GetCount() const;

private:
    // Consecutive items of one event, delivered together at their place in the order.
    struct Run
    {
        Run(AbstractEvent* event, std::size_t items) : event(event), items(items) {}

        Link<AbstractEvent> event;
        std::size_t items;
    };

    // Under the lock: the open run's items counted in, so that the run takes no more.
    void CloseOpenRun();
    // Under the lock, with the event's run the last one: the event counts its next items into it.
    void OpenRunOf(AbstractEvent* event);
    // Makes the next wait return; any thread.
    void GiveWakeUp();
    // Takes a wake-up that has been given, so that the next wait blocks again.
    void TakeWakeUp();

    mutable Poco::Mutex mutex;
    std::list<Run> registrations;
    // Delivered runs, their links empty, kept for the next registrations.
    std::list<Run> spare;
    // The event whose run is the last of registrations and still counts its items; guarded by
    // the lock.
    AbstractEvent* open = nullptr;
    // An eventfd, readable while a wake-up waits.
    int wakeFd;
};

}
