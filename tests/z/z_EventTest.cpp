/*
 * Tests the event and event-queue machinery: handler registration, immediate delivery when an
 * event has no queue, and batched delivery through a queue that keeps items of all events in the
 * order raised. Listener and the small helper classes record calls into a shared vector or change
 * an event from inside a handler, so the tests can check ordering, consumption, removal and
 * addition during delivery, destroyed events, failures and delivery from worker threads. A handler
 * returning true consumes the item, which stops the later handlers for that item only.
 */
#include "z_Event.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Records every call as "name:value" and answers with what it was told.
class Listener
{
public:
    // consume is what every OnInt call returns; true stops the remaining handlers for that item.
    explicit Listener(std::string name, bool consume = false) : name(std::move(name)), consume(consume) {}

    bool OnInt(const void* sender, const int& value)
    {
        lastSender = sender;
        // calls must be set before any delivery; the fixture points it at its own vector.
        calls->push_back(name + ":" + std::to_string(value));
        return consume;
    }

    bool OnThrowPoco(const void*, const int& value)
    {
        calls->push_back(name + ":" + std::to_string(value));
        // Records the call before throwing, so a test can see the handler did run.
        throw Poco::InvalidArgumentException("bad value");
    }

    bool OnThrowStd(const void*, const int&) { throw std::runtime_error("std failure"); }

    // Throws an int, which derives from no exception class.
    bool OnThrowOther(const void*, const int&) { throw 42; }

    std::string name;
    bool consume;
    const void* lastSender = nullptr;
    std::vector<std::string>* calls = nullptr;
};

using IntHandler = z::EventHandler<Listener, int>;

struct EventFixture
{
    // b consumes, so in a full delivery c is never reached.
    EventFixture() : a("a"), b("b", true), c("c")
    {
        for (Listener* l : {&a, &b, &c})
            l->calls = &calls;
    }

    // Adds in the order a, b, c, which is also the order of delivery.
    void AddAll(z::Event<int>& event)
    {
        for (Listener* l : {&a, &b, &c})
            event.AddHandler(IntHandler(l, &Listener::OnInt));
    }

    std::vector<std::string> calls;
    Listener a;
    Listener b;
    Listener c;
};

using Calls = std::vector<std::string>;

TEST(Event, EqualHandlerIsAddedOnce)
{
    Listener a("a");
    z::Event<int> event;
    event.AddHandler(IntHandler(&a, &Listener::OnInt));
    event.AddHandler(IntHandler(&a, &Listener::OnInt));
    // Handlers are equal only when both target and member function match.
    EXPECT_EQ(event.GetHandlerCount(), 1u);
    // Another member function of the same target is a different handler.
    event.AddHandler(IntHandler(&a, &Listener::OnThrowStd));
    EXPECT_EQ(event.GetHandlerCount(), 2u);
    event.RemoveHandler(IntHandler(&a, &Listener::OnInt));
    // Removing a handler that is no longer there is a no-op.
    event.RemoveHandler(IntHandler(&a, &Listener::OnInt));
    EXPECT_EQ(event.GetHandlerCount(), 1u);
}

TEST(Event, UnboundDeliversAtOnceUntilConsumed)
{
    EventFixture f;
    z::Event<int> event;
    f.AddAll(event);
    int sender = 0;
    event.Notify(&sender, 7);
    // b consumes, so c is not called; the sender passed to Notify reaches the handler.
    EXPECT_EQ(f.calls, (Calls{"a:7", "b:7"}));
    EXPECT_EQ(f.a.lastSender, &sender);
}

TEST(Event, NullTargetIsSkipped)
{
    EventFixture f;
    z::Event<int> event;
    // A handler with a null target is never called.
    event.AddHandler(IntHandler(nullptr, &Listener::OnInt));
    event.AddHandler(IntHandler(&f.a, &Listener::OnInt));
    event.Notify(nullptr, 1);
    EXPECT_EQ(f.calls, (Calls{"a:1"}));
}

