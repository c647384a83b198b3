#include "z_App.h"

#include "z_Display.h"
#include "z_Event.h"
#include "z_EventHandler.h"
#include "z_EventQueue.h"
#include "z_Factory.h"
#include "z_GUI.h"
#include "z_Graphics2D.h"
#include "z_Monitors.h"
#include "z_NotificationHandler.h"
#include "z_NotificationQueue.h"
#include "z_PdrDisplay.h"
#include "z_RenderContext.h"
#include "z_RenderDevice.h"
#include "z_Updateable.h"

#include "PrivateXServer.h"
#include "RecordingRenderDevice.h"
#include "TemporaryDirectory.h"

#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/Path.h>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include <malloc.h>
#include <unistd.h>

namespace
{

using quorbel::test::ReadWholeFile;
using quorbel::test::TemporaryDirectory;

const char* const kName = "QuorbelTest";

// Every step the frame and render steps take, in order, as text.
using AppJournal = std::vector<std::string>;

// An application whose clock the test sets and whose hooks write to a journal.
class TestApp : public z::App
{
public:
    explicit TestApp(AppJournal& journal)
        : z::App({"org.quorbel.test", kName, z::Version(1, 2, 8, 194)}), journal(journal)
    {
    }

    double now = 0.0;
    bool failUpdate = false;
    bool failAbout = false;

    using z::App::GetArgs;

    void OnInit() override { journal.push_back("init"); }
    void OnUpdate() override
    {
        journal.push_back("update");
        if (failUpdate)
            throw Poco::IllegalStateException("update failed");
    }
    void OnRender(z::PdrDisplay* display) override
    {
        journal.push_back("render " + std::to_string(display->size.width) +
                          (z::Display::GetRendering() == display ? " rendering" : "") +
                          (z::Display::GetCurrent() == display ? " current" : ""));
        if (failRender)
            throw Poco::IllegalStateException("render failed");
        if (draw)
            draw(*display->GetGUI()->GetGraphics2D());
    }
    bool failRender = false;
    std::function<void(z::Graphics2D&)> draw;
    std::function<void()> onExit;
    void OnExit() override
    {
        if (onExit)
            onExit();
    }
    void OnAbout(z::AboutNotification*) override
    {
        journal.push_back("about");
        if (failAbout)
            throw std::runtime_error("about failed");
    }
    void OnConfig(z::ConfigNotification* notification) override { journal.push_back("config " + notification->GetKey()); }

protected:
    double GetTime() const override { return now; }

private:
    AppJournal& journal;
};

class UpdateProbe : public z::Updateable
{
public:
    UpdateProbe(AppJournal& journal, const std::string& name, double interval, bool fail = false)
        : journal(journal), name(name), fail(fail)
    {
        SetInterval(interval);
    }

    void Update(double interval) override
    {
        journal.push_back(name + " " + std::to_string(static_cast<int>(interval)));
        if (fail)
            throw std::runtime_error(name + " failed");
    }

private:
    AppJournal& journal;
    std::string name;
    bool fail;
};

class EventProbe
{
public:
    explicit EventProbe(AppJournal& journal) : journal(journal) {}
    bool OnValue(const void*, const int& value)
    {
        journal.push_back("event " + std::to_string(value));
        if (value < 0)
            throw Poco::RangeException("negative");
        if (post)
            post->Enqueue(new z::AboutNotification());
        return false;
    }

    // When set, each event also posts an About notification there, as a menu shortcut posts its command.
    z::NotificationQueue* post = nullptr;

private:
    AppJournal& journal;
};

// A private home folder for the application, and the environment put back afterwards.
class AppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        quorbel::test::RequirePrivateXServer();
        const char* home = std::getenv("HOME");
        if (home != nullptr)
            savedHome = home;
        hadHome = home != nullptr;
        setenv("HOME", dir.Path().c_str(), 1);
    }

    void TearDown() override
    {
        app.reset();
        if (hadHome)
            setenv("HOME", savedHome.c_str(), 1);
        else
            unsetenv("HOME");
    }

    // One application per process: the old one goes before the new one is built.
    TestApp& MakeApp()
    {
        app.reset();
        app = std::make_unique<TestApp>(journal);
        return *app;
    }

    TemporaryDirectory dir;
    AppJournal journal;
    std::unique_ptr<TestApp> app;

