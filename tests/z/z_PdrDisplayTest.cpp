/*
 * Tests z::PdrDisplay in two layers: first by calling its static GLFW callbacks directly, with a
 * recording back end whose RecordingWindowCalls logs window calls and supplies the cursor, time
 * and key states the display reads, and then through real X input, with xdotool acting on a shown,
 * focused window while the update step runs. Callback input is queued and reaches handlers only
 * when App::DispatchPendingEvents or the update step runs; drops are the exception and are
 * delivered at once. Each test gets a fresh recording render device in SetUp, and every display
 * still open is closed in TearDown.
 */
#include "z_PdrDisplay.h"

#include "z_GUI.h"
#include "z_RenderContext.h"

#include "DisplayTestSupport.h"
#include "ToolRun.h"

#include <GLFW/glfw3.h>
#include <Poco/Process.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{

using quorbel::test::Collector;
using quorbel::test::DisplayTestApp;
using quorbel::test::RecordingWindowCalls;
using Pointers = std::vector<z::Pointer>;

// Displays over hidden windows without a GL context (the recording back end), under the
// private X server; the display calls without a getter are written down. Every test runs in
// its own process, so the process-wide memories (display count, double clicks) start fresh.
class PdrDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Makes sure the shared app exists before the device is installed; the member initializer
        // already calls it, so this is a second call.
        DisplayTestApp();
        // The last argument is true here, while the NOWINDOW case below passes false and so gets
        // contexts without a window property; displays built on this device therefore get a real
        // hidden window.
        device = quorbel::test::MakeRecordingDevice("TEST", {}, 4096, true);
        // ASSERT in SetUp stops the test body from running when no device could be made.
        ASSERT_NE(device, nullptr);
    }

    void TearDown() override
    {
        // Closes every display a test left open, so the next test in the same process starts with
        // none.
        for (z::PdrDisplay* display : app.GetDisplays())
            app.CloseDisplay(display);
        // Closing only completes when the pending events are dispatched, as the tests that close a
        // display and then check the journal also show.
        app.DispatchPendingEvents();
    }

    z::PdrDisplay* Make(int width = 300, int height = 200)
    {
        z::PdrDisplay* display = app.CreateDisplay(width, height);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions that
        // return void; on failure the caller gets nullptr.
        EXPECT_NE(display, nullptr);
        return display;
    }

    // Runs the update step until the condition holds or five seconds have passed.
    bool PumpUntil(const std::function<bool()>& done)
    {
        // The deadline uses the real GLFW clock, not the recorded calls.time that the click tests
        // set.
        const double end = glfwGetTime() + 5.0;
        while (!done())
        {
            if (glfwGetTime() > end)
                return false;
            // Each round runs the display's update step and then waits at most 5 ms for
            // window-system events such as the resize that follows a size-limit change, so a
            // condition that depends on the X server can become true.
            app.Update();
            glfwWaitEventsTimeout(0.005);
        }
        return true;
    }

    void Pump()
    {
        // A fixed five rounds of at most 10 ms each, for cases where there is no condition to wait
        // for, such as settling after Show or after a layout change.
        for (int i = 0; i < 5; ++i)
        {
            glfwWaitEventsTimeout(0.01);
            app.Update();
        }
    }

    z::App& app = DisplayTestApp();
    // Shared by the display under test: calls.calls lists window calls such as "SetWindowTitle
    // 'x'", and cursor, time and the optional keys map are what the display reads back.
    RecordingWindowCalls calls;
    quorbel::test::RenderDeviceGuard guard;
    quorbel::test::RecordingRenderDevice* device = nullptr;
};

std::pair<int, int> WindowSize(z::PdrDisplay* display)
{
    int width = 0;
    int height = 0;
    // Reads the real GLFW window size. display->size, by contrast, changes only when the display's
    // callbacks run.
    glfwGetWindowSize(display->GetWindow(), &width, &height);
    return {width, height};
}

std::pair<int, int> WindowPosition(z::PdrDisplay* display)
{
    int x = 0;
    int y = 0;
    glfwGetWindowPos(display->GetWindow(), &x, &y);
    return {x, y};
}

// ---- Window ----

TEST_F(PdrDisplayTest, FirstDisplayOfTheProcessSwapsWithIntervalOneAndLaterOnesWithZero)
{
    // displayCount is process-wide, so the swap-interval rule can only be seen when no display was
    // made earlier in this process.
    if (z::Display::displayCount.load() != 0)
        GTEST_SKIP() << "needs a process of its own, as CTest runs it";
    z::PdrDisplay* first = Make();
    z::PdrDisplay* second = Make();
    app.CloseDisplay(first);
    app.DispatchPendingEvents();
    z::PdrDisplay* third = Make();
    std::vector<std::string> intervals;
    // rfind with start position 0 is a prefix test, so only the SwapInterval calls are kept, in
    // the order they were made.
    std::copy_if(calls.calls.begin(), calls.calls.end(), std::back_inserter(intervals),
                 [](const std::string& call) { return call.rfind("SwapInterval", 0) == 0; });
    // Only the very first display gets interval 1. The third still gets 0 after the first was
    // closed, so the choice follows how many displays were ever created, not how many are open.
    EXPECT_EQ(intervals, (std::vector<std::string>{"SwapInterval 1", "SwapInterval 0", "SwapInterval 0"}));
    // Display numbers keep counting up after a close; the closed first display's number 1 is not
    // given again to the third.
    EXPECT_EQ(second->properties["displayNumber"].convert<int>(), 2);
    EXPECT_EQ(third->properties["displayNumber"].convert<int>(), 3);
}

TEST_F(PdrDisplayTest, NewDisplayTakesItsContextsWindowHiddenPlacedAndCurrent)
{
    z::PdrDisplay* display = Make(320, 240);
    ASSERT_NE(display->GetWindow(), nullptr);
    auto* context = static_cast<quorbel::test::RecordingRenderContext*>(display->GetRenderContext());
    // The window is taken from the context rather than made by the display.
    EXPECT_EQ(display->GetWindow(), context->window);
    // The user pointer is how the static callbacks find their display from a bare GLFWwindow.
    EXPECT_EQ(glfwGetWindowUserPointer(display->GetWindow()), display);
    EXPECT_EQ(z::Display::GetCurrent(), display);
    EXPECT_FALSE(display->IsVisible());
    EXPECT_EQ(WindowSize(display), std::make_pair(320, 240));
    // A new display makes exactly these two window calls first: an empty title, and size limits
    // running from 0 to 20000 on each axis.
    EXPECT_EQ(calls.calls[0], "SetWindowTitle ''");
    EXPECT_EQ(calls.calls[1], "SetWindowSizeLimits 0 0 20000 20000");
    // Lock-key modifiers must be on for the keypad test below, which relies on the Num Lock and
    // Caps Lock bits in mods.
    EXPECT_EQ(glfwGetInputMode(display->GetWindow(), GLFW_LOCK_KEY_MODS), GLFW_TRUE);

    display->Show();
    Pump();
    EXPECT_TRUE(display->IsVisible());
    // Once shown, the window sits at 100,100 on the private server.
    EXPECT_EQ(WindowPosition(display), std::make_pair(100, 100));
}

