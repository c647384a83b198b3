/*
 * Tests PdrGamePads, the GLFW back end, over a fake joystick source that each test passes to the
 * constructor. Construction scans joysticks 0 to 3, and each Update polls them. Polling fills one
 * value per GamePadInput from the GLFW gamepad state and raises connect and disconnect events that
 * carry the slot. The tests also cover the clamping of out-of-range source values, the per-connect
 * warnings, raw axis and button access, and refusal of other slot numbers. The mapping tests point
 * the conf path at a temporary directory, so that the mapping file goes through GLFW's own parser
 * and its errors are caught.
 */
#include "z_GamePad_GLFW.h"
#include "GamePadFakeJoysticks.h"
#include "GamePadTestApp.h"
#include "LogCapture.h"
#include "TemporaryDirectory.h"

#include <GLFW/glfw3.h>
#include <Poco/File.h>
#include <Poco/Message.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using quorbel::test::GamePadFakeJoysticks;
using quorbel::test::LogCapture;

// Records the slot events in the order they come, with the slot record as the handler saw it.
class SlotListener
{
public:
    explicit SlotListener(z::PdrGamePads& pads) : pads(pads)
    {
        // Both handlers only record, so the order of calls shows the order in which the back end
        // raised its events.
        pads.connectedEvent.AddHandler(z::EventHandler<SlotListener, z::GamePadSlot::Type>(this, &SlotListener::OnConnected));
        pads.disconnectedEvent.AddHandler(
            z::EventHandler<SlotListener, z::GamePadSlot::Type>(this, &SlotListener::OnDisconnected));
    }

    bool OnConnected(const void* sender, const z::GamePadSlot::Type& slot)
    {
        Record("connected", sender, slot);
        return false;
    }

    bool OnDisconnected(const void* sender, const z::GamePadSlot::Type& slot)
    {
        Record("disconnected", sender, slot);
        return false;
    }

    std::vector<std::string> calls;

private:
    void Record(const std::string& what, const void* sender, z::GamePadSlot::Type slot)
    {
        EXPECT_EQ(sender, &pads);
        const z::GamePad* pad = pads.GetGamePad(slot);
        // The slot record is read inside the handler. For a connect, name and GUID are therefore
        // already set; a disconnect shows them already reset to "Unknown".
        calls.push_back(what + " " + std::to_string(slot) + " " + pad->name + " " + pad->GUID);
    }

    z::PdrGamePads& pads;
};

int CountLines(const LogCapture& log, const std::string& text, int priority)
{
    int n = 0;
    for (const Poco::Message& line : log.Messages())
    {
        if (line.getText() == text && line.getPriority() == priority)
            ++n;
    }
    return n;
}

// Pass -1 as except to require that every value is zero.
bool AllZeroExcept(const z::GamePad& pad, int except)
{
    for (int i = 0; i < z::GamePadInput::COUNT; ++i)
    {
        if (i != except && pad.values[static_cast<std::size_t>(i)] != 0.0f)
            return false;
    }
    return true;
}

class PdrGamePadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        quorbel::test::GamePadTestApp();
        // The mapping fixture below replaces this with its temporary directory and restores it in
        // TearDown.
        quorbel::test::SetTestConfPath("");
    }

    // A fake per test, so unlike the adapter tests the back end here is built directly over it and
    // not over the process-wide one.
    GamePadFakeJoysticks fake;
};

