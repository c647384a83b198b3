/*
 * Checks PdrMonitors, the monitor list built over a monitor source. FakeMonitorSource lets a test
 * plug, unplug and edit screens, Update rereads the source, and MonitorListener journals the
 * connected, disconnected, name and rect events with the monitor's state at delivery. With an
 * application, events wait for DispatchPendingEvents and a vanished monitor is deleted only then;
 * without one, they run inside Update. MonitorsTest's fixed layout probes the geometry queries:
 * IsOnAnyMonitor needs a real overlap, ContainsPoint counts edges, and a monitor without a video
 * mode covers nothing.
 */
#include "z_Monitors.h"

#include "z_App.h"
#include "z_PdrMonitors.h"
#include "z_WindowSystem.h"

#include "PrivateXServer.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using MonitorJournal = std::vector<std::string>;

// Monitors a test plugs, unplugs and changes. Handles are made-up addresses, never read.
class FakeMonitorSource : public z::PdrMonitorSource
{
public:
    // One plugged screen as the source reports it; clearing hasMode makes GetVideoModeSize fail,
    // and clearing hasName makes GetName return null.
    struct Screen
    {
        std::string name;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool hasMode = true;
        bool hasName = true;
    };

    GLFWmonitor* Plug(const Screen& screen)
    {
        // The counter times 64 gives distinct non-null handles; nothing dereferences them.
        auto* handle = reinterpret_cast<GLFWmonitor*>(static_cast<std::uintptr_t>(nextHandle++) * 64);
        Plug(handle, screen);
        return handle;
    }

    // The window system may hand out an address it used before.
    void Plug(GLFWmonitor* handle, const Screen& screen) { screens.emplace_back(handle, screen); }

    // Removes every entry under the handle; a handle that is not plugged leaves the list as it is.
    void Unplug(GLFWmonitor* handle)
    {
        screens.erase(
            std::remove_if(screens.begin(), screens.end(), [handle](const auto& item) { return item.first == handle; }),
            screens.end());
    }

    // Finds the screen of a plugged handle, for the getters and for tests that edit a screen
    // before the next Update.
    Screen& operator[](GLFWmonitor* handle)
    {
        return std::find_if(screens.begin(), screens.end(), [handle](const auto& item) { return item.first == handle; })
            ->second;
    }

    // Plug order, which becomes the order of the monitor list.
    std::vector<GLFWmonitor*> GetMonitors() override
    {
        std::vector<GLFWmonitor*> handles;
        for (const auto& item : screens)
            handles.push_back(item.first);
        return handles;
    }

    const char* GetName(GLFWmonitor* handle) override
    {
        const Screen& screen = (*this)[handle];
        // A null name leaves the monitor with its "Unknown" placeholder, as
        // MonitorWithoutVideoModeKeepsSizeZero shows.
        return screen.hasName ? screen.name.c_str() : nullptr;
    }

    void GetPosition(GLFWmonitor* handle, int& x, int& y) override
    {
        x = (*this)[handle].x;
        y = (*this)[handle].y;
    }

    // Without a mode, reports failure and leaves width and height untouched.
    bool GetVideoModeSize(GLFWmonitor* handle, int& width, int& height) override
    {
        const Screen& screen = (*this)[handle];
        if (!screen.hasMode)
            return false;
        width = screen.width;
        height = screen.height;
        return true;
    }

private:
    int nextHandle = 1;
    std::vector<std::pair<GLFWmonitor*, Screen>> screens;
};

// Formats as "Left 0 0 1920x1080": name, x, y, then width x height.
std::string Describe(const z::Monitor& monitor)
{
    return monitor.GetName() + " " + std::to_string(monitor.GetX()) + " " + std::to_string(monitor.GetY()) + " " +
           std::to_string(monitor.GetWidth()) + "x" + std::to_string(monitor.GetHeight());
}

// Writes every list and monitor event to a journal with the monitor as the handler saw it, and
// follows each monitor it is told about. Must outlive the list it listens to.
class MonitorListener
{
public:
    explicit MonitorListener(z::Monitors& monitors) : monitors(monitors)
    {
        monitors.connectedEvent.AddHandler(
            z::EventHandler<MonitorListener, z::Monitor*>(this, &MonitorListener::OnConnected));
        monitors.disconnectedEvent.AddHandler(
            z::EventHandler<MonitorListener, z::Monitor*>(this, &MonitorListener::OnDisconnected));
    }