// A device whose contexts publish an empty "window".
class EmptyWindowDevice : public quorbel::test::RecordingRenderDevice
{
public:
    using RecordingRenderDevice::RecordingRenderDevice;
    z::RenderContext* CreateRenderContext(const Options& options) override
    {
        // The base device creates the context and publishes its window as usual; the value is then
        // replaced by an empty Var, so the key exists but holds nothing.
        z::RenderContext* context = RecordingRenderDevice::CreateRenderContext(options);
        context->properties["window"] = Poco::Dynamic::Var();
        return context;
    }
};

class EmptyWindowFactory : public z::FactoryBase<z::RenderDevice>
{
public:
    EmptyWindowFactory() : z::FactoryBase<z::RenderDevice>("EMPTYWINDOW", typeid(EmptyWindowDevice)) {}
    // Each device it creates shares the factory's journal, so a test can read the device's log
    // through the static factory after the device was made by name.
    z::RenderDevice* Create() override { return new EmptyWindowDevice("EMPTYWINDOW", {}, 4096, journal); }
    std::shared_ptr<quorbel::test::Journal> journal = std::make_shared<quorbel::test::Journal>();
};

TEST_F(PdrDisplayTest, ContextWithoutAWindowGivesNoDisplayAndIsDeleted)
{
    z::PdrDisplay* kept = Make();
    struct Case
    {
        const char* name;
        std::function<std::shared_ptr<quorbel::test::Journal>()> makeDevice;
    };
    // Function-local static, so it is constructed once and registered under EMPTYWINDOW before the
    // second case asks for that name.
    static EmptyWindowFactory* emptyWindows = new EmptyWindowFactory(); // factories live for the process
    // Three ways for display creation to fail: contexts with no window property, contexts whose
    // window value is empty, and no device at all under the preferred name NONE.
    const Case cases[] = {
        {"no window property", [] { return quorbel::test::MakeRecordingDevice("NOWINDOW", {}, 4096, false)->journal; }},
        {"empty window value",
         [] {
             // Drops the current device so that GetInstance(true) builds a new one from the
             // factory named first in PreferredNames.
             z::RenderDevice::ReleaseInstance();
             z::RenderDevice::PreferredNames = {"EMPTYWINDOW"};
             EXPECT_NE(z::RenderDevice::GetInstance(true), nullptr);
             return emptyWindows->journal;
         }},
        {"no device",
         [] {
             z::RenderDevice::ReleaseInstance();
             z::RenderDevice::PreferredNames = {"NONE"};
             // No device means no context and so no log; the fresh, empty journal makes the
             // "~context" check below skip this case.
             return std::make_shared<quorbel::test::Journal>();
         }},
    };
    // Failed creations must leave the process-wide display count unchanged, which the check after
    // the loop confirms.
    const int count = z::Display::displayCount.load();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto journal = c.makeDevice();
        // Clearing first means back() reflects only what this creation attempt logged.
        journal->clear();
        EXPECT_EQ(app.CreateDisplay(100, 100), nullptr);
        // A failed creation returns nullptr and leaves the display list and the current display as
        // they were.
        EXPECT_EQ(app.GetDisplays(), std::vector<z::PdrDisplay*>{kept});
        EXPECT_EQ(z::Display::GetCurrent(), kept);
        if (!journal->empty())
        {
            // When a context was made but had no usable window, the last thing logged is its
            // destruction.
            EXPECT_EQ(journal->back(), "~context");
        }
    }
    EXPECT_EQ(z::Display::displayCount.load(), count);
    app.CloseDisplay(kept);
    app.DispatchPendingEvents();
}

// Writes down, at each buffer release, whether the released buffer's display's context was
// current, and when contexts die.
class CurrentAtReleaseDevice : public quorbel::test::RecordingRenderDevice
{
public:
    using RecordingRenderDevice::RecordingRenderDevice;
    // These three overrides only log, with Note recording whether the watched context was current
    // at that moment.
    void ReleaseVertexBuffer(z::VertexBuffer* buffer) override { Note("vertex buffer"); }
    void ReleaseIndexBuffer(z::IndexBuffer* buffer) override { Note("index buffer"); }
    void ReleaseVertexFormat(z::VertexFormat* format) override { Note("vertex format"); }
    void Note(const std::string& what)
    {
        // Compares the current context with the one the test set in watched, which is the closing
        // display's context.
        journal->push_back(what + (z::RenderContext::GetCurrent() == watched ? " (current)" : " (not current)"));
    }
    z::RenderContext* watched = nullptr;
};

class CurrentAtReleaseFactory : public z::FactoryBase<z::RenderDevice>
{
public:
    CurrentAtReleaseFactory() : z::FactoryBase<z::RenderDevice>("RELEASES", typeid(CurrentAtReleaseDevice)) {}
    z::RenderDevice* Create() override
    {
        auto* device = new CurrentAtReleaseDevice("RELEASES", {}, 4096, journal);
        // Contexts from this device get windows, so displays can be created on it.
        device->makeWindows = true;
        return device;
    }
    std::shared_ptr<quorbel::test::Journal> journal = std::make_shared<quorbel::test::Journal>();
};

TEST_F(PdrDisplayTest, ClosingReleasesTheGUIThroughItsOwnContextBeforeTheContextGoes)
{
    // Registers the RELEASES factory once per process; the name is then chosen through
    // PreferredNames.
    static CurrentAtReleaseFactory* factory = new CurrentAtReleaseFactory(); // factories live for the process
    z::RenderDevice::ReleaseInstance();
    z::RenderDevice::PreferredNames = {"RELEASES"};
    auto* releases = static_cast<CurrentAtReleaseDevice*>(z::RenderDevice::GetInstance(true));
    ASSERT_NE(releases, nullptr);
    z::PdrDisplay* closing = Make();
    z::PdrDisplay* other = Make();
    // Gives the closing display a GUI, whose vertex format and buffers then have to be released
    // when the display closes.
    closing->GetGUI();
    releases->watched = closing->GetRenderContext();
    // Another display's context is current, so the close has to switch to its own context for the
    // releases.
    z::RenderContext::SetCurrent(other->GetRenderContext()); // as after drawing the other display
    factory->journal->clear();
    app.CloseDisplay(closing);
    app.DispatchPendingEvents();
    // All three GUI resources are released while the closing display's own context is current, and
    // only after that is the context destroyed.
    EXPECT_EQ(*factory->journal, (quorbel::test::Journal{"vertex format (current)", "vertex buffer (current)",
                                                         "index buffer (current)", "~context"}));
    // After the close, the context that was current beforehand is current again.
    EXPECT_EQ(z::RenderContext::GetCurrent(), other->GetRenderContext());

    // Its own context current before: none after, rather than a dangling one.
    z::RenderContext::SetCurrent(other->GetRenderContext());
    app.CloseDisplay(other);
    app.DispatchPendingEvents();
    // When the closed display's own context was current, nothing is current afterwards.
    EXPECT_EQ(z::RenderContext::GetCurrent(), nullptr);
}

