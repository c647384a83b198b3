/*
 * Tests the notification queue. It holds one reference to each posted notification and releases it
 * after delivery, on Clear or on destruction. Dispatch delivers in posting order, and each
 * notification goes to every handler whose type is the notification's type or one of its bases, in
 * the order the handlers were added. A handler binds a target object to a member function.
 * Handlers compare equal when both match, and duplicates are kept. The tests cover posting and
 * dispatching from inside handlers, handler list changes mid-dispatch, handlers that throw, timed
 * posts against a busy dispatcher, and posting from several threads at once.
 */
#include "LogCapture.h"
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"

#include <Poco/AutoPtr.h>
#include <Poco/Event.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Names = std::vector<std::string>;

// A notification that reports its own destruction.
class Tracked : public z::Notification
{
public:
    // destroyed may be null, in which case the destruction is not recorded.
    Tracked(std::string name, Names* destroyed) : name(std::move(name)), destroyed(destroyed)
    {
    }

    ~Tracked() override
    {
        if (destroyed)
            destroyed->push_back(name);
    }

    // Public so handlers and hooks can tell notifications apart by name.
    std::string name;

private:
    Names* destroyed;
};

class TrackedFile : public z::FileNotification
{
public:
    TrackedFile() : z::FileNotification(3, "/tmp/a")
    {
    }
};

// Records what it receives; optional actions run inside its handlers.
class Receiver
{
public:
    explicit Receiver(std::string name) : name(std::move(name))
    {
    }

    // Records the delivery first, then runs the optional hook. A hook can therefore post, dispatch
    // or change handlers after the record is made.
    void OnTracked(Tracked* n)
    {
        seen.push_back(name + ":" + n->name);
        if (onTracked)
            onTracked(n);
    }

    void OnFile(z::FileNotification* n)
    {
        seen.push_back(name + ":file " + n->GetPath());
    }

    void OnAny(z::Notification* n)
    {
        seen.push_back(name + ":any");
    }

    // Throws a Poco exception, a standard exception, or a plain int, depending on the name. This
    // exercises each kind of failure Dispatch must survive.
    void OnThrow(Tracked* n)
    {
        seen.push_back(name + ":" + n->name);
        if (n->name == "poco")
            throw Poco::IOException("disk gone");
        if (n->name == "std")
            throw std::runtime_error("std failure");
        throw 7;
    }

    std::string name;
    Names seen;
    // Empty by default. Tests set it to act from inside a delivery.
    std::function<void(Tracked*)> onTracked;
};

using TrackedHandler = z::NotificationHandler<Receiver, Tracked>;

TEST(NotificationQueue, DispatchWithoutHandlersReleasesEverything)
{
    Names destroyed;
    z::NotificationQueue queue;
    queue.Enqueue(new Tracked("a", &destroyed));
    queue.Enqueue(new Tracked("b", &destroyed));
    EXPECT_FALSE(queue.IsEmpty());
    queue.Dispatch();
    EXPECT_TRUE(queue.IsEmpty());
    // Without handlers, the notifications are still taken off the queue and released, in posting
    // order.
    EXPECT_EQ(destroyed, (Names{"a", "b"}));
}

TEST(NotificationQueue, HandlersSeeTheirTypeAndDerivedTypes)
{
    Receiver r("r");
    z::NotificationQueue queue;
    // Registered before the Notification handler, so for a file notification it is called first.
    queue.AddHandler(z::NotificationHandler<Receiver, z::FileNotification>(&r, &Receiver::OnFile));
    queue.AddHandler(z::NotificationHandler<Receiver, z::Notification>(&r, &Receiver::OnAny));
    queue.Enqueue(new TrackedFile);
    queue.Enqueue(new z::QuitNotification(1));
    queue.Dispatch();
    // TrackedFile reaches both handlers, file before any. The quit notification reaches only the
    // Notification handler.
    EXPECT_EQ(r.seen, (Names{"r:file /tmp/a", "r:any", "r:any"}));

    z::NotificationHandler<Receiver, z::FileNotification> handler(&r, &Receiver::OnFile);
    Poco::AutoPtr<z::Notification> file(new TrackedFile);
    Poco::AutoPtr<z::Notification> quit(new z::QuitNotification(1));
    EXPECT_TRUE(handler.Accepts(file));
    EXPECT_FALSE(handler.Accepts(quit));
    // A null notification is not accepted and the Notify below is ignored. Notify with a null
    // target is also ignored, so seen stays at 3.
    EXPECT_FALSE(handler.Accepts(nullptr));
    handler.Notify(nullptr);
    z::NotificationHandler<Receiver, z::FileNotification>(nullptr, &Receiver::OnFile).Notify(file);
    EXPECT_EQ(r.seen.size(), 3u);
}

