/*
 * Tests the adapters that turn one gamepad slot of the process-wide back end into connect,
 * disconnect and input events. Every test drives the same shared fake joysticks, installed once
 * before the back end exists. Each frame the back end polls the fakes first, and then each adapter
 * compares against the values it stored. GamePadRecorder turns every event into a text line, with
 * the value read back from the adapter inside the handler. Take then yields the lines since the
 * previous check, in firing order.
 */
#include "z_GamePadEventAdapter.h"
#include "z_GamePadRawEventAdapter.h"
#include "z_GamePad_GLFW.h"
#include "GamePadFakeJoysticks.h"
#include "GamePadTestApp.h"
#include "LogCapture.h"

#include <Poco/Exception.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using quorbel::test::GamePadFakeJoysticks;

// The joysticks behind the process's one back end; installed before anything creates it.
GamePadFakeJoysticks& FakeJoysticks()
{
    static GamePadFakeJoysticks fake;
    // The lambda runs only on the first call, so the fake is installed exactly once and later
    // calls just return it. The fixture's member initialiser calls this before SetUp calls
    // GetInstance, so the back end is always created over the fake.
    static const bool installed = [] {
        z::PdrGamePads::SetInstanceJoysticks(&fake);
        return true;
    }();
    (void)installed;
    return fake;
}

std::string Format(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

// Writes every event of one adapter as a line, with the value the handler could read.
class GamePadRecorder
{
public:
    explicit GamePadRecorder(z::GamePadEventAdapter& adapter) : adapter(adapter)
    {
        adapter.connectedEvent.AddHandler(
            z::EventHandler<GamePadRecorder, z::VoidEventArg>(this, &GamePadRecorder::OnConnected));
        adapter.disconnectedEvent.AddHandler(
            z::EventHandler<GamePadRecorder, z::VoidEventArg>(this, &GamePadRecorder::OnDisconnected));
        adapter.inputEvent.AddHandler(
            z::EventHandler<GamePadRecorder, z::GamePadInput::Type>(this, &GamePadRecorder::OnInput));
    }

    // Delegates to the plain constructor so the three common events are recorded too, then adds
    // the two raw events. raw stays null for plain adapters, whose raw handlers are never
    // registered.
    GamePadRecorder(z::GamePadRawEventAdapter& adapter) : GamePadRecorder(static_cast<z::GamePadEventAdapter&>(adapter))
    {
        raw = &adapter;
        adapter.rawAxisEvent.AddHandler(
            z::EventHandler<GamePadRecorder, unsigned long>(this, &GamePadRecorder::OnRawAxis));
        adapter.rawButtonEvent.AddHandler(
            z::EventHandler<GamePadRecorder, unsigned long>(this, &GamePadRecorder::OnRawButton));
    }

    bool OnConnected(const void* sender, const z::VoidEventArg&)
    {
        EXPECT_EQ(sender, &adapter);
        lines.push_back("connected " + adapter.GetName());
        return false;
    }

    bool OnDisconnected(const void* sender, const z::VoidEventArg&)
    {
        EXPECT_EQ(sender, &adapter);
        lines.push_back("disconnected");
        return false;
    }

    bool OnInput(const void* sender, const z::GamePadInput::Type& input)
    {
        EXPECT_EQ(sender, &adapter);
        // The value is read back through the adapter while the handler runs, which shows that the
        // stored value is already updated when the event fires.
        lines.push_back(std::string(z::GamePadInput::GetName(input)) + "=" + Format(adapter.GetValue(input)));
        return false;
    }

    bool OnRawAxis(const void* sender, const unsigned long& index)
    {
        EXPECT_EQ(sender, &adapter);
        // The event carries the index as unsigned long, but the raw getters take int.
        lines.push_back("axis " + std::to_string(index) + "=" + Format(raw->GetRawAxis(static_cast<int>(index))));
        return false;
    }

    bool OnRawButton(const void* sender, const unsigned long& index)
    {
        EXPECT_EQ(sender, &adapter);
        lines.push_back("button " + std::to_string(index) + "=" +
                        std::to_string(raw->GetRawButton(static_cast<int>(index))));
        return false;
    }

    // What came since the last call.
    std::vector<std::string> Take()
    {
        // Swapping leaves lines empty, so each check sees only what fired since the previous Take.
        std::vector<std::string> taken;
        taken.swap(lines);
        return taken;
    }

private:
    z::GamePadEventAdapter& adapter;
    z::GamePadRawEventAdapter* raw = nullptr;
    std::vector<std::string> lines;
};

using Lines = std::vector<std::string>;

class GamePadEventAdapterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Called before the back end is fetched. Its Update drives the same back end and adapters
        // in the last test.
        quorbel::test::GamePadTestApp();
        FakeJoysticks().Clear();
        pads = z::PdrGamePads::GetInstance();
        // Empty every slot a previous test left behind.
        pads->Update(0.0);
    }

    // One frame of the update step: the back end polls, then the adapters compare.
    template <class... Adapters>
    void Frame(Adapters&... adapters)
    {
        // Polling first lets the adapters compare against this frame's values. The fold then
        // updates each adapter in argument order.
        pads->Update(0.0);
        (adapters.Update(0.0), ...);
    }

    GamePadFakeJoysticks& fake = FakeJoysticks();
    z::PdrGamePads* pads = nullptr;
};