    // Subscribes to the monitor's own name and rect events here, so every monitor the list
    // announces is followed from then on.
    bool OnConnected(const void* sender, z::Monitor* const& monitor)
    {
        EXPECT_EQ(sender, &monitors);
        journal.push_back("connected " + Describe(*monitor));
        monitor->nameEvent.AddHandler(
            z::EventHandler<MonitorListener, z::VoidEventArg>(this, &MonitorListener::OnName));
        monitor->rectEvent.AddHandler(
            z::EventHandler<MonitorListener, z::VoidEventArg>(this, &MonitorListener::OnRect));
        return false;
    }

    bool OnDisconnected(const void* sender, z::Monitor* const& monitor)
    {
        EXPECT_EQ(sender, &monitors);
        journal.push_back("disconnected " + Describe(*monitor));
        return false;
    }

    bool OnName(const void* sender, const z::VoidEventArg&)
    {
        // The sender of a monitor event is the monitor itself.
        journal.push_back("name " + static_cast<const z::Monitor*>(sender)->GetName());
        return false;
    }

    bool OnRect(const void* sender, const z::VoidEventArg&)
    {
        journal.push_back("rect " + Describe(*static_cast<const z::Monitor*>(sender)));
        return false;
    }

    // What came since the last call.
    MonitorJournal Take() { return std::exchange(journal, {}); }

private:
    z::Monitors& monitors;
    MonitorJournal journal;
};

std::vector<std::string> MonitorNames(const z::Monitors& monitors)
{
    std::vector<std::string> names;
    for (const z::Monitor* monitor : monitors.GetMonitorList())
        names.push_back(monitor->GetName());
    return names;
}

// A link that reads null once the monitor is deleted (its events go with it).
z::Link<z::AbstractEvent> Watch(z::Monitor* monitor)
{
    return z::Link<z::AbstractEvent>(&monitor->nameEvent);
}

// An application in a private home, so that the events wait for the pending-event queue as in
// the program. The application needs a window system, hence the private X server.
class PdrMonitorsTest : public ::testing::Test
{
protected:
    void SetUp() override { quorbel::test::RequirePrivateXServer(); }

    void TearDown() override { app.reset(); }

    // HOME points at the private directory only while the application is built; afterwards it is
    // restored, or removed if it was unset.
    void MakeApp()
    {
        const char* home = std::getenv("HOME");
        const std::string saved = home != nullptr ? home : "";
        setenv("HOME", dir.Path().c_str(), 1);
        app = std::make_unique<z::App>(
            z::AppIdentity{"org.quorbel.monitortests", "QuorbelMonitorTests", z::Version(1, 0, 0, 0)});
        if (home != nullptr)
            setenv("HOME", saved.c_str(), 1);
        else
            unsetenv("HOME");
    }

    void Dispatch() { app->DispatchPendingEvents(); }

    quorbel::test::TemporaryDirectory dir;
    std::unique_ptr<z::App> app;
};

// Right starts where Left ends, at x 1920, and is shorter: 1024 against 1080.
const FakeMonitorSource::Screen kLeft{"Left", 0, 0, 1920, 1080};
const FakeMonitorSource::Screen kRight{"Right", 1920, 0, 1280, 1024};

TEST_F(PdrMonitorsTest, XvfbMonitorRaisesConnectedNameAndRectangleAtTheNextDispatch)
{
    MakeApp();
    z::PdrGLFWMonitorSource source;
    z::PdrMonitors monitors(source);
    MonitorListener listener(monitors);

    // The list is filled when it is built, but no event has run yet.
    const std::vector<z::Monitor*> list = monitors.GetMonitorList();
    ASSERT_EQ(list.size(), 1u);
    const std::string name = list[0]->GetName();
    EXPECT_NE(name, "Unknown");
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(listener.Take().empty());

    // This dispatch delivers connected, then name and rect, together.
    Dispatch();
    // Xvfb's screen 0 of the private server is 1280x1024.
    const std::string filled = name + " 0 0 1280x1024";
    EXPECT_EQ(listener.Take(), (MonitorJournal{"connected " + filled, "name " + name, "rect " + filled}));
    // x 1280 is just past the screen's right edge, so the second rectangle only touches it.
    EXPECT_TRUE(monitors.IsOnAnyMonitor({100, 100, 800, 600}));
    EXPECT_FALSE(monitors.IsOnAnyMonitor({1280, 0, 800, 600}));

    // A refresh that finds nothing changed raises nothing.
    monitors.Update();
    Dispatch();
    EXPECT_TRUE(listener.Take().empty());
}