TEST_F(PdrDisplayTest, SizeLimitsGrowAndShrinkTheWindow)
{
    z::PdrDisplay* display = Make(300, 200);
    display->Show();
    // Clears the creation-time calls so only the two limit changes remain.
    calls.calls.clear();
    display->SetMinimumSize(400, 150);
    // The minimum width of 400 pushes the 300-wide window out; its height of 200 already meets the
    // minimum of 150 and stays.
    EXPECT_TRUE(PumpUntil([&] { return display->size.width == 400; }));
    EXPECT_EQ(WindowSize(display), std::make_pair(400, 200));
    display->SetMaximumSize(350, 180);
    EXPECT_TRUE(PumpUntil([&] { return display->size.width == 350; }));
    // The maximum of 350 by 180 shrinks both axes, from 400 to 350 and from 200 to 180.
    EXPECT_EQ(WindowSize(display), std::make_pair(350, 180));
    EXPECT_EQ(display->size.height, 180);
    // Setting a minimum keeps the default maximum of 20000, and setting a maximum keeps the
    // minimum already set.
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"SetWindowSizeLimits 400 150 20000 20000",
                                                     "SetWindowSizeLimits 400 150 350 180"}));
}

TEST_F(PdrDisplayTest, SetTitleWithTheSameTextMakesNoCall)
{
    z::PdrDisplay* display = Make();
    calls.calls.clear();
    // The title starts as the empty string from creation, so the first call changes it, the repeat
    // is skipped, and setting it back to empty makes a call again.
    display->SetTitle("Quorbel");
    display->SetTitle("Quorbel");
    display->SetTitle("");
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"SetWindowTitle 'Quorbel'", "SetWindowTitle ''"}));
}

TEST_F(PdrDisplayTest, FullscreenAndBackRestoresTheWindowedRectangle)
{
    z::PdrDisplay* display = Make(300, 200);
    display->Show();
    display->SetPosition(50, 60);
    // SetPosition takes effect through the X server, so the test waits until the position callback
    // has updated display->position.
    EXPECT_TRUE(PumpUntil([&] { return display->position.x == 50 && display->position.y == 60; }));

    display->SetFullscreen(true);
    EXPECT_TRUE(PumpUntil([&] { return display->size.width == 1280; }));
    EXPECT_EQ(display->size.height, 1024); // the private server's one screen
    EXPECT_TRUE(display->fullscreen);
    // The windowed rectangle is saved when entering fullscreen, and that is where leaving
    // fullscreen puts the window back.
    EXPECT_EQ(display->windowedPosition.x, 50);
    EXPECT_EQ(display->windowedPosition.y, 60);
    EXPECT_EQ(display->windowedSize.width, 300);
    display->SetFullscreen(true); // already: nothing happens

    display->SetFullscreen(false);
    // Size and position may arrive in separate events, so each is waited for on its own.
    EXPECT_TRUE(PumpUntil([&] { return display->size.width == 300; }));
    EXPECT_TRUE(PumpUntil([&] { return display->position.x == 50; }));
    EXPECT_EQ(WindowSize(display), std::make_pair(300, 200));
    EXPECT_EQ(WindowPosition(display), std::make_pair(50, 60));
    EXPECT_FALSE(display->fullscreen);
}

TEST_F(PdrDisplayTest, CursorShapesSetTheCursorAndItsVisibility)
{
    z::PdrDisplay* display = Make();
    GLFWwindow* window = display->GetWindow();
    struct Case
    {
        int shape;
        const char* call;
        int mode;
    };
    // Shape 0 sets the default cursor and hides it. The shapes in the table from 2 to 10 each set
    // a shape cursor. 42 and 1 fall back to the default cursor, with the cursor shown.
    const Case cases[] = {
        {0, "SetCursor default", GLFW_CURSOR_HIDDEN},  {2, "SetCursor shape", GLFW_CURSOR_NORMAL},
        {3, "SetCursor shape", GLFW_CURSOR_NORMAL},    {5, "SetCursor shape", GLFW_CURSOR_NORMAL},
        {7, "SetCursor shape", GLFW_CURSOR_NORMAL},    {8, "SetCursor shape", GLFW_CURSOR_NORMAL},
        {9, "SetCursor shape", GLFW_CURSOR_NORMAL},    {10, "SetCursor shape", GLFW_CURSOR_NORMAL},
        {42, "SetCursor default", GLFW_CURSOR_NORMAL}, {1, "SetCursor default", GLFW_CURSOR_NORMAL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shape);
        calls.calls.clear();
        display->PushCursor(c.shape);
        // Each push makes exactly one cursor call.
        EXPECT_EQ(calls.calls, std::vector<std::string>{c.call});
        EXPECT_EQ(glfwGetInputMode(window, GLFW_CURSOR), c.mode);
    }
    display->PushCursor(0);
    // After hiding through shape 0, ResetCursor sets the default cursor again and makes it
    // visible.
    display->ResetCursor();
    EXPECT_EQ(calls.calls.back(), "SetCursor default");
    EXPECT_EQ(glfwGetInputMode(window, GLFW_CURSOR), GLFW_CURSOR_NORMAL);
}

TEST_F(PdrDisplayTest, WindowCallbacksRaiseQueuedEvents)
{
    z::PdrDisplay* display = Make();
    GLFWwindow* window = display->GetWindow();
    Collector<bool> focus(display->focusEvent);
    Collector<z::VoidEventArg> closes(display->closeEvent);
    Collector<z::Display::ResizeEventData> resizes(display->resizeEvent);

    z::PdrDisplay::FocusCallback(window, GLFW_TRUE);
    display->PushCursor(9);
    // Losing focus empties the cursor stack that PushCursor filled.
    z::PdrDisplay::FocusCallback(window, GLFW_FALSE);
    EXPECT_TRUE(display->GetCursorStack().empty());
    z::PdrDisplay::CloseCallback(window);
    display->SetCloseEnabled(false);
    // With closing disabled, the second close callback raises no close event, so only one is
    // collected.
    z::PdrDisplay::CloseCallback(window);
    z::PdrDisplay::IconifyCallback(window, GLFW_TRUE);
    z::PdrDisplay::SizeCallback(window, 10, 10);
    z::PdrDisplay::PositionCallback(window, 7, 8);
    // Nothing reaches the collectors until the pending events are dispatched.
    EXPECT_TRUE(focus.items.empty()); // queued until the update step delivers them
    app.DispatchPendingEvents();
    EXPECT_EQ(focus.items, (std::vector<bool>{true, false}));
    EXPECT_EQ(closes.items.size(), 1u);
    ASSERT_EQ(resizes.items.size(), 1u);
    EXPECT_EQ(resizes.items[0].x, 7);
    // Only one resize event results. It carries the position 7 and the width 300, not the 10
    // passed to SizeCallback after iconifying.
    EXPECT_EQ(resizes.items[0].width, 300);
}