private:
    std::string savedHome;
    bool hadHome = false;
};

// A death test's process ends without unwinding, so its private folder goes at exit.
void RemoveAtExit(const std::string& path)
{
    static std::string folder;
    folder = path;
    std::atexit([] { std::filesystem::remove_all(folder); });
}

std::string ConfDir(const std::string& home)
{
    return home + "/." + kName;
}

TEST_F(AppTest, FirstRunMakesTheFoldersAndTheLogFile)
{
    Poco::File(dir.File("Documents")).createDirectories();
    TestApp& first = MakeApp();
    EXPECT_EQ(z::App::GetInstance(), &first);
    EXPECT_EQ(first.GetConfPath(), ConfDir(dir.Path()));
    EXPECT_EQ(first.GetLogPath(), first.GetConfPath());
    EXPECT_EQ(first.GetDocPath(), dir.Path() + "/Documents/" + kName);
    EXPECT_EQ(first.GetResPath(), Poco::Path::current());
    EXPECT_EQ(first.GetAppName(), kName);
    EXPECT_EQ(first.GetAppID(), "org.quorbel.test");
    EXPECT_EQ(first.GetAppVersionString(), "1.2.8.194");
    EXPECT_TRUE(first.GetProperty("FIRST_RUN").convert<bool>());
    EXPECT_TRUE(Poco::File(first.GetConfPath()).isDirectory());
    EXPECT_TRUE(Poco::File(first.GetDocPath()).isDirectory());
    // A time-based (version 1) UUID.
    ASSERT_EQ(first.GetInstanceID().size(), 36u);
    EXPECT_EQ(first.GetInstanceID()[14], '1');

    const std::string log = ReadWholeFile(ConfDir(dir.Path()) + "/app.log");
    EXPECT_NE(log.find("[N][z.App] " + std::string(80, '/') + "\n"), std::string::npos);
    EXPECT_NE(log.find("[N][z.App] BUILD TYPE       : Release\n"), std::string::npos);
    EXPECT_NE(log.find("[N][z.App] OS NAME          : Linux ("), std::string::npos);
    EXPECT_NE(log.find("[N][z.App] APP VERSION      : '1.2.8.194'\n"), std::string::npos);
    EXPECT_NE(log.find("[N][z.App] CONFIG DIRECTORY : '" + ConfDir(dir.Path()) + "'\n"), std::string::npos);
    EXPECT_NE(log.find("[I][z.App] Creating instance... DONE!\n"), std::string::npos);
    // Lines from before the file was opened stay on the standard log stream only.
    EXPECT_EQ(log.find("Creating instance...\n"), std::string::npos);

    // The second start finds the folder: no FIRST_RUN at all, not false.
    const std::string firstID = first.GetInstanceID();
    TestApp& second = MakeApp();
    EXPECT_EQ(z::App::GetInstance(), &second);
    EXPECT_FALSE(second.HasProperty("FIRST_RUN"));
    EXPECT_EQ(second.GetInstanceID().size(), firstID.size());
    EXPECT_NE(second.GetInstanceID(), firstID);
}

TEST_F(AppTest, MemoryFreedInOneFrameStaysInTheHeapForTheNext)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps a heap of its own";
#endif
    MakeApp();
    // 96 MB of small blocks at the heap's top: more than the C library keeps by itself (twice
    // its largest mmap threshold, 64 MB), so without the application's setting it is given back.
    std::vector<void*> blocks(96 * 256);
    for (void*& block : blocks)
        block = std::malloc(4000);
    const std::size_t grown = mallinfo2().arena;
    for (void* block : blocks)
        std::free(block);
    EXPECT_GE(mallinfo2().arena, grown);
    EXPECT_GE(grown, blocks.size() * 4000);
}