TEST_F(PdrGamePadsTest, InitialScanAnnouncesOnlyJoysticksZeroToThree)
{
    fake[1].present = true;
    fake[1].name = "Pad One";
    fake[1].guid = "03000000aabb00001122000000010000";
    fake[1].state.buttons[GLFW_GAMEPAD_BUTTON_A] = GLFW_PRESS;
    fake[5].present = true;

    // fake[5] is present but lies outside 0 to 3, and the probed set below shows it is never asked
    // about.
    z::PdrGamePads pads(fake);
    const z::GamePad& one = *pads.GetGamePad(1);
    EXPECT_TRUE(one.present);
    EXPECT_TRUE(one.hasMapping);
    EXPECT_EQ(one.name, "Pad One");
    EXPECT_EQ(one.GUID, "03000000aabb00001122000000010000");
    // Values come with the first poll.
    EXPECT_EQ(one.values[z::GamePadInput::BUTTON_A], 0.0f);
    for (int slot : {0, 2, 3})
    {
        EXPECT_FALSE(pads.GetGamePad(slot)->present);
        EXPECT_EQ(pads.GetGamePad(slot)->name, "Unknown");
        EXPECT_EQ(pads.GetGamePad(slot)->GUID, "Unknown");
    }

    pads.Update(0.0);
    pads.Update(0.0);
    // A present slot gets its values from polling, not from the construction scan.
    EXPECT_EQ(one.values[z::GamePadInput::BUTTON_A], 1.0f);
    EXPECT_EQ(fake.probed, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(fake.absentQueries, 0);
    // Slots outside 0 to 3 give null instead of a record.
    EXPECT_EQ(pads.GetGamePad(4), nullptr);
    EXPECT_EQ(pads.GetGamePad(-1), nullptr);
}

TEST_F(PdrGamePadsTest, EachInputComesFromItsElementOfTheGamepadState)
{
    const struct
    {
        z::GamePadInput::Type input;
        bool axis;
        int element;
    } cases[] = {
        {z::GamePadInput::STICK_LEFT_X, true, GLFW_GAMEPAD_AXIS_LEFT_X},
        {z::GamePadInput::STICK_LEFT_Y, true, GLFW_GAMEPAD_AXIS_LEFT_Y},
        {z::GamePadInput::STICK_RIGHT_X, true, GLFW_GAMEPAD_AXIS_RIGHT_X},
        {z::GamePadInput::STICK_RIGHT_Y, true, GLFW_GAMEPAD_AXIS_RIGHT_Y},
        {z::GamePadInput::TRIGGER_LEFT, true, GLFW_GAMEPAD_AXIS_LEFT_TRIGGER},
        {z::GamePadInput::TRIGGER_RIGHT, true, GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER},
        {z::GamePadInput::BUTTON_UP, false, GLFW_GAMEPAD_BUTTON_DPAD_UP},
        {z::GamePadInput::BUTTON_DOWN, false, GLFW_GAMEPAD_BUTTON_DPAD_DOWN},
        {z::GamePadInput::BUTTON_LEFT, false, GLFW_GAMEPAD_BUTTON_DPAD_LEFT},
        {z::GamePadInput::BUTTON_RIGHT, false, GLFW_GAMEPAD_BUTTON_DPAD_RIGHT},
        {z::GamePadInput::BUTTON_A, false, GLFW_GAMEPAD_BUTTON_A},
        {z::GamePadInput::BUTTON_B, false, GLFW_GAMEPAD_BUTTON_B},
        {z::GamePadInput::BUTTON_X, false, GLFW_GAMEPAD_BUTTON_X},
        {z::GamePadInput::BUTTON_Y, false, GLFW_GAMEPAD_BUTTON_Y},
        {z::GamePadInput::BUTTON_STICK_LEFT, false, GLFW_GAMEPAD_BUTTON_LEFT_THUMB},
        {z::GamePadInput::BUTTON_STICK_RIGHT, false, GLFW_GAMEPAD_BUTTON_RIGHT_THUMB},
        {z::GamePadInput::BUMPER_LEFT, false, GLFW_GAMEPAD_BUTTON_LEFT_BUMPER},
        {z::GamePadInput::BUMPER_RIGHT, false, GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER},
        {z::GamePadInput::BUTTON_START, false, GLFW_GAMEPAD_BUTTON_START},
        {z::GamePadInput::BUTTON_SELECT, false, GLFW_GAMEPAD_BUTTON_BACK},
        {z::GamePadInput::BUTTON_HOME, false, GLFW_GAMEPAD_BUTTON_GUIDE},
    };
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(z::GamePadInput::COUNT));

    fake[0].present = true;
    z::PdrGamePads pads(fake);
    const z::GamePad& pad = *pads.GetGamePad(0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(z::GamePadInput::GetName(c.input));
        // Resetting the state per case leaves only the one element under test non-zero.
        // AllZeroExcept then catches any input that reads the wrong element.
        fake[0].state = GLFWgamepadstate{};
        // Off centre and passed through as reported: no dead zone, no scaling.
        if (c.axis)
            fake[0].state.axes[c.element] = -0.0625f;
        else
            fake[0].state.buttons[c.element] = GLFW_PRESS;
        pads.Update(0.0);
        // -0.0625 is exact in float, so an exact comparison shows the value passes unchanged.
        EXPECT_EQ(pad.values[static_cast<std::size_t>(c.input)], c.axis ? -0.0625f : 1.0f);
        EXPECT_TRUE(AllZeroExcept(pad, c.input));
    }
}