TEST_F(PdrDisplayTest, ResetRenderContextTakesTheNewWindowOver)
{
    z::PdrDisplay* first = Make();
    z::PdrDisplay* display = Make(300, 200);
    display->SetTitle("Log");
    display->SetMinimumSize(200, 100);
    // Set by hand, to show that the reset clears it.
    display->fullscreen = true;
    z::Display::SetCurrent(first);
    // Makes OTHER the current device, so the reset takes its new context from it.
    quorbel::test::MakeRecordingDevice("OTHER", {}, 4096, true);
    calls.calls.clear();
    // The new context comes from OTHER. The display keeps its size and becomes current even though
    // first was current. Its title and minimum size are applied again, swap interval 0 is set
    // because this is not the process's first display, and fullscreen is cleared.
    display->ResetRenderContext();
    // The old window is gone with its context; the new context's window is the display's.
    auto* context = static_cast<quorbel::test::RecordingRenderContext*>(display->GetRenderContext());
    EXPECT_EQ(context->device->name, "OTHER");
    EXPECT_EQ(display->GetWindow(), context->window);
    EXPECT_EQ(glfwGetWindowUserPointer(display->GetWindow()), display);
    EXPECT_EQ(WindowSize(display), std::make_pair(300, 200));
    EXPECT_EQ(z::Display::GetCurrent(), display);
    EXPECT_FALSE(display->fullscreen);
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"SetWindowTitle 'Log'", "SetWindowSizeLimits 200 100 20000 20000",
                                                     "SwapInterval 0"}));
}

// ---- Input through the callbacks ----