TEST(Event, BoundRegistersOncePerBatchAndDeliversInOrder)
{
    EventFixture f;
    z::EventQueue queue;
    z::Event<int> event;
    event.SetQueue(&queue);
    event.AddHandler(IntHandler(&f.a, &Listener::OnInt));
    event.AddHandler(IntHandler(&f.c, &Listener::OnInt));
    event.Notify(nullptr, 1);
    event.Notify(nullptr, 2);
    event.Notify(nullptr, 3);
    EXPECT_TRUE(f.calls.empty());
    // Three items of one event raised in a row share a single queue entry and a single link.
    EXPECT_EQ(queue.GetCount(), 1u);
    EXPECT_EQ(event.GetLinkCount(), 1u);

    queue.DispatchAll();
    // Each item goes to all handlers before the next item starts.
    EXPECT_EQ(f.calls, (Calls{"a:1", "c:1", "a:2", "c:2", "a:3", "c:3"}));
    EXPECT_EQ(queue.GetCount(), 0u);
    // Dispatching empties the queue and releases the event's link.
    EXPECT_EQ(event.GetLinkCount(), 0u);

    // The next batch registers again.
    f.calls.clear();
    event.Notify(nullptr, 4);
    EXPECT_EQ(queue.GetCount(), 1u);
    queue.DispatchAll();
    EXPECT_EQ(f.calls, (Calls{"a:4", "c:4"}));
}

TEST(Event, DispatchSomeTakesTheOldestWithinItsBudgetAndWakesForTheRest)
{
    EventFixture f;
    z::EventQueue queue;
    z::Event<int> first, second;
    first.SetQueue(&queue);
    second.SetQueue(&queue);
    first.AddHandler(IntHandler(&f.a, &Listener::OnInt));
    second.AddHandler(IntHandler(&f.c, &Listener::OnInt));
    // WaitForEvents(0) returns at once with whether anything is queued.
    EXPECT_FALSE(queue.WaitForEvents(0));
    for (int i = 1; i <= 3; ++i)
        first.Notify(nullptr, i);
    second.Notify(nullptr, 4);
    EXPECT_TRUE(queue.WaitForEvents(0));

    // The budget counts items, not queue entries: two items of first's run are delivered while a:3
    // and c:4 stay waiting.
    EXPECT_EQ(queue.DispatchSome(2), 2u);
    EXPECT_EQ(f.calls, (Calls{"a:1", "a:2"}));
    // What was left still waits in its place, and an item raised now comes after all of it.
    EXPECT_TRUE(queue.WaitForEvents(0));
    first.Notify(nullptr, 5);
    // a:3, c:4, then the newly raised a:5: three items.
    EXPECT_EQ(queue.DispatchSome(10), 3u);
    EXPECT_EQ(f.calls, (Calls{"a:1", "a:2", "a:3", "c:4", "a:5"}));
    EXPECT_EQ(queue.GetCount(), 0u);
    EXPECT_FALSE(queue.WaitForEvents(0));

    // The frame's delivery takes everything, whatever a batch left.
    for (int i = 6; i <= 8; ++i)
        first.Notify(nullptr, i);
    EXPECT_EQ(queue.DispatchSome(1), 1u);
    // DispatchAll delivers the two items DispatchSome left: five calls from before plus 6, 7 and 8
    // makes eight.
    queue.DispatchAll();
    EXPECT_EQ(f.calls.back(), "a:8");
    EXPECT_EQ(f.calls.size(), 8u);
    EXPECT_FALSE(queue.WaitForEvents(0));
}

TEST(Event, ConsumedItemStopsOnlyItself)
{
    EventFixture f;
    z::EventQueue queue;
    z::Event<int> event;
    event.SetQueue(&queue);
    f.AddAll(event);
    event.Notify(nullptr, 1);
    event.Notify(nullptr, 2);
    queue.DispatchAll();
    // b's consumption stops c for each item, yet the second item still reaches a and b.
    EXPECT_EQ(f.calls, (Calls{"a:1", "b:1", "a:2", "b:2"}));
}