TEST_F(PdrMonitorsTest, GetInstanceMakesTheListOnceOverTheInjectedSource)
{
    // The instance is process-wide and never deleted: look at it in fresh processes.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The default window-system source: GetInstance(false) does not create the list,
    // GetInstance(true) creates a PdrMonitors once, and every later call of either kind returns
    // that same object.
    EXPECT_EXIT(
        {
            if (!z::InitWindowSystem())
                std::exit(1);
            if (z::Monitors::GetInstance(false) != nullptr)
                std::exit(2);
            z::Monitors* monitors = z::Monitors::GetInstance(true);
            if (dynamic_cast<z::PdrMonitors*>(monitors) == nullptr)
                std::exit(3);
            if (z::Monitors::GetInstance(true) != monitors || z::Monitors::GetInstance(false) != monitors)
                std::exit(4);
            const std::vector<z::Monitor*> list = monitors->GetMonitorList();
            std::exit(list.size() == 1 && list[0]->GetWidth() == 1280 && list[0]->GetHeight() == 1024 ? 0 : 5);
        },
        ::testing::ExitedWithCode(0), "");
    // Setting a fake source before the first GetInstance makes the list over it; the source is
    // static so that it lives as long as the instance.
    EXPECT_EXIT(
        {
            static FakeMonitorSource source;
            source.Plug(kLeft);
            source.Plug(kRight);
            z::PdrMonitors::SetInstanceSource(&source);
            std::exit(MonitorNames(*z::Monitors::GetInstance(true)) == std::vector<std::string>{"Left", "Right"} ? 0
                                                                                                                 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(PdrMonitorsTest, PluggedMonitorIsAppendedAndAnnouncedFilledIn)
{
    MakeApp();
    FakeMonitorSource source;
    source.Plug(kLeft);
    z::PdrMonitors monitors(source);
    MonitorListener listener(monitors);
    Dispatch();
    EXPECT_EQ(listener.Take(),
              (MonitorJournal{"connected Left 0 0 1920x1080", "name Left", "rect Left 0 0 1920x1080"}));

    // Update appends the new monitor at once, but its events wait for the next dispatch.
    source.Plug(kRight);
    monitors.Update();
    EXPECT_EQ(MonitorNames(monitors), (std::vector<std::string>{"Left", "Right"}));
    EXPECT_TRUE(listener.Take().empty());
    Dispatch();
    EXPECT_EQ(listener.Take(),
              (MonitorJournal{"connected Right 1920 0 1280x1024", "name Right", "rect Right 1920 0 1280x1024"}));
}

TEST_F(PdrMonitorsTest, UnpluggedMonitorIsSeenAliveByDisconnectHandlersThenDeleted)
{
    MakeApp();
    FakeMonitorSource source;
    GLFWmonitor* left = source.Plug(kLeft);
    source.Plug(kRight);
    z::PdrMonitors monitors(source);
    MonitorListener listener(monitors);
    Dispatch();
    listener.Take();
    // Index 0 is Left, the monitor about to be unplugged.
    const z::Link<z::AbstractEvent> gone = Watch(monitors.GetMonitorList()[0]);

    source.Unplug(left);
    monitors.Update();
    // Off the list at once; deleted only when the events are delivered.
    EXPECT_EQ(MonitorNames(monitors), (std::vector<std::string>{"Right"}));
    // With Left off the list, a rectangle inside Left's area no longer counts, even though the
    // monitor object still exists.
    EXPECT_FALSE(monitors.IsOnAnyMonitor({0, 0, 800, 600}));
    EXPECT_NE(gone.Get(), nullptr);
    Dispatch();
    EXPECT_EQ(listener.Take(), (MonitorJournal{"disconnected Left 0 0 1920x1080"}));
    EXPECT_EQ(gone.Get(), nullptr);

    // Back under the same handle: a new monitor all the same.
    source.Plug(left, kLeft);
    // Plugging the same handle again makes a fresh monitor, appended after Right and announced
    // with its full set of events.
    monitors.Update();
    Dispatch();
    EXPECT_EQ(listener.Take(),
              (MonitorJournal{"connected Left 0 0 1920x1080", "name Left", "rect Left 0 0 1920x1080"}));
    EXPECT_EQ(MonitorNames(monitors), (std::vector<std::string>{"Right", "Left"}));
}

TEST_F(PdrMonitorsTest, ChangesRaiseOnlyTheirOwnEventOnTheNextRefresh)
{
    MakeApp();
    FakeMonitorSource source;
    GLFWmonitor* left = source.Plug(kLeft);
    source.Plug(kRight);
    z::PdrMonitors monitors(source);
    MonitorListener listener(monitors);
    Dispatch();
    listener.Take();

    struct Step
    {
        const char* what;
        void (*change)(FakeMonitorSource::Screen&);
        MonitorJournal expected;
    };
    // The changes accumulate on Left in order, so the position step reports the 1280x720 size set
    // before it, and each step raises only the event of what it changed.
    const Step steps[] = {
        {"nothing", [](FakeMonitorSource::Screen&) {}, {}},
        {"video mode",
         [](FakeMonitorSource::Screen& s) {
             s.width = 1280;
             s.height = 720;
         },
         {"rect Left 0 0 1280x720"}},
        {"position", [](FakeMonitorSource::Screen& s) { s.y = -720; }, {"rect Left 0 -720 1280x720"}},
        {"name", [](FakeMonitorSource::Screen& s) { s.name = "Left 2"; }, {"name Left 2"}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.change(source[left]);
        monitors.Update();
        Dispatch();
        EXPECT_EQ(listener.Take(), step.expected);
    }
}

TEST_F(PdrMonitorsTest, MonitorWithoutVideoModeKeepsSizeZero)
{
    MakeApp();
    FakeMonitorSource source;
    // Right's screen with neither mode nor name: no name event is raised, and the size stays 0x0.
    FakeMonitorSource::Screen bare = kRight;
    bare.hasMode = false;
    bare.hasName = false;
    GLFWmonitor* right = source.Plug(bare);
    z::PdrMonitors monitors(source);
    MonitorListener listener(monitors);
    Dispatch();
    // Its position is still read; without a name it keeps the placeholder.
    EXPECT_EQ(listener.Take(), (MonitorJournal{"connected Unknown 1920 0 0x0", "rect Unknown 1920 0 0x0"}));
    // A zero-size monitor covers nothing, not even its own origin.
    EXPECT_FALSE(monitors.IsOnAnyMonitor({1900, -10, 100, 100}));
    EXPECT_FALSE(monitors.ContainsPoint(1920, 0));

    // Gaining the mode raises a rect event with the new size.
    source[right].hasMode = true;
    monitors.Update();
    Dispatch();
    EXPECT_EQ(listener.Take(), (MonitorJournal{"rect Unknown 1920 0 1280x1024"}));
    EXPECT_TRUE(monitors.ContainsPoint(1920, 0));

    // A mode that goes away takes the size with it, rather than leaving a stale one.
    source[right].hasMode = false;
    monitors.Update();
    Dispatch();
    EXPECT_EQ(listener.Take(), (MonitorJournal{"rect Unknown 1920 0 0x0"}));
    EXPECT_FALSE(monitors.ContainsPoint(1920, 0));
}

TEST_F(PdrMonitorsTest, ListDestroyedBeforeDeliveryStillDeletesTheVanishedMonitor)
{
    MakeApp();
    FakeMonitorSource source;
    GLFWmonitor* left = source.Plug(kLeft);
    // Held on the heap so that the list can be destroyed while its events are still pending.
    auto monitors = std::make_unique<z::PdrMonitors>(source);
    const z::Link<z::AbstractEvent> gone = Watch(monitors->GetMonitorList()[0]);
    source.Unplug(left);
    monitors->Update();
    EXPECT_NE(gone.Get(), nullptr);

    // Destroying the list deletes the monitor it had dropped, before any dispatch.
    monitors.reset();
    EXPECT_EQ(gone.Get(), nullptr);
    // What was pending went with the list.
    EXPECT_NO_THROW(Dispatch());
}

TEST_F(PdrMonitorsTest, WithoutApplicationEventsRunInsideTheRefresh)
{
    // An application that has gone leaves no queue behind.
    MakeApp();
    // Resetting the application removes the queue, so the list raises its events inside Update.
    app.reset();
    ASSERT_EQ(z::GetAppEventQueue(), nullptr);
    FakeMonitorSource source;
    z::PdrMonitors monitors(source);
    MonitorListener listener(monitors);

    GLFWmonitor* left = source.Plug(kLeft);
    // All three events are in the journal as soon as Update returns, with no dispatch.
    monitors.Update();
    // The connected handlers run before the refresh has read the new monitor.
    EXPECT_EQ(listener.Take(), (MonitorJournal{"connected Unknown 0 0 0x0", "name Left", "rect Left 0 0 1920x1080"}));

    const z::Link<z::AbstractEvent> gone = Watch(monitors.GetMonitorList()[0]);
    source.Unplug(left);
    // Without a queue, the unplugged monitor is deleted inside this Update, right after its
    // disconnected event.
    monitors.Update();
    EXPECT_EQ(listener.Take(), (MonitorJournal{"disconnected Left 0 0 1920x1080"}));
    EXPECT_EQ(gone.Get(), nullptr);
    EXPECT_TRUE(monitors.GetMonitorList().empty());
}

// Two monitors side by side of different heights, and one without a video mode far away.
class MonitorsTest : public ::testing::Test
{
protected:
    // Bare sits at 5000, 5000 with no mode, so its size is 0x0.
    MonitorsTest()
    {
        source.Plug(kLeft);
        source.Plug(kRight);
        FakeMonitorSource::Screen bare{"Bare", 5000, 5000};
        bare.hasMode = false;
        source.Plug(bare);
    }

    FakeMonitorSource source;
};

TEST_F(MonitorsTest, RectangleMustOverlapAMonitorNotJustTouchIt)
{
    z::PdrMonitors monitors(source);
    struct Case
    {
        z::Rectangle<int> rect;
        bool on;
    };
    // Overlap is strict: {-800, 100, 800, 600} ends at x 0, Left's edge, and misses, while {-799,
    // ...} reaches x 1 and hits. Right ends at 1920 + 1280 = 3200, and Left ends at y 1080. {1920,
    // 1024} starts right of Left and below Right, so it overlaps neither, while {1919, 1023} takes
    // one pixel of each.
    const Case cases[] = {
        {{100, 100, 800, 600}, true},    {{1900, 500, 100, 100}, true}, // across both
        {{-799, 100, 800, 600}, true},                                  // one pixel in
        {{-800, 100, 800, 600}, false},                                 // touches the left edge
        {{3200, 0, 100, 100}, false},                                   // touches the right edge
        {{100, 1080, 800, 600}, false},                                 // touches the bottom edge
        {{100, -600, 800, 600}, false},                                 // touches the top edge
        {{1920, 1024, 200, 100}, false},                                // the corner below the shorter monitor
        {{1919, 1023, 200, 100}, true},  {{4990, 4990, 20, 20}, false}, // around the monitor without a size
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rect.x << "," << c.rect.y << " " << c.rect.w << "x" << c.rect.h);
        EXPECT_EQ(monitors.IsOnAnyMonitor(c.rect), c.on);
    }
}

TEST_F(MonitorsTest, PointOnAnEdgeIsOnTheMonitor)
{
    z::PdrMonitors monitors(source);
    struct Case
    {
        int x;
        int y;
        bool on;
    };
    // Edges count: {1920, 1080} is Left's far corner and {3200, 1024} is Right's. {2000, 1050}
    // lies below Right and right of Left, and {5000, 5000}, Bare's origin, fails because Bare has
    // no size.
    const Case cases[] = {
        {0, 0, true},   {1920, 1080, true},  {3200, 1024, true},  {3201, 0, false},
        {-1, 0, false}, {2000, 1050, false}, {5000, 5000, false}, {0, 1081, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(monitors.ContainsPoint(c.x, c.y), c.on);
    }
}

TEST_F(MonitorsTest, EmptyListHoldsNothing)
{
    // A source with no screens gives an empty list on which every query is false.
    FakeMonitorSource none;
    z::PdrMonitors monitors(none);
    EXPECT_TRUE(monitors.GetMonitorList().empty());
    EXPECT_FALSE(monitors.IsOnAnyMonitor({0, 0, 100, 100}));
    EXPECT_FALSE(monitors.ContainsPoint(0, 0));
}

TEST_F(MonitorsTest, AnnounceAllRaisesConnectedInListOrder)
{
    // The fixture makes no application, so the events are in the journal when AnnounceAll returns;
    // only connected is raised, one per monitor in list order, with no name or rect events.
    z::PdrMonitors monitors(source);
    MonitorListener listener(monitors);
    monitors.AnnounceAll();
    EXPECT_EQ(listener.Take(), (MonitorJournal{"connected Left 0 0 1920x1080", "connected Right 1920 0 1280x1024",
                                               "connected Bare 5000 5000 0x0"}));
}

}