TEST_F(PdrGamePadsTest, PollAnnouncesConnectsAndDisconnectsWithTheSlot)
{
    z::PdrGamePads pads(fake);
    SlotListener listener(pads);
    const z::GamePad& pad = *pads.GetGamePad(2);

    fake[2].present = true;
    fake[2].name = "Pad Two";
    fake[2].guid = "guid-two";
    fake[2].state.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = 0.5f;
    pads.Update(0.0);
    // The values are filled in the poll of the connect, after the event.
    EXPECT_EQ(pad.values[z::GamePadInput::TRIGGER_RIGHT], 0.5f);

    fake[2].present = false;
    pads.Update(0.0);
    // The disconnect clears presence, mapping, every value and the name and GUID texts.
    EXPECT_FALSE(pad.present);
    EXPECT_FALSE(pad.hasMapping);
    EXPECT_TRUE(AllZeroExcept(pad, -1));
    EXPECT_EQ(listener.calls,
              (std::vector<std::string>{"connected 2 Pad Two guid-two", "disconnected 2 Unknown Unknown"}));
    EXPECT_EQ(fake.absentQueries, 0);
}

TEST_F(PdrGamePadsTest, JoystickWithoutMappingIsPresentWithZeroValuesAndOneWarningPerConnect)
{
    LogCapture log("z.glfw.PdrGamePads", Poco::Message::PRIO_DEBUG);
    z::PdrGamePads pads(fake);
    fake[3].present = true;
    fake[3].gamepad = false;
    fake[3].state.buttons[GLFW_GAMEPAD_BUTTON_A] = GLFW_PRESS;
    fake[3].axes = {0.25f, -1.0f};
    const z::GamePad& pad = *pads.GetGamePad(3);

    pads.Update(0.0);
    // Two polls while connected still give one warning, because the warning comes with the connect
    // and not with each poll.
    pads.Update(0.0);
    EXPECT_TRUE(pad.present);
    EXPECT_FALSE(pad.hasMapping);
    EXPECT_TRUE(AllZeroExcept(pad, -1));
    EXPECT_EQ(CountLines(log, "PluggedIn: !glfwJoystickIsGamepad", Poco::Message::PRIO_WARNING), 1);

    // Raw data still flows.
    int count = 0;
    // GetRawAxes returns the array and writes its length into count; the mapping plays no part.
    const float* axes = pads.GetRawAxes(3, count);
    ASSERT_NE(axes, nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(axes[1], -1.0f);

    fake[3].present = false;
    pads.Update(0.0);
    fake[3].present = true;
    // Unplugging and plugging again is a new connect, so a second warning appears.
    pads.Update(0.0);
    EXPECT_EQ(CountLines(log, "PluggedIn: !glfwJoystickIsGamepad", Poco::Message::PRIO_WARNING), 2);
}

TEST_F(PdrGamePadsTest, BrokenSourceValuesAreBoundedAndReportedOncePerConnect)
{
    LogCapture log("z.glfw.PdrGamePads", Poco::Message::PRIO_DEBUG);
    fake[0].present = true;
    GLFWgamepadstate& state = fake[0].state;
    state.axes[GLFW_GAMEPAD_AXIS_LEFT_X] = std::numeric_limits<float>::quiet_NaN();
    state.axes[GLFW_GAMEPAD_AXIS_LEFT_Y] = 3.0f;
    state.axes[GLFW_GAMEPAD_AXIS_RIGHT_X] = -7.0f;
    state.axes[GLFW_GAMEPAD_AXIS_RIGHT_Y] = 0.013f;
    state.buttons[GLFW_GAMEPAD_BUTTON_B] = 2;
    z::PdrGamePads pads(fake);
    pads.Update(0.0);
    pads.Update(0.0);

    const z::GamePad& pad = *pads.GetGamePad(0);
    // NaN reads as 0, 3 and -7 clamp to 1 and -1, 0.013 inside the range passes unchanged, and
    // button byte 2 reads as pressed (1).
    EXPECT_EQ(pad.values[z::GamePadInput::STICK_LEFT_X], 0.0f);
    EXPECT_EQ(pad.values[z::GamePadInput::STICK_LEFT_Y], 1.0f);
    EXPECT_EQ(pad.values[z::GamePadInput::STICK_RIGHT_X], -1.0f);
    EXPECT_EQ(pad.values[z::GamePadInput::STICK_RIGHT_Y], 0.013f);
    EXPECT_EQ(pad.values[z::GamePadInput::BUTTON_B], 1.0f);
    // Two polls with the same bad axes still log one clamp warning for this connect.
    EXPECT_EQ(CountLines(log, "GamePad 0 reports axis values outside -1 to 1; clamped", Poco::Message::PRIO_WARNING), 1);
}

TEST_F(PdrGamePadsTest, SlotsOutsideZeroToThreeGiveNothing)
{
    fake[0].present = true;
    fake[3].present = true;
    fake[0].buttons = {1, 0};
    z::PdrGamePads pads(fake);
    SlotListener listener(pads);

    int count = -5;
    EXPECT_EQ(pads.GetRawButtons(4, count), nullptr);
    EXPECT_EQ(pads.GetRawAxes(-1, count), nullptr);
    // On a refused slot, count is left untouched, as the -5 shows.
    EXPECT_EQ(count, -5);
    pads.NotifyConnected(4);
    pads.NotifyDisconnected(-1);
    pads.OnJoystickConnected(7);
    pads.OnJoystickDisconnected(16);
    // Notifying or reporting a joystick outside 0 to 3 raises no event.
    EXPECT_TRUE(listener.calls.empty());

    // A late listener asks for the present slots again, in slot order.
    pads.NotifyAllConnected();
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"connected 0 Fake Pad 0300000000000000000000000000fa4e",
                                                        "connected 3 Fake Pad 0300000000000000000000000000fa4e"}));
    count = 0;
    EXPECT_NE(pads.GetRawButtons(0, count), nullptr);
    EXPECT_EQ(count, 2);
}