// Whatever events carry them, items reach their handlers in the order they were raised, and what
// a run of one event's items posts is handled before the next run.
TEST(Event, ItemsOfAllEventsDeliverInTheOrderRaised)
{
    EventFixture f;
    z::EventQueue queue;
    z::Event<int> first, second;
    first.SetQueue(&queue);
    second.SetQueue(&queue);
    first.AddHandler(IntHandler(&f.a, &Listener::OnInt));
    second.AddHandler(IntHandler(&f.c, &Listener::OnInt));
    second.Notify(nullptr, 1);
    second.Notify(nullptr, 2);
    first.Notify(nullptr, 3);
    second.Notify(nullptr, 4);
    first.Notify(nullptr, 5);
    first.Notify(nullptr, 6);
    // Consecutive items of one event share a registration.
    EXPECT_EQ(queue.GetCount(), 4u);
    std::vector<std::size_t> runEnds;
    // The callback runs after each run of one event's items; the call counts 2, 3, 4 and 6 mark
    // the runs c:1 c:2, a:3, c:4 and a:5 a:6.
    queue.DispatchAll([&] { runEnds.push_back(f.calls.size()); });
    EXPECT_EQ(f.calls, (Calls{"c:1", "c:2", "a:3", "c:4", "a:5", "a:6"}));
    EXPECT_EQ(runEnds, (std::vector<std::size_t>{2, 3, 4, 6}));
}

TEST(Event, DestroyedEventIsSkipped)
{
    EventFixture f;
    z::EventQueue queue;
    auto doomed = std::make_unique<z::Event<int>>();
    z::Event<int> survivor;
    doomed->SetQueue(&queue);
    survivor.SetQueue(&queue);
    doomed->AddHandler(IntHandler(&f.a, &Listener::OnInt));
    survivor.AddHandler(IntHandler(&f.c, &Listener::OnInt));
    doomed->Notify(nullptr, 1);
    survivor.Notify(nullptr, 2);
    doomed->Notify(nullptr, 3);
    doomed->Notify(nullptr, 4);
    // It goes while its run is still the last one, open for more.
    doomed.reset();
    survivor.Notify(nullptr, 5);
    queue.DispatchAll();
    // Every item of the destroyed event is skipped, the two in its open run included, while the
    // survivor's items before and after them still arrive.
    EXPECT_EQ(f.calls, (Calls{"c:2", "c:5"}));
}

// Destroys another event from inside a delivery.
class Destroyer
{
public:
    bool OnInt(const void*, const int&)
    {
        // Destroys another event while the queue is delivering; that event's queued item must then
        // be skipped.
        victim.reset();
        return false;
    }

    std::unique_ptr<z::Event<int>> victim;
};

TEST(Event, EventDestroyedByAnEarlierHandlerIsSkipped)
{
    EventFixture f;
    z::EventQueue queue;
    Destroyer destroyer;
    destroyer.victim = std::make_unique<z::Event<int>>();
    z::Event<int> first;
    first.SetQueue(&queue);
    destroyer.victim->SetQueue(&queue);
    first.AddHandler(z::EventHandler<Destroyer, int>(&destroyer, &Destroyer::OnInt));
    destroyer.victim->AddHandler(IntHandler(&f.a, &Listener::OnInt));
    first.Notify(nullptr, 1);
    destroyer.victim->Notify(nullptr, 2);
    queue.DispatchAll();
    // first's handler destroyed the victim before its item came up, so a is never called.
    EXPECT_EQ(destroyer.victim, nullptr);
    EXPECT_TRUE(f.calls.empty());
}

// Raises the event it listens to once more.
class Repeater
{
public:
    bool OnInt(const void*, const int& value)
    {
        seen.push_back(value);
        // Raises again with the next value until 3; whether that nests or queues depends on the
        // event having a queue.
        if (value < 3)
            event->Notify(nullptr, value + 1);
        return false;
    }

    z::Event<int>* event = nullptr;
    std::vector<int> seen;
};

TEST(Event, BoundHandlerRaisingAgainWaitsForTheNextDispatch)
{
    z::EventQueue queue;
    z::Event<int> event;
    event.SetQueue(&queue);
    Repeater repeater;
    repeater.event = &event;
    event.AddHandler(z::EventHandler<Repeater, int>(&repeater, &Repeater::OnInt));
    event.Notify(nullptr, 1);
    queue.DispatchAll();
    // The item raised during dispatch waits in a new run that this DispatchAll does not reach.
    EXPECT_EQ(repeater.seen, (std::vector<int>{1}));
    queue.DispatchAll();
    // Each further DispatchAll delivers one more step.
    EXPECT_EQ(repeater.seen, (std::vector<int>{1, 2}));
}