TEST_F(PdrDisplayTest, ClicksCountTwoWithinHalfASecondAndThreePixels)
{
    z::PdrDisplay* display = Make();
    GLFWwindow* window = display->GetWindow();
    Collector<Pointers> pointers(display->pointerEvent);
    // An empty key map, so no modifier key reads as held.
    calls.keys.emplace();
    struct Click
    {
        double time;
        double x;
        int count;
    };
    // Each click's press and release are 50 ms apart, so both memories see the same gaps.
    const Click clicks[] = {
        {10.0, 20.0, 1},                     // the first click of the process compares against itself
        {10.3, 22.0, 2},    {10.6, 22.0, 2}, // a third click within the bounds also counts 2
        {11.2, 22.0, 1},    {11.5, 25.0, 1}, // 0.6 s, then 3 pixels
        {11.5005, 25.0, 1},                  // less than a millisecond
    };
    for (const Click& click : clicks)
    {
        SCOPED_TRACE(click.time);
        pointers.items.clear();
        calls.cursor = {click.x, 30.0};
        calls.time = click.time;
        // The press reads calls.time and calls.cursor, so each click is placed at the time and x
        // given in the table.
        z::PdrDisplay::MouseButtonCallback(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        calls.time = click.time + 0.05;
        z::PdrDisplay::MouseButtonCallback(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
        app.DispatchPendingEvents();
        // One press and one release give two pointer events, each a vector of pointers.
        ASSERT_EQ(pointers.items.size(), 2u);
        const z::Pointer& down = pointers.items[0][0];
        const z::Pointer& up = pointers.items[1][0];
        EXPECT_EQ(down.state, z::PointerState::DOWN);
        EXPECT_EQ(up.state, z::PointerState::UP);
        EXPECT_EQ(down.clickCount, click.count);
        EXPECT_EQ(up.clickCount, click.count);
        EXPECT_EQ(down.id, 0);
        EXPECT_EQ(down.button, z::PointerButton::LEFT);
        EXPECT_FLOAT_EQ(down.x, static_cast<float>(click.x));
        EXPECT_FLOAT_EQ(down.y, 30.0f);
    }
}

TEST_F(PdrDisplayTest, DragMovesEveryHeldButtonLeftFirstWithTheStoredModifiers)
{
    z::PdrDisplay* display = Make();
    GLFWwindow* window = display->GetWindow();
    Collector<Pointers> pointers(display->pointerEvent);
    calls.cursor = {10.0, 10.0};
    // Right control is held for the first button press only; the map is cleared before the second.
    calls.keys = std::map<int, int>{{GLFW_KEY_RIGHT_CONTROL, GLFW_PRESS}};
    // A mouse press makes its display current, which the check after the first press shows.
    z::Display::SetCurrent(nullptr);

    // With no button held, motion only stores the cursor position; the six events checked below
    // come from button changes and drags.
    z::PdrDisplay::CursorPosCallback(window, 12.0, 11.0); // nothing held: position only
    z::PdrDisplay::MouseButtonCallback(window, GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
    EXPECT_EQ(z::Display::GetCurrent(), display);
    calls.keys->clear(); // motion does not read the keys again
    z::PdrDisplay::MouseButtonCallback(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    // Button 3 is neither left nor right and changes nothing: the pressed mask stays 5, the value
    // with left and right held.
    z::PdrDisplay::MouseButtonCallback(window, 3, GLFW_PRESS, 0); // a fourth button: ignored
    EXPECT_EQ(display->GetPressedButtons(), 5u);
    // With both buttons held, one move event carries two pointers, left first, and uses the
    // modifiers stored by the last button press (0), not the keys read again.
    z::PdrDisplay::CursorPosCallback(window, 40.5, 20.0);
    z::PdrDisplay::MouseButtonCallback(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    // Only right is still held, so this move carries a single right pointer.
    z::PdrDisplay::CursorPosCallback(window, 41.0, 21.0);
    z::PdrDisplay::MouseButtonCallback(window, GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE, 0);
    // Nothing is held now, so this motion only updates cursorPosition.
    z::PdrDisplay::CursorPosCallback(window, 50.0, 22.0);
    EXPECT_FLOAT_EQ(display->cursorPosition[0], 50.0f);
    app.DispatchPendingEvents();

    ASSERT_EQ(pointers.items.size(), 6u);
    EXPECT_EQ(pointers.items[0][0].button, z::PointerButton::RIGHT);
    // Right control read at the press yields modifiers 2.
    EXPECT_EQ(pointers.items[0][0].modifiers, 2);
    EXPECT_EQ(pointers.items[1][0].modifiers, 0);
    const Pointers& both = pointers.items[2];
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].button, z::PointerButton::LEFT);
    EXPECT_EQ(both[1].button, z::PointerButton::RIGHT);
    EXPECT_EQ(both[0].state, z::PointerState::MOVE);
    EXPECT_FLOAT_EQ(both[0].x, 40.5f);
    EXPECT_EQ(both[0].modifiers, 0);
    EXPECT_EQ(pointers.items[3][0].state, z::PointerState::UP);
    ASSERT_EQ(pointers.items[4].size(), 1u);
    EXPECT_EQ(pointers.items[4][0].button, z::PointerButton::RIGHT);
    EXPECT_EQ(pointers.items[5][0].state, z::PointerState::UP);
    EXPECT_EQ(display->GetPressedButtons(), 0u);
}

TEST_F(PdrDisplayTest, ScrollNotchArrivesAsATenthAtTheCursor)
{
    z::PdrDisplay* display = Make();
    Collector<z::Display::ScrollEventData> scrolls(display->scrollEvent);
    Collector<Pointers> pointers(display->pointerEvent);
    calls.cursor = {33.0, 44.0};
    // One vertical notch of 1.0 arrives as 0.1. The horizontal -2.0 below arrives as -0.2, placed
    // at the cursor that calls.cursor supplies.
    z::PdrDisplay::ScrollCallback(display->GetWindow(), 0.0, 1.0);
    z::PdrDisplay::ScrollCallback(display->GetWindow(), -2.0, 0.0);
    app.DispatchPendingEvents();
    ASSERT_EQ(scrolls.items.size(), 2u);
    EXPECT_FLOAT_EQ(scrolls.items[0].x, 33.0f);
    EXPECT_FLOAT_EQ(scrolls.items[0].y, 44.0f);
    EXPECT_FLOAT_EQ(scrolls.items[0].dx, 0.0f);
    EXPECT_FLOAT_EQ(scrolls.items[0].dy, 0.1f);
    EXPECT_FLOAT_EQ(scrolls.items[1].dx, -0.2f);
    // Scrolling raises scroll events only, never pointer events.
    EXPECT_TRUE(pointers.items.empty());
}

// Key events and shortcuts into one journal, to see their order of delivery. It leaves the
// display when it goes: events still pending then must not reach it.
class KeyJournal
{
public:
    explicit KeyJournal(z::PdrDisplay* display) : display(display)
    {
        display->keyEvent.AddHandler(z::EventHandler<KeyJournal, z::Display::KeyEventData>(this, &KeyJournal::OnKey));
        display->textEvent.AddHandler(z::EventHandler<KeyJournal, std::string>(this, &KeyJournal::OnText));
    }
    ~KeyJournal()
    {
        display->keyEvent.RemoveHandler(
            z::EventHandler<KeyJournal, z::Display::KeyEventData>(this, &KeyJournal::OnKey));
        display->textEvent.RemoveHandler(z::EventHandler<KeyJournal, std::string>(this, &KeyJournal::OnText));
        // Removes each shortcut it added, using an equal handler from Shortcut(), so the display
        // keeps no handler pointing to this object.
        for (const z::Shortcut& shortcut : shortcuts)
            display->RemoveShortcutHandler(shortcut, Shortcut());
    }
    KeyJournal(const KeyJournal&) = delete;
    KeyJournal& operator=(const KeyJournal&) = delete;

    void ListenFor(const z::Shortcut& shortcut)
    {
        display->AddShortcutHandler(shortcut, Shortcut());
        shortcuts.push_back(shortcut);
    }
    bool OnKey(const void*, const z::Display::KeyEventData& key)
    {
        lines.push_back("key " + std::to_string(key.key) + " " + std::to_string(key.action) + " " +
                        std::to_string(key.modifiers));
        return false;
    }
    bool OnText(const void*, const std::string& text)
    {
        lines.push_back("text " + text);
        return false;
    }
    bool OnShortcut(const void*, const z::Shortcut& shortcut)
    {
        lines.push_back("shortcut " + std::to_string(shortcut.GetValue()));
        return false;
    }
    std::vector<std::string> lines;

private:
    // Builds a fresh handler bound to this and OnShortcut each time; Add and Remove each build
    // their own, and removal relies on the two comparing equal.
    z::EventHandler<KeyJournal, z::Shortcut> Shortcut() { return {this, &KeyJournal::OnShortcut}; }

    z::PdrDisplay* display;
    std::vector<z::Shortcut> shortcuts;
};

TEST_F(PdrDisplayTest, ControlSGivesTheKeyThenTheShortcutAndNoText)
{
    z::PdrDisplay* display = Make();
    GLFWwindow* window = display->GetWindow();
    KeyJournal journal(display);
    const z::Shortcut save(true, false, false, GLFW_KEY_S);
    journal.ListenFor(save);
    calls.keys = std::map<int, int>{{GLFW_KEY_LEFT_CONTROL, GLFW_PRESS}};
    // 37 and 39 are non-zero scancodes; a key with scancode 0 is dropped, as the last key call
    // shows.
    z::PdrDisplay::KeyCallback(window, GLFW_KEY_LEFT_CONTROL, 37, GLFW_PRESS, GLFW_MOD_CONTROL);
    z::PdrDisplay::KeyCallback(window, GLFW_KEY_S, 39, GLFW_PRESS, GLFW_MOD_CONTROL);
    // A character typed with control held produces no text line.
    z::PdrDisplay::CharModsCallback(window, 's', GLFW_MOD_CONTROL);
    EXPECT_TRUE(journal.lines.empty()); // the shortcut too waits for the update step
    z::PdrDisplay::KeyCallback(window, GLFW_KEY_S, 39, GLFW_RELEASE, GLFW_MOD_CONTROL);
    calls.keys->clear();
    z::PdrDisplay::KeyCallback(window, GLFW_KEY_LEFT_CONTROL, 37, GLFW_RELEASE, 0);
    // GLFW_KEY_UNKNOWN and a zero scancode both produce no key event, and A is not recorded as
    // down.
    z::PdrDisplay::KeyCallback(window, GLFW_KEY_UNKNOWN, 200, GLFW_PRESS, 0); // no entry
    z::PdrDisplay::KeyCallback(window, GLFW_KEY_A, 0, GLFW_PRESS, 0);         // no scancode
    app.DispatchPendingEvents();
    // 341 and 83 are GLFW's codes for left control and S. Presses are reported with action 2 and
    // modifiers 2, the shortcut follows the S press, and the S release shows modifiers 0.
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"key 341 2 2", "key 83 2 2", "shortcut " + std::to_string(save.GetValue()),
                                        "key 83 0 0", "key 341 0 0"}));
    EXPECT_EQ(display->IsKeyDown(GLFW_KEY_A), 0);
}

// Writes what the GUI root hands it into a journal shared with the shortcut handler.
class InputView : public z::GUIView
{
public:
    explicit InputView(std::vector<std::string>& journal) : journal(journal)
    {
        // The frame covers the whole 300 by 200 display, so the press at 20,20 lands on this view.
        frame = z::Rectangle<float>(0, 0, 300, 200);
        for (z::GUIViewFlag::Type flag :
             {z::GUIViewFlag::POINTER, z::GUIViewFlag::SCROLL, z::GUIViewFlag::FOCUSABLE, z::GUIViewFlag::TEXT_INPUT})
            SetFlag(flag, true);
    }