// ---- The mapping file, through GLFW's own parser ----

std::vector<int> glfwErrors;

// Collects GLFW error codes so a test can see which mapping lines GLFW rejected.
void CollectGLFWError(int code, const char*)
{
    glfwErrors.push_back(code);
}

class PdrGamePadsMappingTest : public PdrGamePadsTest
{
protected:
    void SetUp() override
    {
        PdrGamePadsTest::SetUp();
        quorbel::test::SetTestConfPath(conf.Path());
        glfwErrors.clear();
        // The previous callback is kept so that TearDown can restore it for later tests.
        previous = glfwSetErrorCallback(CollectGLFWError);
    }

    void TearDown() override
    {
        glfwSetErrorCallback(previous);
        quorbel::test::SetTestConfPath("");
    }

    std::string MappingPath() const
    {
        return conf.File("gamecontrollerdb.txt");
    }

    quorbel::test::TemporaryDirectory conf;
    GLFWerrorfun previous = nullptr;
};

TEST_F(PdrGamePadsMappingTest, FileReachesGLFWWhichRejectsOnlyTheMalformedLines)
{
    // The data file holds a comment, two pads, a line with a short GUID and a line without fields.
    Poco::File(std::string(QUORBEL_TEST_DATA_DIR) + "/gamepad/gamecontrollerdb.txt").copyTo(MappingPath());
    LogCapture log("z.glfw.PdrGamePads", Poco::Message::PRIO_DEBUG);
    z::PdrGamePads pads(fake);

    // The file is handed to GLFW once, at construction.
    EXPECT_EQ(fake.mappingCalls, 1);
    // The short GUID and the line without fields; the comment and the two pads pass.
    EXPECT_EQ(glfwErrors, (std::vector<int>{GLFW_INVALID_VALUE, GLFW_INVALID_VALUE}));
    // GLFW's result is logged as it is, rejected lines or not.
    EXPECT_EQ(CountLines(log, "Updated GamePad mappings from '" + MappingPath() + "': 1", Poco::Message::PRIO_NOTICE), 1);
    // Construction logs CONSTRUCT once at debug level. The quiet checks below allow only this
    // line.
    EXPECT_EQ(CountLines(log, "CONSTRUCT", Poco::Message::PRIO_DEBUG), 1);
}

TEST_F(PdrGamePadsMappingTest, MissingDirectoryOrUnreadableFileIsSkippedSilently)
{
    // Each case builds a fresh back end and requires that no mapping call was made and that
    // nothing other than CONSTRUCT was logged.
    const auto quiet = [this](const char* what) {
        SCOPED_TRACE(what);
        LogCapture log("z.glfw.PdrGamePads", Poco::Message::PRIO_DEBUG);
        fake.mappingCalls = 0;
        z::PdrGamePads pads(fake);
        EXPECT_EQ(fake.mappingCalls, 0);
        for (const Poco::Message& line : log.Messages())
            EXPECT_EQ(line.getText(), "CONSTRUCT");
    };
    quiet("missing");

    // A directory under the file's name is skipped like a missing file.
    Poco::File(MappingPath()).createDirectory();
    quiet("directory");
    Poco::File(MappingPath()).remove();

    quorbel::test::WriteWholeFile(MappingPath(), "03000000aabb,Short GUID,\n");
    // With mode 0 the file exists but cannot be read, which covers the third quiet case.
    ASSERT_EQ(::chmod(MappingPath().c_str(), 0), 0);
    quiet("unreadable");
}

}