TEST(Event, UnboundHandlerRaisingAgainNests)
{
    z::Event<int> event;
    Repeater repeater;
    repeater.event = &event;
    event.AddHandler(z::EventHandler<Repeater, int>(&repeater, &Repeater::OnInt));
    event.Notify(nullptr, 1);
    // Without a queue each Notify delivers inside the handler that raised it, so all three values
    // arrive within the first Notify.
    EXPECT_EQ(repeater.seen, (std::vector<int>{1, 2, 3}));
}

TEST(Event, QueuedHandlerFailuresAreLoggedAndDeliveryGoesOn)
{
    quorbel::test::LogCapture log("z");
    EventFixture f;
    z::EventQueue queue;
    z::Event<int> event;
    event.SetQueue(&queue);
    event.AddHandler(IntHandler(&f.a, &Listener::OnThrowPoco));
    event.AddHandler(IntHandler(&f.a, &Listener::OnThrowStd));
    event.AddHandler(IntHandler(&f.a, &Listener::OnThrowOther));
    event.AddHandler(IntHandler(&f.c, &Listener::OnInt));
    event.Notify(nullptr, 1);
    event.Notify(nullptr, 2);
    ASSERT_NO_THROW(queue.DispatchAll());
    // Each throwing handler is logged and skipped, and delivery goes on to c for both items.
    EXPECT_EQ(f.calls, (Calls{"a:1", "c:1", "a:2", "c:2"}));

    // Six messages, three failing handlers for each of two items; the Poco and std failures carry
    // their texts and are logged at error priority from the z logger.
    ASSERT_EQ(log.Messages().size(), 6u);
    EXPECT_EQ(log.Messages()[0].getPriority(), Poco::Message::PRIO_ERROR);
    EXPECT_NE(log.Messages()[0].getText().find("bad value"), std::string::npos);
    EXPECT_NE(log.Messages()[1].getText().find("std failure"), std::string::npos);
    EXPECT_EQ(log.Messages()[0].getSource(), "z");
}

TEST(Event, UnboundHandlerFailureReachesTheRaiser)
{
    EventFixture f;
    z::Event<int> event;
    event.AddHandler(IntHandler(&f.a, &Listener::OnThrowPoco));
    event.AddHandler(IntHandler(&f.c, &Listener::OnInt));
    // Without a queue the exception escapes Notify and c is not called for that item.
    EXPECT_THROW(event.Notify(nullptr, 1), Poco::InvalidArgumentException);
    EXPECT_EQ(f.calls, (Calls{"a:1"}));
    // The event is still usable afterwards.
    event.RemoveHandler(IntHandler(&f.a, &Listener::OnThrowPoco));
    event.Notify(nullptr, 2);
    EXPECT_EQ(f.calls, (Calls{"a:1", "c:2"}));
}

// Removes a handler of the event it listens to.
class Remover
{
public:
    bool OnInt(const void*, const int&)
    {
        // Removes the target's handler while the same delivery is running.
        event->RemoveHandler(IntHandler(target, &Listener::OnInt));
        return false;
    }

    z::Event<int>* event = nullptr;
    Listener* target = nullptr;
};

TEST(Event, HandlerRemovedDuringDeliveryIsNotCalled)
{
    for (bool bound : {false, true})
    {
        SCOPED_TRACE(bound ? "bound" : "unbound");
        EventFixture f;
        z::EventQueue queue;
        z::Event<int> event;
        if (bound)
            event.SetQueue(&queue);
        Remover remover;
        remover.event = &event;
        remover.target = &f.c;
        event.AddHandler(z::EventHandler<Remover, int>(&remover, &Remover::OnInt));
        event.AddHandler(IntHandler(&f.c, &Listener::OnInt));
        event.Notify(nullptr, 1);
        queue.DispatchAll();
        // In both modes the removed handler is skipped although the delivery began with it in the
        // list; only the remover's handler stays.
        EXPECT_TRUE(f.calls.empty());
        EXPECT_EQ(event.GetHandlerCount(), 1u);
    }
}