    bool OnKey(const z::Display::KeyEventData& key) override
    {
        // Logs only key events whose action is 2, the value the display reports for a press, so
        // releases leave no line.
        if (key.action == 2)
            journal.push_back("key " + std::to_string(key.key));
        return true;
    }
    void OnTextInput(const std::string& text) override { journal.push_back("text " + text); }
    void OnPointerDown(int, float, float, int) override { journal.push_back("down"); }
    void OnPointerUp(int, float, float, int) override { journal.push_back("up"); }
    void OnScroll(float, float, float, float) override { journal.push_back("scroll"); }
    bool OnShortcut(const void*, const z::Shortcut&)
    {
        journal.push_back("select all");
        return true;
    }

private:
    std::vector<std::string>& journal;
};

// However much input lands in one poll, the views get it in the order the user made it: keys,
// text, a shortcut between them, pointers and scrolling, never grouped by kind.
TEST_F(PdrDisplayTest, InputOfOneFrameReachesTheViewsInTheOrderItWasMade)
{
    z::PdrDisplay* display = Make();
    GLFWwindow* window = display->GetWindow();
    std::vector<std::string> journal;
    Poco::AutoPtr<InputView> view(new InputView(journal));
    z::GUI* gui = display->GetGUI();
    gui->AddView(view);
    gui->SetFocus(view);
    const z::Shortcut selectAll(true, false, false, GLFW_KEY_A);
    // The same handler object is used to add and to remove, so the removal at the end matches.
    const z::EventHandler<InputView, z::Shortcut> onShortcut(view, &InputView::OnShortcut);
    display->AddShortcutHandler(selectAll, onShortcut);
    calls.keys.emplace();
    calls.cursor = {20.0, 20.0};
    // The non-zero scancode 30 keeps these keys from being dropped.
    const auto type = [&](int key, unsigned codepoint) {
        z::PdrDisplay::KeyCallback(window, key, 30, GLFW_PRESS, 0);
        z::PdrDisplay::CharModsCallback(window, codepoint, 0);
        z::PdrDisplay::KeyCallback(window, key, 30, GLFW_RELEASE, 0);
    };

    type(GLFW_KEY_A, 'a');
    type(GLFW_KEY_B, 'b');
    z::PdrDisplay::KeyCallback(window, GLFW_KEY_HOME, 110, GLFW_PRESS, 0);
    type(GLFW_KEY_X, 'X');
    (*calls.keys)[GLFW_KEY_LEFT_CONTROL] = GLFW_PRESS;
    z::PdrDisplay::KeyCallback(window, GLFW_KEY_A, 38, GLFW_PRESS, GLFW_MOD_CONTROL);
    calls.keys->clear();
    z::PdrDisplay::MouseButtonCallback(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    type(GLFW_KEY_C, 'c');
    z::PdrDisplay::ScrollCallback(window, 0.0, 1.0);
    z::PdrDisplay::MouseButtonCallback(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    z::PdrDisplay::KeyCallback(window, GLFW_KEY_BACKSPACE, 22, GLFW_PRESS, 0);
    z::PdrDisplay::CharModsCallback(window, 'd', 0);
    // Every callback was queued, so the view has seen nothing yet.
    EXPECT_TRUE(journal.empty());
    app.DispatchPendingEvents();
    // Everything arrives in the order it was made: 268 is Home and 88 is X, the shortcut follows
    // its key event, the press "down" comes before the typed c, and the scroll comes before "up".
    EXPECT_EQ(journal, (std::vector<std::string>{"key 65", "text a", "key 66", "text b", "key 268", "key 88", "text X",
                                                 "key 65", "select all", "down", "key 67", "text c", "scroll", "up",
                                                 "key 259", "text d"}));
    // The display still holds the handler, which points at the view, so it is removed before the
    // view goes.
    display->RemoveShortcutHandler(selectAll, onShortcut);
}

TEST_F(PdrDisplayTest, KeypadNavigatesWithoutNumLock)
{
    z::PdrDisplay* display = Make();
    GLFWwindow* window = display->GetWindow();
    KeyJournal journal(display);
    calls.keys.emplace();
    struct Case
    {
        int key;
        int mods;
        int reported;
    };
    // Without Num Lock, KP_4 gives Left, KP_DECIMAL gives Delete, and KP_9 gives Page Up; Caps
    // Lock does not count as Num Lock. KP_5 and KP_0 keep their own codes with or without Num
    // Lock.
    const Case cases[] = {
        {GLFW_KEY_KP_4, 0, GLFW_KEY_LEFT},
        {GLFW_KEY_KP_4, GLFW_MOD_NUM_LOCK, GLFW_KEY_KP_4},
        {GLFW_KEY_KP_DECIMAL, 0, GLFW_KEY_DELETE},
        {GLFW_KEY_KP_9, GLFW_MOD_CAPS_LOCK, GLFW_KEY_PAGE_UP},
        {GLFW_KEY_KP_5, 0, GLFW_KEY_KP_5},
        {GLFW_KEY_KP_0, 0, GLFW_KEY_KP_0},
        {GLFW_KEY_KP_0, GLFW_MOD_NUM_LOCK, GLFW_KEY_KP_0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        journal.lines.clear();
        z::PdrDisplay::KeyCallback(window, c.key, 80, GLFW_PRESS, c.mods);
        // While held, the remapped key and not the keypad key reads as down, with the value 2.
        EXPECT_EQ(display->IsKeyDown(c.reported), 2);
        z::PdrDisplay::KeyCallback(window, c.key, 80, GLFW_RELEASE, c.mods);
        app.DispatchPendingEvents();
        EXPECT_EQ(journal.lines, (std::vector<std::string>{"key " + std::to_string(c.reported) + " 2 0",
                                                           "key " + std::to_string(c.reported) + " 0 0"}));
    }
}

TEST_F(PdrDisplayTest, CharactersBecomeUTF8TextUnlessControlIsHeld)
{
    z::PdrDisplay* display = Make();
    GLFWwindow* window = display->GetWindow();
    KeyJournal journal(display);
    calls.keys.emplace();
    // Each code point becomes its UTF-8 bytes. Alt, Shift and Super leave the text in place, while
    // Control, even together with Alt, suppresses it.
    z::PdrDisplay::CharModsCallback(window, 0xE9, 0);           // é
    z::PdrDisplay::CharModsCallback(window, 'e', GLFW_MOD_ALT); // Alt does not suppress text
    z::PdrDisplay::CharModsCallback(window, 0x1F600, GLFW_MOD_SHIFT);
    z::PdrDisplay::CharModsCallback(window, 0x65E5, GLFW_MOD_SUPER);
    z::PdrDisplay::CharModsCallback(window, 'c', GLFW_MOD_CONTROL | GLFW_MOD_ALT);
    // 0xD800 is a UTF-16 surrogate, not a character, so it yields no text line.
    z::PdrDisplay::CharModsCallback(window, 0xD800, 0); // a lone surrogate is no text
    app.DispatchPendingEvents();
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"text \xC3\xA9", "text e", "text \xF0\x9F\x98\x80", "text \xE6\x97\xA5"}));
}