// Inputs fire in GamePadInput order (STICK_LEFT_Y 1, BUTTON_A 10, BUTTON_HOME 20), not in GLFW
// element order. Before its first Update the adapter already reads the name through the back end,
// but it reports not connected and value 0.
TEST_F(GamePadEventAdapterTest, PadPresentAtCreationConnectsOnFirstUpdateThenFiresNonZeroInputsInOrder)
{
    fake[1].present = true;
    fake[1].name = "Pad One";
    fake[1].guid = "guid-one";
    fake[1].state.buttons[GLFW_GAMEPAD_BUTTON_GUIDE] = GLFW_PRESS;
    fake[1].state.buttons[GLFW_GAMEPAD_BUTTON_A] = GLFW_PRESS;
    fake[1].state.axes[GLFW_GAMEPAD_AXIS_LEFT_Y] = -0.5f;
    pads->Update(0.0);

    z::GamePadEventAdapter adapter(1);
    GamePadRecorder recorder(adapter);
    EXPECT_FALSE(adapter.IsConnected());
    EXPECT_EQ(adapter.GetGamePad(), pads->GetGamePad(1));
    EXPECT_EQ(adapter.GetName(), "Pad One");
    EXPECT_EQ(adapter.GetValue(z::GamePadInput::BUTTON_A), 0.0f);

    Frame(adapter);
    EXPECT_TRUE(adapter.IsConnected());
    EXPECT_EQ(adapter.GetGUID(), "guid-one");
    EXPECT_EQ(recorder.Take(), (Lines{"connected Pad One", "STICK_LEFT_Y=-0.5", "BUTTON_A=1", "BUTTON_HOME=1"}));
    // Nothing changed since the last frame, so nothing fires.
    Frame(adapter);
    EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(GamePadEventAdapterTest, DisconnectKeepsTheLastStateAndReconnectFiresOnlyWhatChanged)
{
    z::GamePadEventAdapter adapter(0);
    GamePadRecorder recorder(adapter);
    // An absent pad gives no events at all, not even a disconnect.
    Frame(adapter);
    EXPECT_TRUE(recorder.Take().empty());

    fake[0].present = true;
    fake[0].name = "First";
    fake[0].guid = "guid-first";
    fake[0].state.buttons[GLFW_GAMEPAD_BUTTON_X] = GLFW_PRESS;
    fake[0].state.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = 0.75f;
    Frame(adapter);
    EXPECT_EQ(recorder.Take(), (Lines{"connected First", "TRIGGER_LEFT=0.75", "BUTTON_X=1"}));

    // Only the disconnect fires; the values and texts from before stay readable.
    fake[0].present = false;
    Frame(adapter);
    EXPECT_EQ(recorder.Take(), (Lines{"disconnected"}));
    EXPECT_FALSE(adapter.IsConnected());
    EXPECT_EQ(adapter.GetValue(z::GamePadInput::BUTTON_X), 1.0f);
    EXPECT_EQ(adapter.GetName(), "First");
    EXPECT_EQ(adapter.GetGUID(), "guid-first");
    // Staying absent fires nothing further.
    Frame(adapter);
    EXPECT_TRUE(recorder.Take().empty());

    // Button released while away, trigger unchanged: one input event, for the button.
    fake[0].present = true;
    fake[0].name = "Second";
    fake[0].state.buttons[GLFW_GAMEPAD_BUTTON_X] = GLFW_RELEASE;
    // The trigger is still 0.75 against the stored 0.75, so it stays silent. X compares 1 to 0 and
    // fires, while the new name arrives with the connect.
    Frame(adapter);
    EXPECT_EQ(recorder.Take(), (Lines{"connected Second", "BUTTON_X=0"}));
}

TEST_F(GamePadEventAdapterTest, EverySmallestDriftFiresAndDisabledEventsStillStore)
{
    fake[2].present = true;
    fake[2].state.axes[GLFW_GAMEPAD_AXIS_RIGHT_X] = 0.25f;
    z::GamePadEventAdapter adapter(2);
    GamePadRecorder recorder(adapter);
    Frame(adapter);
    recorder.Take();

    float value = 0.25f;
    for (int frame = 0; frame < 3; ++frame)
    {
        // Steps by the smallest representable float each frame. Every step fires, so there is no
        // threshold below which a change is ignored.
        value = std::nextafter(value, 1.0f);
        fake[2].state.axes[GLFW_GAMEPAD_AXIS_RIGHT_X] = value;
        Frame(adapter);
        EXPECT_EQ(recorder.Take().size(), 1u);
        EXPECT_EQ(adapter.GetValue(z::GamePadInput::STICK_RIGHT_X), value);
    }

    // With the event disabled the value is still stored. Re-enabling replays nothing, because the
    // next frame compares -1 to -1.
    adapter.inputEvent.SetEnabled(false);
    fake[2].state.axes[GLFW_GAMEPAD_AXIS_RIGHT_X] = -1.0f;
    Frame(adapter);
    EXPECT_TRUE(recorder.Take().empty());
    EXPECT_EQ(adapter.GetValue(z::GamePadInput::STICK_RIGHT_X), -1.0f);
    adapter.inputEvent.SetEnabled(true);
    Frame(adapter);
    EXPECT_TRUE(recorder.Take().empty());
    // 21 equals GamePadInput::COUNT. GetValue yields 0 for it rather than reading past the table.
    EXPECT_EQ(adapter.GetValue(static_cast<z::GamePadInput::Type>(21)), 0.0f);
}

TEST_F(GamePadEventAdapterTest, JoystickWithoutMappingConnectsWithoutInputs)
{
    fake[3].present = true;
    fake[3].gamepad = false;
    fake[3].state.buttons[GLFW_GAMEPAD_BUTTON_A] = GLFW_PRESS;
    z::GamePadEventAdapter adapter(3);
    GamePadRecorder recorder(adapter);
    // The pressed A is not reported, because a joystick without a mapping yields only its connect.
    // "Fake Pad" is the fake's default name.
    Frame(adapter);
    EXPECT_EQ(recorder.Take(), (Lines{"connected Fake Pad"}));
    EXPECT_FALSE(adapter.GetGamePad()->hasMapping);
}

TEST_F(GamePadEventAdapterTest, SlotOutsideZeroToThreeIsRefused)
{
    // Slot numbers are checked in the constructors of both adapters: 4 and -1 both throw.
    EXPECT_THROW(z::GamePadEventAdapter(4), Poco::InvalidArgumentException);
    EXPECT_THROW(z::GamePadRawEventAdapter(-1), Poco::InvalidArgumentException);
}

TEST_F(GamePadEventAdapterTest, RawValuesStartAFrameAfterTheConnectAndFireOnceWhenNotZero)
{
    fake[1].present = true;
    fake[1].axes = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f};
    fake[1].buttons = {0, 1, 0};
    z::GamePadRawEventAdapter adapter(1);
    GamePadRecorder recorder(adapter);

    // The raw arrays are read only from the frame after the connect, so the counts are still 0
    // here.
    Frame(adapter);
    EXPECT_EQ(recorder.Take(), (Lines{"connected Fake Pad"}));
    EXPECT_EQ(adapter.GetRawAxisCount(), 0);

    // Each non-zero value fires once against the implicit zeroes, with axes before buttons and
    // each group in index order.
    Frame(adapter);
    EXPECT_EQ(recorder.Take(), (Lines{"axis 5=-1", "button 1=1"}));
    EXPECT_EQ(adapter.GetRawAxisCount(), 8);
    EXPECT_EQ(adapter.GetRawButtonCount(), 3);

    fake[1].axes[5] = 0.5f;
    fake[1].buttons[1] = 0;
    fake[1].buttons[2] = 1;
    Frame(adapter);
    EXPECT_EQ(recorder.Take(), (Lines{"axis 5=0.5", "button 1=0", "button 2=1"}));

    // A different joystick with fewer axes starts again from zeroes.
    fake[1].axes = {0.0f, 0.125f};
    Frame(adapter);
    EXPECT_EQ(recorder.Take(), (Lines{"axis 1=0.125"}));
    EXPECT_EQ(adapter.GetRawAxisCount(), 2);
    EXPECT_EQ(adapter.GetRawAxis(5), 0.0f);
    // Reading beyond the count or below zero gives 0 instead of failing.
    EXPECT_EQ(adapter.GetRawAxis(-1), 0.0f);
    EXPECT_EQ(adapter.GetRawButton(3), 0);

    // The counts drop without events, then the disconnect fires.
    fake[1].present = false;
    // The raw counts fall to 0 silently, and only the disconnect is announced.
    Frame(adapter);
    EXPECT_EQ(recorder.Take(), (Lines{"disconnected"}));
    EXPECT_EQ(adapter.GetRawAxisCount(), 0);
    EXPECT_EQ(adapter.GetRawButtonCount(), 0);
}