// Empties the event it listens to and installs one listener in place of all.
class Clearer
{
public:
    bool OnInt(const void*, const int&)
    {
        // Clears every handler, itself included, then adds the replacement.
        event->RemoveAllHandlers();
        event->AddHandler(IntHandler(replacement, &Listener::OnInt));
        return false;
    }

    z::Event<int>* event = nullptr;
    Listener* replacement = nullptr;
};

TEST(Event, RemoveAllHandlersLeavesOnlyLaterAdditions)
{
    EventFixture f;
    z::Event<int> event;
    Clearer clearer;
    clearer.event = &event;
    clearer.replacement = &f.c;
    event.AddHandler(z::EventHandler<Clearer, int>(&clearer, &Clearer::OnInt));
    event.AddHandler(IntHandler(&f.a, &Listener::OnInt));
    // The removed handler is not called in the running delivery, nor is the one added in it.
    event.Notify(nullptr, 1);
    EXPECT_TRUE(f.calls.empty());
    // Only the replacement remains, and it first runs on the next Notify.
    EXPECT_EQ(event.GetHandlerCount(), 1u);
    event.Notify(nullptr, 2);
    EXPECT_EQ(f.calls, Calls({"c:2"}));
    event.RemoveAllHandlers();
    event.Notify(nullptr, 3);
    // With no handlers left, Notify calls nothing.
    EXPECT_EQ(f.calls, Calls({"c:2"}));
}

TEST(Event, DisabledEventKeepsItsItemsUntilEnabled)
{
    EventFixture f;
    z::EventQueue queue;
    z::Event<int> event;
    event.SetQueue(&queue);
    event.AddHandler(IntHandler(&f.a, &Listener::OnInt));
    event.Notify(nullptr, 1);
    event.SetEnabled(false);
    // Item 1 stays queued but is not delivered while disabled; item 2, raised while disabled, is
    // dropped, since only a:1 arrives after enabling.
    event.Notify(nullptr, 2);
    queue.DispatchAll();
    EXPECT_TRUE(f.calls.empty());

    event.SetEnabled(true);
    // The entry for item 1 is still queued after the disabled dispatch.
    EXPECT_EQ(queue.GetCount(), 1u);
    queue.DispatchAll();
    EXPECT_EQ(f.calls, (Calls{"a:1"}));

    z::Event<int> unbound;
    unbound.AddHandler(IntHandler(&f.c, &Listener::OnInt));
    unbound.SetEnabled(false);
    unbound.Notify(nullptr, 3);
    // A disabled event without a queue delivers nothing either.
    EXPECT_EQ(f.calls, (Calls{"a:1"}));
}

TEST(Event, UnbindingMakesDeliveryImmediate)
{
    EventFixture f;
    z::EventQueue queue;
    z::Event<int> event;
    event.SetQueue(&queue);
    EXPECT_EQ(event.GetQueue(), &queue);
    event.AddHandler(IntHandler(&f.a, &Listener::OnInt));
    event.SetQueue(nullptr);
    // With the queue unset, Notify delivers at once and queues nothing.
    event.Notify(nullptr, 5);
    EXPECT_EQ(f.calls, (Calls{"a:5"}));
    EXPECT_EQ(queue.GetCount(), 0u);

    // Moved to another queue with items waiting in its open run: they come from the first
    // queue, the later ones from the second.
    z::EventQueue other;
    event.SetQueue(&queue);
    event.Notify(nullptr, 6);
    event.Notify(nullptr, 7);
    event.SetQueue(&other);
    event.Notify(nullptr, 8);
    queue.DispatchAll();
    EXPECT_EQ(f.calls, (Calls{"a:5", "a:6", "a:7"}));
    other.DispatchAll();
    EXPECT_EQ(f.calls, (Calls{"a:5", "a:6", "a:7", "a:8"}));
}

// Collects the values that reach the main thread.
class EventCollector
{
public:
    bool OnInt(const void* sender, const int& value)
    {
        // Keys by the sender pointer, which the workers use to carry their thread number.
        bySender[reinterpret_cast<std::uintptr_t>(sender)].push_back(value);
        return false;
    }