TEST_F(PdrDisplayTest, DropRunsItsHandlersAtOnceBeforeQueuedEvents)
{
    z::PdrDisplay* display = Make();
    GLFWwindow* window = display->GetWindow();
    Collector<Pointers> pointers(display->pointerEvent);
    std::vector<std::vector<std::string>> drops;
    // The handler overwrites this starting value with the number of pointer events the collector
    // had when the drop was delivered.
    std::size_t pointersSeenAtDrop = 99;
    struct DropProbe
    {
        std::function<void(const std::vector<std::string>&)> on;
        bool On(const void*, const std::vector<std::string>& paths)
        {
            on(paths);
            return false;
        }
    } probe{[&](const std::vector<std::string>& paths) {
        drops.push_back(paths);
        pointersSeenAtDrop = pointers.items.size();
    }};
    display->dropEvent.AddHandler(z::EventHandler<DropProbe, std::vector<std::string>>(&probe, &DropProbe::On));
    calls.keys.emplace();
    calls.cursor = {1.0, 1.0};
    // The press is queued before the drop arrives.
    z::PdrDisplay::MouseButtonCallback(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    const char* paths[] = {"/tmp/b.qrb", "/tmp/a.qrb", "/tmp/ü.qrb"};
    // Runs the drop handlers inside the callback, so at that moment the earlier press has not
    // reached the collector.
    z::PdrDisplay::DropCallback(window, 3, paths);
    ASSERT_EQ(drops.size(), 1u);
    // The paths keep the given order, unsorted, with non-ASCII bytes unchanged.
    EXPECT_EQ(drops[0], (std::vector<std::string>{"/tmp/b.qrb", "/tmp/a.qrb", "/tmp/ü.qrb"}));
    EXPECT_EQ(pointersSeenAtDrop, 0u);
    app.DispatchPendingEvents();
    EXPECT_EQ(pointers.items.size(), 1u);
    // The probe lives on the stack, so its handler is removed before the test returns.
    display->dropEvent.RemoveHandler(z::EventHandler<DropProbe, std::vector<std::string>>(&probe, &DropProbe::On));
}

TEST_F(PdrDisplayTest, TouchesReportTheirIdAndADoubleTapWithinFifteenPixels)
{
    z::PdrDisplay* first = Make();
    z::PdrDisplay* display = Make();
    GLFWwindow* window = display->GetWindow();
    Collector<Pointers> pointers(display->pointerEvent);
    calls.keys = std::map<int, int>{{GLFW_KEY_LEFT_SHIFT, GLFW_PRESS}};
    // Unlike a mouse press, touches leave the current display alone, which the last check
    // confirms.
    z::Display::SetCurrent(first);
    calls.time = 5.0;
    // Actions 1, 3 and 0 become the states DOWN, MOVE and UP (1, 2 and 3), each pointer keeping
    // its touch id as its id.
    z::PdrDisplay::TouchCallback(window, 7, 1, 100.0, 100.0);
    z::PdrDisplay::TouchCallback(window, 7, 3, 104.0, 100.0);
    z::PdrDisplay::TouchCallback(window, 7, 0, 104.0, 100.0);
    calls.time = 5.3;
    z::PdrDisplay::TouchCallback(window, 8, 1, 114.0, 100.0);
    // Only the release of touch 8 counts 2: it is 10 pixels and 0.3 s from the release of touch 7.
    // Its press still counts 1.
    z::PdrDisplay::TouchCallback(window, 8, 0, 114.0, 100.0); // 10 pixels, 0.3 s: a double tap
    calls.time = 5.6;
    // 16 pixels from touch 8's release is beyond the 15-pixel bound, so this release counts 1.
    z::PdrDisplay::TouchCallback(window, 9, 0, 130.0, 100.0); // 16 pixels
    z::PdrDisplay::TouchCallback(window, 9, 2, 130.0, 100.0); // no state for that action
    app.DispatchPendingEvents();

    std::vector<std::string> seen;
    for (const Pointers& vector : pointers.items)
    {
        ASSERT_EQ(vector.size(), 1u);
        const z::Pointer& p = vector[0];
        seen.push_back(std::to_string(p.id) + " " + std::to_string(p.state) + " " + std::to_string(p.clickCount) + " " +
                       std::to_string(p.modifiers) + " " + std::to_string(p.button));
    }
    // Every touch carries modifiers 1, from the left shift in calls.keys, and button 0.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"7 1 1 1 0", "7 2 1 1 0", "7 3 1 1 0", "8 1 1 1 0", "8 3 2 1 0", "9 3 1 1 0"}));
    // Touches do not change the pressed-button mask.
    EXPECT_EQ(display->GetPressedButtons(), 0u);
    EXPECT_EQ(z::Display::GetCurrent(), first);
}

}

// ---- Input through the X server ----

// From GLFW's native interface, whose X11 header clashes with the test framework's names.
extern "C" unsigned long glfwGetX11Window(GLFWwindow* window);

namespace
{

// A shown display with the X input focus, driven by xdotool while the update step runs, so
// that the callbacks see the tool's pauses as they happen.
class PdrDisplayXInputTest : public PdrDisplayTest
{
protected:
    // Each test gets a shown 300 by 200 display that already has the input focus, so xdotool's
    // input reaches it.
    void SetUp() override
    {
        PdrDisplayTest::SetUp();
        display = Make(300, 200);
        display->Show();
        windowID = std::to_string(glfwGetX11Window(display->GetWindow()));
        // No window manager: the focus is given by hand.
        ASSERT_EQ(quorbel::test::RunTool("xdotool", {"windowfocus", "--sync", windowID}).status, 0);
        // Waits until the focus callback has reached the display; without it, keys could be sent
        // before the window has focus.
        ASSERT_TRUE(PumpUntil([&] { return display->focused; }));
    }

    // Runs xdotool with the arguments while the update step runs, until it has ended and the
    // condition holds (or five seconds have passed).
    bool Drive(const std::vector<std::string>& arguments, const std::function<bool()>& done)
    {
        // Launched without waiting, so the update step can run while the tool pauses between its
        // actions.
        Poco::ProcessHandle tool = Poco::Process::launch("/usr/bin/xdotool", arguments);
        int status = -1;
        // tryWait returns -1 while the tool still runs, so the loop pumps until it exits and keeps
        // its exit status.
        const bool finished = PumpUntil([&] { return (status = tool.tryWait()) != -1; });
        if (!finished)
            status = tool.wait();
        EXPECT_EQ(status, 0);
        // Succeeds only if the tool ended in time and the condition then held within another five
        // seconds.
        return finished && PumpUntil(done);
    }

    std::vector<std::string> InWindow(int x, int y)
    {
        // Moves the pointer relative to the display's window rather than to the screen.
        return {"mousemove", "--window", windowID, std::to_string(x), std::to_string(y)};
    }