TEST_F(AppTest, WithoutHomeOrDocumentsTheWorkingFolderServes)
{
    const std::string saved = Poco::Path::current();
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    unsetenv("HOME");
    TestApp& app = MakeApp();
    // Relative to the working folder.
    EXPECT_EQ(app.GetConfPath(), "." + std::string(kName));
    EXPECT_EQ(app.GetDocPath(), app.GetResPath());
    EXPECT_EQ(app.GetResPath(), dir.Path() + "/");
    EXPECT_TRUE(Poco::File(dir.File("." + std::string(kName) + "/app.log")).exists());
    EXPECT_FALSE(Poco::File(dir.File("Documents")).exists());
    ASSERT_EQ(chdir(saved.c_str()), 0);
}

TEST_F(AppTest, InitStoresTheArgumentsAndCallsOnInit)
{
    TestApp& app = MakeApp();
    app.Init({"quorbel", "--general.lang=1", "doc.qrbl"});
    EXPECT_EQ(app.GetArgs(), (std::vector<std::string>{"quorbel", "--general.lang=1", "doc.qrbl"}));
    EXPECT_EQ(journal, AppJournal{"init"});
    EXPECT_NE(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
    const std::string log = ReadWholeFile(ConfDir(dir.Path()) + "/app.log");
    const auto init = log.find("[N][z.App] Init...\n");
    ASSERT_NE(init, std::string::npos);
    EXPECT_NE(log.find("[N][z.App] Init... DONE!\n", init), std::string::npos);
}

TEST_F(AppTest, FrameStepRunsItsStagesInOrder)
{
    TestApp& app = MakeApp();
    UpdateProbe probe(journal, "probe", 0);
    EventProbe eventProbe(journal);
    z::Event<int> event;
    event.SetQueue(app.GetEventQueue());
    event.AddHandler(z::EventHandler<EventProbe, int>(&eventProbe, &EventProbe::OnValue));
    app.AddUpdateable(&probe);

    app.GetQueue()->Enqueue(new z::AboutNotification());
    event.Notify(nullptr, 7);
    app.GetConfig().Set("general.lang", 1);
    app.Update();
    EXPECT_EQ(journal, (AppJournal{"probe 0", "about", "config general.lang", "event 7", "update"}));
    app.RemoveUpdateable(&probe);
}

// A shortcut's command posted while the frame's input is delivered runs before the input that
// followed it: a select-all then typing must not select the typed text.
TEST_F(AppTest, WhatAnEventPostsIsHandledBeforeTheNextEvent)
{
    TestApp& app = MakeApp();
    EventProbe shortcutProbe(journal);
    shortcutProbe.post = app.GetQueue();
    EventProbe textProbe(journal);
    z::Event<int> shortcut;
    z::Event<int> text;
    for (z::Event<int>* event : {&shortcut, &text})
        event->SetQueue(app.GetEventQueue());
    shortcut.AddHandler(z::EventHandler<EventProbe, int>(&shortcutProbe, &EventProbe::OnValue));
    text.AddHandler(z::EventHandler<EventProbe, int>(&textProbe, &EventProbe::OnValue));

    shortcut.Notify(nullptr, 1);
    text.Notify(nullptr, 2);
    app.Update();
    EXPECT_EQ(journal, (AppJournal{"event 1", "about", "event 2", "update"}));
}

// Between frames the loop waits for arrivals: an item raised on another thread is delivered
// while the app's clock stands still, so no frame ever comes due. Should the wake-up be lost,
// the wait lasts the whole interval and the test runs into its time limit.
TEST_F(AppTest, BetweenFramesWhatArrivesIsDeliveredWithoutWaitingForTheFrame)
{
    TestApp& app = MakeApp();
    z::NotificationQueue programQueue;
    app.SetNotificationQueue(&programQueue);
    app.SetFrameInterval(3600000.0);
    app.Update();
    journal.clear();

    EventProbe probe(journal);
    z::Event<int> received;
    received.SetQueue(app.GetEventQueue());
    received.AddHandler(z::EventHandler<EventProbe, int>(&probe, &EventProbe::OnValue));
    // The first item, already waiting, starts the other thread; its item comes while the loop
    // waits and posts to the program's queue, which ends the wait.
    EventProbe last(journal);
    last.post = &programQueue;
    z::Event<int> later;
    later.SetQueue(app.GetEventQueue());
    later.AddHandler(z::EventHandler<EventProbe, int>(&last, &EventProbe::OnValue));
    std::thread raiser;
    z::Event<int> starter;
    struct Starter
    {
        std::function<void()> start;
        bool OnValue(const void*, const int&)
        {
            start();
            return false;
        }
    } startHandler{[&] { raiser = std::thread([&] { later.Notify(nullptr, 2); }); }};
    starter.SetQueue(app.GetEventQueue());
    starter.AddHandler(z::EventHandler<Starter, int>(&startHandler, &Starter::OnValue));
    received.Notify(nullptr, 1);
    starter.Notify(nullptr, 0);

    app.DeliverUntilNextFrame();
    raiser.join();
    EXPECT_EQ(journal, (AppJournal{"event 1", "event 2"}));
    EXPECT_FALSE(programQueue.IsEmpty());
    app.SetNotificationQueue(nullptr);
}

// A flood is delivered in bounded batches, each call taking the oldest, and the frame step
// still takes whatever is left.
TEST_F(AppTest, BetweenFramesAFloodIsDeliveredInBoundedBatchesInOrder)
{
    TestApp& app = MakeApp();
    EventProbe probe(journal);
    z::Event<int> received;
    received.SetQueue(app.GetEventQueue());
    received.AddHandler(z::EventHandler<EventProbe, int>(&probe, &EventProbe::OnValue));
    const int total = static_cast<int>(z::App::kMaxItemsPerDelivery * 2 + 10);
    for (int i = 0; i < total; ++i)
        received.Notify(nullptr, i);

    // No frame interval: the frame is due at once, so each call delivers one batch.
    app.DeliverUntilNextFrame();
    EXPECT_EQ(journal.size(), z::App::kMaxItemsPerDelivery);
    app.DeliverUntilNextFrame();
    EXPECT_EQ(journal.size(), z::App::kMaxItemsPerDelivery * 2);
    app.Update();
    ASSERT_EQ(journal.size(), static_cast<std::size_t>(total) + 1);
    for (int i = 0; i < total; ++i)
        EXPECT_EQ(journal[i], "event " + std::to_string(i));
    EXPECT_EQ(journal.back(), "update");
}

TEST_F(AppTest, UpdateablesRunWhenTheirIntervalHasPassed)
{
    TestApp& app = MakeApp();
    UpdateProbe everyFrame(journal, "every", 0);
    UpdateProbe paced(journal, "paced", 100);
    UpdateProbe first(journal, "first", -1);
    app.AddUpdateable(&everyFrame);
    app.AddUpdateable(&paced);
    app.AddUpdateable(&everyFrame); // already listed: neither moved nor doubled
    app.AddUpdateableFirst(&first);
    app.AddUpdateableFirst(&paced); // already listed: stays where it is

    struct Frame
    {
        double now;
        AppJournal expected;
    };
    const Frame frames[] = {
        {50, {"first -1", "every 0"}},
        {100, {"first -1", "every 0", "paced 100"}},
        {199.5, {"first -1", "every 0"}},
        {450, {"first -1", "every 0", "paced 100"}}, // late: once, not twice
        {549, {"first -1", "every 0"}},
    };
    for (const Frame& frame : frames)
    {
        SCOPED_TRACE(frame.now);
        journal.clear();
        app.now = frame.now;
        app.Update();
        journal.pop_back(); // OnUpdate
        EXPECT_EQ(journal, frame.expected);
    }
    EXPECT_DOUBLE_EQ(paced.GetLastUpdate(), 450);

    app.RemoveUpdateable(&first);
    app.RemoveUpdateable(&first); // absent: nothing happens
    app.RemoveUpdateable(&everyFrame);
    app.RemoveUpdateable(&paced);
    journal.clear();
    app.Update();
    EXPECT_EQ(journal, AppJournal{"update"});
}

TEST_F(AppTest, OneFailingHandlerDoesNotStopTheFrame)
{
    TestApp& app = MakeApp();
    UpdateProbe failing(journal, "failing", 0, true);
    UpdateProbe after(journal, "after", 0);
    EventProbe eventProbe(journal);
    z::Event<int> event;
    event.SetQueue(app.GetEventQueue());
    event.AddHandler(z::EventHandler<EventProbe, int>(&eventProbe, &EventProbe::OnValue));
    app.AddUpdateable(&failing);
    app.AddUpdateable(&after);
    app.failAbout = true;
    app.failUpdate = true;

    app.GetQueue()->Enqueue(new z::AboutNotification());
    app.GetQueue()->Enqueue(new z::AboutNotification());
    event.Notify(nullptr, -1);
    event.Notify(nullptr, 2);
    EXPECT_NO_THROW(app.Update());
    EXPECT_EQ(journal, (AppJournal{"failing 0", "after 0", "about", "about", "event -1", "event 2", "update"}));
    EXPECT_TRUE(app.GetQueue()->IsEmpty());
    app.RemoveUpdateable(&failing);
    app.RemoveUpdateable(&after);
}

TEST_F(AppTest, MonitorsRefreshOnlyAfterThreeSeconds)
{
    // The monitor list is process-wide and never deleted: look at it in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RemoveAtExit(dir.Path());
            TestApp& app = MakeApp();
            app.now = 1000;
            app.Update();
            app.now = 4000;
            app.Update();
            if (z::Monitors::GetInstance(false) != nullptr)
                std::exit(2);
            app.now = 4000.5;
            app.Update();
            std::exit(z::Monitors::GetInstance(false) != nullptr ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(AppTest, PendingEventQueueIsReachedThroughTheApplication)
{
    // Before any application exists: look in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RemoveAtExit(dir.Path());
            if (z::GetAppEventQueue() != nullptr)
                std::exit(2);
            try
            {
                z::RequireAppEventQueue();
                std::exit(3);
            }
            catch (const Poco::NullPointerException&)
            {
            }
            TestApp& app = MakeApp();
            const bool same = z::GetAppEventQueue() == app.GetEventQueue() &&
                              z::RequireAppEventQueue() == app.GetEventQueue() && app.GetEventQueue() != nullptr;
            std::exit(same ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(AppTest, RenderBracketsEveryDisplayOnceADeviceExists)
{
    quorbel::test::RenderDeviceGuard guard;
    TestApp& app = MakeApp();
    z::RenderDevice::PreferredNames = {"NONE"};
    EXPECT_EQ(app.CreateDisplay(50, 50), nullptr); // no device, so no window
    app.Render();
    EXPECT_TRUE(journal.empty());

    auto& factory = quorbel::test::RecordingRenderDeviceFactory::Register("TEST");
    factory.makeWindows = true;
    factory.journal->clear();
    z::RenderDevice::PreferredNames = {"NONE", "TEST"};
    z::PdrDisplay* wide = app.CreateDisplay(300, 200);
    z::PdrDisplay* narrow = app.CreateDisplay(100, 200);
    EXPECT_EQ(app.GetDisplays(), (std::vector<z::PdrDisplay*>{wide, narrow}));
    EXPECT_EQ(z::Display::GetCurrent(), narrow);
    z::RenderDevice* device = z::RenderDevice::GetInstance(false);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->frameNumber, 1u);
    const std::string info = app.GetBuildInfo();
    EXPECT_EQ(info.substr(info.rfind('\n') + 1), "TEST 1.0 Recording renderer  ");
    EXPECT_EQ(info.find("org.quorbel.test 1.2.8.194 Release "), 0u);

    // The render hook's lines go to the test journal, the back end's to the factory's.
    z::Display::SetCurrent(wide);
    factory.journal->clear();
    app.Render();
    EXPECT_EQ(journal, (AppJournal{"render 300 rendering current", "render 100 rendering current"}));
    EXPECT_EQ(*factory.journal, (quorbel::test::Journal{"device begin 2", "begin", "end", "present", "begin", "end",
                                                        "present", "device end"}));
    EXPECT_EQ(device->frameNumber, 2u);
    EXPECT_EQ(z::Display::GetCurrent(), wide);
    EXPECT_EQ(z::Display::GetRendering(), narrow);
    EXPECT_EQ(z::RenderContext::GetCurrent(), narrow->GetRenderContext());
    EXPECT_GE(narrow->GetRenderContext()->cpuFrameTime, 0.0);
    EXPECT_FLOAT_EQ(narrow->GetContentScale(), 1.0f);
    EXPECT_EQ(narrow->size.width, 100);
    for (z::PdrDisplay* display : app.GetDisplays())
        app.CloseDisplay(display);
    app.DispatchPendingEvents(); // deletes them with their contexts, while the device lives
}

TEST_F(AppTest, FailingRenderHookStillEndsAndPresentsItsFrame)
{
    quorbel::test::RenderDeviceGuard guard;
    quorbel::test::RecordingRenderDevice* device = quorbel::test::MakeRecordingDevice("TEST", {}, 4096, true);
    ASSERT_NE(device, nullptr);
    TestApp& app = MakeApp();
    z::PdrDisplay* display = app.CreateDisplay(10, 10);
    app.failRender = true;
    device->journal->clear();
    app.Render();
    EXPECT_EQ(*device->journal, (quorbel::test::Journal{"device begin 2", "begin", "end", "present", "device end"}));
    app.CloseDisplay(display);
    app.DispatchPendingEvents();
}

// One display of the recording back end in the test's application, closed with it.
class RecordedDisplay
{
public:
    RecordedDisplay(TestApp& app, int width, int height) : app(app)
    {
        device = quorbel::test::MakeRecordingDevice("TEST", {}, 4096, true);
        display = device != nullptr ? app.CreateDisplay(width, height) : nullptr;
        if (display != nullptr)
            context = static_cast<quorbel::test::RecordingRenderContext*>(display->GetRenderContext());
    }
    ~RecordedDisplay()
    {
        if (display == nullptr)
            return;
        app.CloseDisplay(display);
        app.DispatchPendingEvents();
    }
    RecordedDisplay(const RecordedDisplay&) = delete;
    RecordedDisplay& operator=(const RecordedDisplay&) = delete;

    TestApp& app;
    quorbel::test::RecordingRenderDevice* device = nullptr;
    z::PdrDisplay* display = nullptr;
    quorbel::test::RecordingRenderContext* context = nullptr;
};

// With only changed frames drawn, a display whose frame is the one on screen is neither drawn
// nor shown again, until its drawing changes or the window system asks for the whole window.
TEST_F(AppTest, AnUnchangedFrameIsNotDrawnOrShownAgain)
{
    quorbel::test::RenderDeviceGuard guard;
    TestApp& app = MakeApp();
    RecordedDisplay recorded(app, 40, 30);
    ASSERT_NE(recorded.context, nullptr);
    z::PdrDisplay* display = recorded.display;
    quorbel::test::RecordingRenderContext* context = recorded.context;
    z::ColorRGBA color(1.0f, 0.0f, 0.0f, 1.0f);
    app.draw = [&](z::Graphics2D& g) {
        g.Clear(z::ClearState());
        g.FillRect({1, 2, 10, 10}, color);
        g.Flush();
    };
    const auto shown = [&] {
        const int presents = context->presents;
        const std::size_t draws = context->draws.size();
        app.Render();
        EXPECT_EQ(context->presents > presents, context->draws.size() > draws) << "shown exactly when drawn";
        return context->presents > presents;
    };

    EXPECT_TRUE(shown()) << "every frame is drawn while the setting is off";
    EXPECT_TRUE(shown());
    app.SetDrawOnlyChangedFrames(true);
    EXPECT_TRUE(shown()) << "the first frame recorded has nothing to compare with";
    EXPECT_FALSE(shown());
    EXPECT_FALSE(shown());
    color = z::ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_TRUE(shown());
    EXPECT_FALSE(shown());
    // Exposed by the window system: what the window showed is gone.
    z::PdrDisplay::RefreshCallback(display->GetWindow());
    EXPECT_TRUE(shown());
    EXPECT_FALSE(shown());
    app.SetDrawOnlyChangedFrames(false);
    EXPECT_TRUE(shown());
    app.draw = nullptr;
}

// While the device draws a frame it was sent, what waits is delivered at once, before the
// frame is shown; a back end that cannot tell when its frame is drawn leaves it for the frame
// step.
TEST_F(AppTest, WhatArrivesWhileAFrameIsDrawnIsDeliveredBeforeItIsShown)
{
    quorbel::test::RenderDeviceGuard guard;
    TestApp& app = MakeApp();
    RecordedDisplay recorded(app, 40, 30);
    ASSERT_NE(recorded.context, nullptr);
    quorbel::test::RecordingRenderDevice* device = recorded.device;
    quorbel::test::RecordingRenderContext* context = recorded.context;
    EventProbe probe(journal);
    z::Event<int> received;
    received.SetQueue(app.GetEventQueue());
    received.AddHandler(z::EventHandler<EventProbe, int>(&probe, &EventProbe::OnValue));

    received.Notify(nullptr, 1);
    journal.clear();
    device->journal->clear();
    app.Render();
    EXPECT_EQ(journal, (AppJournal{"render 40 rendering current"})) << "no fences: nothing delivered";

    // The frame counts as drawn once the event is in: it must come before the frame is shown.
    context->fences = true;
    context->frameDrawn = [&] {
        const bool in = std::find(journal.begin(), journal.end(), "event 1") != journal.end();
        if (in)
            device->journal->push_back("drawn");
        return in;
    };
    journal.clear();
    device->journal->clear();
    app.Render();
    EXPECT_EQ(journal, (AppJournal{"render 40 rendering current", "event 1"}));
    EXPECT_EQ(*device->journal, (quorbel::test::Journal{"device begin 3", "begin", "flush frame", "drawn", "end",
                                                        "present", "device end"}));

    context->frameDrawn = nullptr;
}

TEST_F(AppTest, ClosedDisplayGoesAtOnceAndIsDeletedWithThePendingEvents)
{
    quorbel::test::RenderDeviceGuard guard;
    quorbel::test::MakeRecordingDevice("TEST", {}, 4096, true);
    TestApp& app = MakeApp();
    z::PdrDisplay* mainDisplay = app.CreateDisplay(300, 200);
    z::PdrDisplay* second = app.CreateDisplay(100, 100);
    second->Show();
    EXPECT_TRUE(second->IsVisible());

    app.CloseDisplay(second);
    EXPECT_FALSE(second->IsVisible()); // still alive until the events are delivered
    EXPECT_EQ(app.GetDisplays(), std::vector<z::PdrDisplay*>{mainDisplay});
    EXPECT_TRUE(mainDisplay->IsVisible());
    EXPECT_EQ(z::Display::GetCurrent(), mainDisplay);
    EXPECT_EQ(app.GetEventQueue()->GetCount(), 1u);

    app.CloseDisplay(second); // no longer listed: nothing happens
    EXPECT_EQ(app.GetEventQueue()->GetCount(), 1u);
    app.DispatchPendingEvents();
    EXPECT_EQ(app.GetEventQueue()->GetCount(), 0u);
    app.CloseDisplay(mainDisplay);
    EXPECT_TRUE(app.GetDisplays().empty());
    app.DispatchPendingEvents();
}

// Counts its own destruction, to see a notification released.
class CountedNotification : public z::Notification
{
public:
    explicit CountedNotification(int& count) : count(count) {}
    ~CountedNotification() override { ++count; }

private:
    int& count;
};

class QueueRecorder
{
public:
    void OnConfig(z::ConfigNotification* n) { seen.push_back("config " + n->GetKey()); }
    void OnQuit(z::QuitNotification* n) { seen.push_back("quit " + std::to_string(n->GetCode())); }
    std::vector<std::string> seen;
};

TEST_F(AppTest, NotificationQueueReceivesPostsQuitsAndConfigChanges)
{
    TestApp& app = MakeApp();
    int released = 0;
    app.PostNotification(new CountedNotification(released));
    EXPECT_EQ(released, 1); // no queue yet: dropped at once

    z::NotificationQueue helper;
    QueueRecorder recorder;
    helper.AddHandler(z::NotificationHandler<QueueRecorder, z::ConfigNotification>(&recorder, &QueueRecorder::OnConfig));
    helper.AddHandler(z::NotificationHandler<QueueRecorder, z::QuitNotification>(&recorder, &QueueRecorder::OnQuit));
    app.SetNotificationQueue(&helper);
    EXPECT_EQ(app.GetNotificationQueue(), &helper);

    app.GetConfig().Set("general.debug", true);
    z::QuitNotification request(0);
    app.OnQuit(&request);
    helper.Dispatch();
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"config general.debug", "quit 1"}));

    app.SetNotificationQueue(nullptr);
    app.GetConfig().Set("general.debug", false);
    EXPECT_TRUE(helper.IsEmpty());
    app.Update();
    EXPECT_EQ(journal, (AppJournal{"config general.debug", "config general.debug", "update"}));
}

TEST_F(AppTest, WithoutAWindowSystemTheUserIsToldAndTheProcessEnds)
{
    // A stand-in for the desktop's dialog program writes down what it was asked to show.
    const std::string record = dir.File("zenity.args");
    quorbel::test::WriteWholeFile(dir.File("zenity"), "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$QUORBEL_DIALOG_RECORD\"\n");
    Poco::File(dir.File("zenity")).setExecutable(true);
    const std::string savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", (dir.Path() + ":" + savedPath).c_str(), 1);
    // The death test runs this body again in a new process: keep the first record path.
    setenv("QUORBEL_DIALOG_RECORD", record.c_str(), 0);

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // A display nobody serves: the window system cannot start, the dialog still runs.
            setenv("DISPLAY", ":65000", 1);
            RemoveAtExit(dir.Path());
            MakeApp();
        },
        ::testing::ExitedWithCode(1), "ERROR: glfwInit\\(\\) failed!");
    setenv("PATH", savedPath.c_str(), 1);
    unsetenv("QUORBEL_DIALOG_RECORD");

    const std::string shown = ReadWholeFile(record);
    EXPECT_NE(shown.find("--title=Error\n"), std::string::npos);
    EXPECT_NE(shown.find("Failed to initialize application!\nPlease contact us at https://"), std::string::npos);
}

TEST_F(AppTest, ExitRunsOnExitAndEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RemoveAtExit(dir.Path());
            TestApp& app = MakeApp();
            app.Init({"quorbel"});
            app.onExit = [&app] { std::cerr << "OnExit, exiting " << app.IsExiting() << std::endl; };
            app.Exit();
        },
        ::testing::ExitedWithCode(0),
        "Exit\\.\\.\\.\n(.|\n)*OnExit, exiting 1\n(.|\n)*Exit\\.\\.\\. DONE!\n(.|\n)*Calling exit\\(\\)\\.\\.\\.");
}

}