TEST(NotificationQueue, EqualHandlersAreBothKeptAndRemovedOneAtATime)
{
    Receiver r("r");
    z::NotificationQueue queue;
    queue.AddHandler(TrackedHandler(&r, &Receiver::OnTracked));
    queue.AddHandler(TrackedHandler(&r, &Receiver::OnTracked));
    // Two equal handlers are both kept, so one notification is delivered twice.
    EXPECT_EQ(queue.GetHandlerCount(), 2u);
    queue.Enqueue(new Tracked("x", nullptr));
    queue.Dispatch();
    EXPECT_EQ(r.seen, (Names{"r:x", "r:x"}));

    // A handler of another target or member function is not equal.
    queue.RemoveHandler(TrackedHandler(&r, &Receiver::OnThrow));
    EXPECT_EQ(queue.GetHandlerCount(), 2u);
    // Removes just one of the two equal handlers, leaving the other to deliver "y" once.
    queue.RemoveHandler(TrackedHandler(&r, &Receiver::OnTracked));
    EXPECT_EQ(queue.GetHandlerCount(), 1u);
    queue.Enqueue(new Tracked("y", nullptr));
    queue.Dispatch();
    EXPECT_EQ(r.seen, (Names{"r:x", "r:x", "r:y"}));
    queue.RemoveAllHandlers();
    EXPECT_EQ(queue.GetHandlerCount(), 0u);
}

TEST(NotificationQueue, PostsFromAHandlerArriveInTheSameDispatch)
{
    Receiver r("r");
    z::NotificationQueue queue;
    // The hook posts only for "first", so the posted notification cannot post again.
    r.onTracked = [&queue](Tracked* n) {
        if (n->name == "first")
            queue.Enqueue(new Tracked("posted", nullptr));
    };
    queue.AddHandler(TrackedHandler(&r, &Receiver::OnTracked));
    queue.Enqueue(new Tracked("first", nullptr));
    queue.Enqueue(new Tracked("second", nullptr));
    queue.Dispatch();
    // A notification posted during Dispatch goes to the back of the queue and is delivered by the
    // same call, after "second".
    EXPECT_EQ(r.seen, (Names{"r:first", "r:second", "r:posted"}));
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(NotificationQueue, NestedDispatchDeliversWhatRemains)
{
    Receiver r("r");
    z::NotificationQueue queue;
    // Dispatching again from inside the handler for "a" delivers "b" and "c" there. The outer call
    // then finds the queue empty, so each is delivered exactly once.
    r.onTracked = [&queue](Tracked* n) {
        if (n->name == "a")
            queue.Dispatch();
    };
    queue.AddHandler(TrackedHandler(&r, &Receiver::OnTracked));
    for (const char* name : {"a", "b", "c"})
        queue.Enqueue(new Tracked(name, nullptr));
    queue.Dispatch();
    EXPECT_EQ(r.seen, (Names{"r:a", "r:b", "r:c"}));
}

TEST(NotificationQueue, HandlersChangedDuringDispatch)
{
    Receiver adder("adder"), late("late"), victim("victim");
    z::NotificationQueue queue;
    // All three changes happen while "first" is being delivered to adder, the first handler in the
    // list.
    adder.onTracked = [&](Tracked* n) {
        if (n->name != "first")
            return;
        queue.AddHandler(TrackedHandler(&late, &Receiver::OnTracked));
        queue.RemoveHandler(TrackedHandler(&victim, &Receiver::OnTracked));
        // Removing itself while it runs is safe too.
        queue.RemoveHandler(TrackedHandler(&adder, &Receiver::OnTracked));
    };
    queue.AddHandler(TrackedHandler(&adder, &Receiver::OnTracked));
    queue.AddHandler(TrackedHandler(&victim, &Receiver::OnTracked));
    queue.Enqueue(new Tracked("first", nullptr));
    queue.Enqueue(new Tracked("second", nullptr));
    queue.Dispatch();
    // adder removed itself, so it does not see "second".
    EXPECT_EQ(adder.seen, (Names{"adder:first"}));
    // victim was removed before its turn on "first", so it got nothing.
    EXPECT_TRUE(victim.seen.empty());
    // late was added mid-delivery and still received "first", so a handler added during a delivery
    // is called for the notification in progress.
    EXPECT_EQ(late.seen, (Names{"late:first", "late:second"}));
    // Only late remains.
    EXPECT_EQ(queue.GetHandlerCount(), 1u);
}

TEST(NotificationQueue, FailingHandlersAreLoggedAndDispatchGoesOn)
{
    // Captures what is logged to the "z" logger during this test.
    quorbel::test::LogCapture log("z");
    Receiver thrower("thrower"), after("after");
    Names destroyed;
    z::NotificationQueue queue;
    queue.AddHandler(TrackedHandler(&thrower, &Receiver::OnThrow));
    queue.AddHandler(TrackedHandler(&after, &Receiver::OnTracked));
    for (const char* name : {"poco", "std", "other"})
        queue.Enqueue(new Tracked(name, &destroyed));
    ASSERT_NO_THROW(queue.Dispatch());
    // A throw ends only that one handler call: the next handler still receives the same
    // notification.
    EXPECT_EQ(after.seen, (Names{"after:poco", "after:std", "after:other"}));
    // Each notification is still released after its failed delivery.
    EXPECT_EQ(destroyed, (Names{"poco", "std", "other"}));
    EXPECT_TRUE(queue.IsEmpty());

    // One error line for each of the three throws. Only the first two lines' texts are checked,
    // against their exceptions' messages.
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0].getPriority(), Poco::Message::PRIO_ERROR);
    EXPECT_NE(log.Lines()[0].getText().find("disk gone"), std::string::npos);
    EXPECT_NE(log.Lines()[1].getText().find("std failure"), std::string::npos);
}