    z::PdrDisplay* display = nullptr;
    std::string windowID;
};

// Concatenates several xdotool argument lists into one command line, so a single run does all the
// steps.
std::vector<std::string> Join(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(PdrDisplayXInputTest, ClicksPausedByThreeAndSixTenthsOfASecondCountTwoThenOne)
{
    Collector<Pointers> pointers(display->pointerEvent);
    ASSERT_TRUE(
        Drive(Join({InWindow(40, 50), {"click", "1", "sleep", "0.3", "click", "1", "sleep", "0.6", "click", "1"}}),
              [&] { return pointers.items.size() >= 6; }));
    std::vector<std::string> seen;
    for (const Pointers& vector : pointers.items)
    {
        ASSERT_EQ(vector.size(), 1u);
        seen.push_back(std::to_string(vector[0].state) + " " + std::to_string(vector[0].clickCount));
        EXPECT_FLOAT_EQ(vector[0].x, 40.0f);
        EXPECT_FLOAT_EQ(vector[0].y, 50.0f);
        EXPECT_EQ(vector[0].button, z::PointerButton::LEFT);
    }
    // The click after the 0.3 s pause counts 2, while the one after 0.6 s falls back to 1.
    EXPECT_EQ(seen, (std::vector<std::string>{"1 1", "3 1", "1 2", "3 2", "1 1", "3 1"}));
}

TEST_F(PdrDisplayXInputTest, DragMovesWithTheButtonHeld)
{
    Collector<Pointers> pointers(display->pointerEvent);
    // xdotool's button 3 is the right button. The test waits until the last event is its release.
    ASSERT_TRUE(Drive(Join({InWindow(40, 50), {"mousedown", "3"}, InWindow(80, 90), {"mouseup", "3"}}), [&] {
        return !pointers.items.empty() && pointers.items.back()[0].state == z::PointerState::UP;
    }));
    ASSERT_GE(pointers.items.size(), 3u);
    EXPECT_EQ(pointers.items.front()[0].state, z::PointerState::DOWN);
    EXPECT_EQ(pointers.items.front()[0].button, z::PointerButton::RIGHT);
    // The event before the release is a move carrying the right pointer at the target 80,90.
    const z::Pointer& lastMove = pointers.items[pointers.items.size() - 2][0];
    EXPECT_EQ(lastMove.state, z::PointerState::MOVE);
    EXPECT_EQ(lastMove.button, z::PointerButton::RIGHT);
    EXPECT_FLOAT_EQ(lastMove.x, 80.0f);
    EXPECT_FLOAT_EQ(lastMove.y, 90.0f);
    EXPECT_FLOAT_EQ(pointers.items.back()[0].x, 80.0f);
    EXPECT_EQ(display->GetPressedButtons(), 0u);
}

TEST_F(PdrDisplayXInputTest, ScrollNotchGivesATenth)
{
    Collector<z::Display::ScrollEventData> scrolls(display->scrollEvent);
    // X button 4 is one scroll notch up, which arrives as a tenth.
    ASSERT_TRUE(Drive(Join({InWindow(40, 50), {"click", "4"}}), [&] { return !scrolls.items.empty(); }));
    EXPECT_FLOAT_EQ(scrolls.items[0].dy, 0.1f);
    EXPECT_FLOAT_EQ(scrolls.items[0].dx, 0.0f);
    EXPECT_FLOAT_EQ(scrolls.items[0].x, 40.0f);
}

TEST_F(PdrDisplayXInputTest, ControlSGivesTheKeyThenTheShortcutAndNoText)
{
    KeyJournal journal(display);
    const z::Shortcut save(true, false, false, GLFW_KEY_S);
    journal.ListenFor(save);
    const std::string shortcutLine = "shortcut " + std::to_string(save.GetValue());
    ASSERT_TRUE(Drive({"key", "ctrl+s"}, [&] {
        // Waits until the shortcut has arrived and left control is no longer down, so the key's
        // release is in the journal too.
        return std::find(journal.lines.begin(), journal.lines.end(), shortcutLine) != journal.lines.end() &&
               display->IsKeyDown(GLFW_KEY_LEFT_CONTROL) == 0;
    }));
    const auto s = std::find(journal.lines.begin(), journal.lines.end(), std::string("key 83 2 2"));
    ASSERT_NE(s, journal.lines.end());
    // The S press comes before the shortcut.
    EXPECT_LT(s - journal.lines.begin(),
              std::find(journal.lines.begin(), journal.lines.end(), shortcutLine) - journal.lines.begin());
    for (const std::string& line : journal.lines)
        EXPECT_NE(line.rfind("text", 0), 0u) << line;
}

TEST_F(PdrDisplayXInputTest, KeypadFourIsLeftWithoutNumLockAndItselfWithIt)
{
    KeyJournal journal(display);
    auto pressed = [&](int key) {
        return std::find(journal.lines.begin(), journal.lines.end(), "key " + std::to_string(key) + " 0 0") !=
               journal.lines.end();
    };
    // KP_Left names the keypad 4 key at its level without Num Lock; asked for KP_4, xdotool
    // would hold Num Lock itself.
    ASSERT_TRUE(Drive({"key", "KP_Left"}, [&] { return pressed(GLFW_KEY_LEFT); }))
        << ::testing::PrintToString(journal.lines);
    EXPECT_FALSE(pressed(GLFW_KEY_KP_4));
    journal.lines.clear();
    // Num Lock is toggled on around the press and off again afterwards, so the layout state is
    // left as it was.
    ASSERT_TRUE(Drive({"key", "Num_Lock", "key", "KP_Left", "key", "Num_Lock"}, [&] { return pressed(GLFW_KEY_KP_4); }))
        << ::testing::PrintToString(journal.lines);
    EXPECT_FALSE(pressed(GLFW_KEY_LEFT));
}

// xdotool types a character missing from the layout by remapping a spare key for a moment; the
// client may read the remapping back before it looks the key up and see nothing. A layout with
// the character on a key of its own makes the test deterministic.
class KeyboardLayoutGuard
{
public:
    explicit KeyboardLayoutGuard(const std::string& layout)
    {
        // Records whether the layout switch succeeded; the test asserts on ok.
        ok = quorbel::test::RunTool("setxkbmap", {layout}).status == 0;
    }
    // Restores the us layout whether or not the switch succeeded.
    ~KeyboardLayoutGuard() { quorbel::test::RunTool("setxkbmap", {"us"}); }
    KeyboardLayoutGuard(const KeyboardLayoutGuard&) = delete;
    KeyboardLayoutGuard& operator=(const KeyboardLayoutGuard&) = delete;

    bool ok = false;
};

TEST_F(PdrDisplayXInputTest, TypedCharacterArrivesAsText)
{
    KeyboardLayoutGuard french("fr");
    ASSERT_TRUE(french.ok);
    // Lets the display take in the layout change before typing starts.
    Pump();
    KeyJournal journal(display);
    // Expects the typed UTF-8 bytes back as one text line.
    ASSERT_TRUE(Drive({"type", "\xC3\xA9"}, [&] {
        return std::find(journal.lines.begin(), journal.lines.end(), "text \xC3\xA9") != journal.lines.end();
    })) << ::testing::PrintToString(journal.lines);
}

}