    std::map<std::uintptr_t, std::vector<int>> bySender;
};

// Two events, two threads each, raising while the main thread delivers: runs open and close
// under them all the time, and every item still arrives once, in its thread's order.
TEST(Event, WorkerThreadsHandOverToTheDispatchingThread)
{
    z::EventQueue queue;
    z::Event<int> events[2];
    EventCollector collector;
    for (z::Event<int>& event : events)
    {
        event.SetQueue(&queue);
        event.AddHandler(z::EventHandler<EventCollector, int>(&collector, &EventCollector::OnInt));
    }

    constexpr int kThreads = 4;
    constexpr int kItems = 2000;
    std::vector<std::thread> workers;
    for (std::uintptr_t t = 1; t <= kThreads; ++t)
    {
        workers.emplace_back([&events, t] {
            for (int i = 0; i < kItems; ++i)
                events[t % 2].Notify(reinterpret_cast<const void*>(t), i);
        });
    }
    // Dispatch while the workers raise; each frame takes what has arrived so far.
    bool running = true;
    // Loops until all of every thread's items have arrived, delivering while the workers are still
    // raising.
    while (running)
    {
        queue.DispatchAll();
        running = false;
        for (std::uintptr_t t = 1; t <= kThreads; ++t)
            running = running || collector.bySender[t].size() < static_cast<size_t>(kItems);
        if (running)
            std::this_thread::yield();
    }
    for (std::thread& worker : workers)
        worker.join();
    // A last dispatch after the joins; the exact counts below show nothing extra arrives.
    queue.DispatchAll();

    for (std::uintptr_t t = 1; t <= kThreads; ++t)
    {
        const std::vector<int>& values = collector.bySender[t];
        ASSERT_EQ(values.size(), static_cast<size_t>(kItems));
        // Each thread's values arrive once and in the order that thread raised them.
        for (int i = 0; i < kItems; ++i)
            ASSERT_EQ(values[i], i);
    }
}

}

namespace
{

// Adds a listener to the event it listens to, once.
class Adder
{
public:
    bool OnInt(const void*, const int&)
    {
        // Adds the late listener on the first call only.
        if (added)
            event->AddHandler(IntHandler(added, &Listener::OnInt));
        added = nullptr;
        return false;
    }

    z::Event<int>* event = nullptr;
    Listener* added = nullptr;
};

}

// Short handler lists are copied inside the delivery and long ones on the heap; either way
// every handler runs in order and one added meanwhile waits for the next item.
TEST(Event, ShortAndLongHandlerListsDeliverInOrder)
{
    for (int count : {2, 12})
    {
        for (bool bound : {false, true})
        {
            SCOPED_TRACE(std::to_string(count) + (bound ? " bound" : " unbound"));
            Calls calls;
            std::vector<std::unique_ptr<Listener>> listeners;
            z::EventQueue queue;
            z::Event<int> event;
            if (bound)
                event.SetQueue(&queue);
            Listener late("late");
            late.calls = &calls;
            Adder adder;
            adder.event = &event;
            adder.added = &late;
            // The adder comes first, so late is added while the first item is being delivered.
            event.AddHandler(z::EventHandler<Adder, int>(&adder, &Adder::OnInt));
            Calls expected;
            for (int i = 0; i < count; ++i)
            {
                listeners.push_back(std::make_unique<Listener>("l" + std::to_string(i)));
                listeners.back()->calls = &calls;
                event.AddHandler(IntHandler(listeners.back().get(), &Listener::OnInt));
                expected.push_back("l" + std::to_string(i) + ":1");
            }
            event.Notify(nullptr, 1);
            queue.DispatchAll();
            // late is not called for item 1, since it was added during that delivery.
            EXPECT_EQ(calls, expected);
            event.Notify(nullptr, 2);
            queue.DispatchAll();
            // Item 2 reaches every listener and late, giving the listeners' calls twice plus one
            // late call; the adder records nothing.
            ASSERT_EQ(calls.size(), 2 * expected.size() + 1);
            EXPECT_EQ(calls.back(), "late:2");
        }
    }
}