TEST(NotificationQueue, ClearAndDestructionReleaseWithoutDelivering)
{
    Names destroyed;
    Receiver r("r");
    {
        z::NotificationQueue queue;
        queue.AddHandler(TrackedHandler(&r, &Receiver::OnTracked));
        queue.Enqueue(new Tracked("a", &destroyed));
        // Clear releases the queued notification without calling any handler.
        queue.Clear();
        EXPECT_EQ(destroyed, (Names{"a"}));
        queue.Enqueue(new Tracked("b", &destroyed));
    }
    EXPECT_EQ(destroyed, (Names{"a", "b"}));
    EXPECT_TRUE(r.seen.empty());
}

TEST(NotificationQueue, NullPostIsRefused)
{
    z::NotificationQueue queue;
    // The post is rejected with NullPointerException, and nothing is added to the queue.
    EXPECT_THROW(queue.Enqueue(nullptr), Poco::NullPointerException);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(NotificationQueue, TimedPostGivesUpWhileAnotherThreadDispatches)
{
    Names destroyed;
    Receiver r("r");
    z::NotificationQueue queue;
    Poco::Event entered, proceed;
    // Holds the dispatcher inside the handler until the main thread signals proceed. The
    // ten-second bound keeps a failure from hanging the test.
    r.onTracked = [&](Tracked*) {
        entered.set();
        proceed.wait(10000);
    };
    queue.AddHandler(TrackedHandler(&r, &Receiver::OnTracked));
    queue.Enqueue(new Tracked("blocker", nullptr));
    std::thread dispatcher([&queue] { queue.Dispatch(); });
    // Once entered is set, the other thread is inside Dispatch.
    ASSERT_TRUE(entered.tryWait(10000));

    // Both timed posts time out while the dispatcher is busy. Each then releases its notification
    // at once, as the destroyed list shows.
    queue.EnqueueTimed(new Tracked("zero", &destroyed), 0);
    queue.EnqueueTimed(new Tracked("short", &destroyed), 20);
    EXPECT_EQ(destroyed, (Names{"zero", "short"}));

    // A notification someone else still holds survives the timeout.
    Poco::AutoPtr<Tracked> kept(new Tracked("kept", &destroyed));
    // This extra reference is the one the timed-out post releases, so the object survives with the
    // AutoPtr's reference alone.
    kept->duplicate();
    queue.EnqueueTimed(kept.get(), 0);
    EXPECT_EQ(kept->GetReferenceCount(), 1);

    proceed.set();
    // Joining makes sure the first Dispatch has returned before the main thread posts again.
    dispatcher.join();

    // With the mutex free, a zero wait posts.
    queue.EnqueueTimed(new Tracked("free", &destroyed), 0);
    EXPECT_FALSE(queue.IsEmpty());
    // Clears the hook so the next Dispatch does not wait on proceed.
    r.onTracked = nullptr;
    queue.Dispatch();
    // Only "blocker" and "free" were delivered. The timed-out posts never reached a handler.
    EXPECT_EQ(r.seen, (Names{"r:blocker", "r:free"}));
}

TEST(NotificationQueue, PostsFromManyThreadsAllArrive)
{
    Receiver r("r");
    z::NotificationQueue queue;
    queue.AddHandler(TrackedHandler(&r, &Receiver::OnTracked));
    std::vector<std::thread> posters;
    // 4 threads × 250 posts = 1000 notifications.
    for (int t = 0; t < 4; ++t)
    {
        posters.emplace_back([&queue] {
            for (int i = 0; i < 250; ++i)
                queue.Enqueue(new Tracked("n", nullptr));
        });
    }
    size_t delivered = 0;
    // The main thread dispatches while the posters run. It repeats until all 1000 deliveries are
    // recorded, whatever order the threads interleave in.
    while (delivered < 1000)
    {
        queue.Dispatch();
        delivered = r.seen.size();
        std::this_thread::yield();
    }
    for (std::thread& poster : posters)
        poster.join();
    EXPECT_EQ(r.seen.size(), 1000u);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(Notification, PropertiesTravelWithTheNotification)
{
    Poco::AutoPtr<z::Notification> n(new z::FileNotification(0, "a.surface"));
    // A new notification starts with an empty property map.
    EXPECT_TRUE(n->GetProperties().empty());
    n->GetProperties()["source"] = std::string("menu");
    n->GetProperties()["count"] = 3;
    EXPECT_EQ(n->GetProperties().at("source").toString(), "menu");
    // The values are Poco variants: the string reads back with toString and the int converts back
    // to 3.
    EXPECT_EQ(n->GetProperties().at("count").convert<int>(), 3);
    // Using the properties adds no references: the AutoPtr still holds the only one.
    EXPECT_EQ(n->GetReferenceCount(), 1);
}

}