TEST_F(GamePadEventAdapterTest, RawAxisThatIsNotANumberIsSkippedWithOneWarning)
{
    quorbel::test::LogCapture log("z", Poco::Message::PRIO_DEBUG);
    fake[0].present = true;
    // Axis 0 is NaN, and button byte 7 lies outside 0 and 1.
    fake[0].axes = {std::numeric_limits<float>::quiet_NaN(), 0.5f};
    fake[0].buttons = {7};
    z::GamePadRawEventAdapter adapter(0);
    GamePadRecorder recorder(adapter);
    Frame(adapter);
    recorder.Take();
    // Two raw frames run after the connect frame, to prove the NaN warning is not repeated.
    Frame(adapter);
    Frame(adapter);
    // An out-of-range button byte reads as pressed.
    EXPECT_EQ(recorder.Take(), (Lines{"axis 1=0.5", "button 0=1"}));
    // The skipped NaN axis keeps reading as 0.
    EXPECT_EQ(adapter.GetRawAxis(0), 0.0f);
    int warnings = 0;
    for (const Poco::Message& line : log.Messages())
        warnings += line.getPriority() == Poco::Message::PRIO_WARNING ? 1 : 0;
    EXPECT_EQ(warnings, 1);
}

TEST_F(GamePadEventAdapterTest, BackEndIsOneInstanceCreatedForTheAdapters)
{
    // Creating an adapter uses the existing instance rather than building a second back end.
    z::GamePadEventAdapter adapter(2);
    EXPECT_EQ(z::PdrGamePads::GetInstance(), pads);
    EXPECT_EQ(adapter.GetGamePad(), pads->GetGamePad(2));
}

TEST_F(GamePadEventAdapterTest, InOneApplicationFrameTheBackEndPollsBeforeTheAdapters)
{
    {
        z::GamePadEventAdapter adapter(0);
        GamePadRecorder recorder(adapter);
        fake[0].present = true;
        fake[0].state.buttons[GLFW_GAMEPAD_BUTTON_Y] = GLFW_PRESS;
        // One application update both polls and reaches the adapter, so the connect and the press
        // arrive together.
        quorbel::test::GamePadTestApp().Update();
        EXPECT_EQ(recorder.Take(), (Lines{"connected Fake Pad", "BUTTON_Y=1"}));
    }
    // The adapter left the update step with its destruction.
    fake[0].state.buttons[GLFW_GAMEPAD_BUTTON_Y] = GLFW_RELEASE;
    quorbel::test::GamePadTestApp().Update();
    // The back end still polls after the adapter is gone, and the destroyed adapter is not called.
    EXPECT_EQ(pads->GetGamePad(0)->values[z::GamePadInput::BUTTON_Y], 0.0f);
}

}
