// The player played for real: xdotool drives the window's pointer, oscdump and oscsend are the
// OSC peers, the loopback MIDI back end takes the notes; several pointers come in as records
// through the GUI root's own entry point, as a touch screen would deliver them.
#include "PlayerWindowTestSupport.h"

#include "BVControlSurfaceToggleButton.h"
#include "BVMIDIMessageDesc.h"
#include "BVScript.h"

#include "z_MIDI.h"
#include "z_MIDIEndpoint.h"
#include "z_MIDIMessage.h"

#include "../z/z_NetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using quorbel::test::ChildProcess;
using quorbel::test::Picture;
using z::ColorRGBA;
using z::PointerState;

// The float of each oscdump line of the address, in order.
std::vector<float> Values(const std::vector<std::string>& lines, const std::string& address)
{
    std::vector<float> values;
    const std::string marker = " " + address + " f ";
    for (const std::string& line : lines)
    {
        const std::size_t at = line.find(marker);
        if (at != std::string::npos)
            values.push_back(std::strtof(line.c_str() + at + marker.size(), nullptr));
    }
    return values;
}

// The index of the first line with the address and value, -1 when none.
int LineOf(const std::vector<std::string>& lines, const std::string& address, const std::string& value)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(" " + address + " f " + value) != std::string::npos)
            return int(i);
    return -1;
}

int LastLineOf(const std::vector<std::string>& lines, const std::string& address)
{
    int last = -1;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(" " + address + " f ") != std::string::npos)
            last = int(i);
    return last;
}

z::Pointer Touch(int id, float x, float y, int state)
{
    z::Pointer p;
    p.id = id;
    p.x = x;
    p.y = y;
    p.state = state;
    p.time = z::GetMilliseconds();
    return p;
}

class BVControlSurfaceViewPlayTest : public quorbel::test::PlayerWindowTest
{
protected:
    void TearDown() override
    {
        BVConnections::GetInstance().Stop();
        PlayerWindowTest::TearDown();
    }

    // Frames run until the condition holds or about five seconds pass.
    bool FramesUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 500; ++i)
        {
            if (done())
                return true;
            glfwWaitEventsTimeout(0.01);
            Frame();
        }
        return done();
    }

    // One xdotool run of the given commands against the player's window.
    ::testing::AssertionResult XDo(const std::string& commands)
    {
        std::vector<std::string> arguments;
        std::string word;
        for (char c : commands + " ")
        {
            if (c != ' ')
                word += c;
            else if (!word.empty())
            {
                arguments.push_back(word == "W" ? window : word);
                word.clear();
            }
        }
        return XDoTool(arguments);
    }

    void SetUp() override
    {
        PlayerWindowTest::SetUp();
        // xdotool moves the real cursor: button records take its real position.
        z::PdrDisplay::SetWindowCalls(nullptr);
        window = WindowArgument();
        ASSERT_FALSE(window.empty());
        ASSERT_TRUE(XDoTool({"windowfocus", "--sync", window}));
    }

    std::string window;
};

TEST_F(BVControlSurfaceViewPlayTest, FaderDragSendsRisingValuesWithTouchAroundThemAndOSCMovesItBack)
{
    const int in = quorbel::test::FreeUDPPort();
    const int out = quorbel::test::FreeUDPPort();
    ChildProcess dump("/usr/bin/oscdump", {"-L", std::to_string(out)});
    StartConnections(in, out);

    Poco::AutoPtr<BVDocument> built = NewDocument();
    Poco::AutoPtr<BVControl> fader = Add(*built->root, BVControlType::FADER, {100, 20, 60, 200});
    fader->SetName("fader");
    fader->SetProperty("cursor", true);
    quorbel::test::AddOSCMessage(*fader, "/f", "x");
    quorbel::test::AddOSCMessage(*fader, "/f/touch", "touch");
    ASSERT_FALSE(Play(built).isNull());
    fader = Find("fader");

    // oscdump may still be starting: nudge the value until it reports it, then put it back.
    float nudge = 0.0f;
    ASSERT_TRUE(FramesUntil([&] {
        nudge = nudge > 0.5f ? 0.25f : 0.75f;
        fader->SetValue("x", nudge, 1);
        return dump.WaitForLine(" /f f ", 50);
    }));
    fader->SetValue("x", 0.0f, 1);
    ASSERT_TRUE(FramesUntil([&] { return dump.WaitForLine(" /f f 0.000000", 20); }));
    const std::size_t before = dump.Lines().size();

    std::string drag = "mousemove --window W 130 215 sleep 0.1 mousedown 1 sleep 0.1";
    for (int y = 195; y >= 25; y -= 20)
        drag += " mousemove --window W 130 " + std::to_string(y) + " sleep 0.05";
    drag += " mousemove --window W 130 22 sleep 0.1 mouseup 1";
    ASSERT_TRUE(XDo(drag));
    ASSERT_TRUE(FramesUntil([&] { return dump.WaitForLine(" /f/touch f 0.000000", 20) &&
                                         LastLineOf(dump.Lines(), "/f/touch") > int(before); }));
    std::vector<std::string> lines = dump.Lines();
    lines.erase(lines.begin(), lines.begin() + long(before));
    const std::vector<float> values = Values(lines, "/f");
    ASSERT_GE(values.size(), 3u);
    for (std::size_t i = 1; i < values.size(); ++i)
        EXPECT_LE(values[i - 1], values[i]) << "at " << i;
    EXPECT_FLOAT_EQ(values.back(), 1.0f);
    const int touchOn = LineOf(lines, "/f/touch", "1.000000");
    const int touchOff = LastLineOf(lines, "/f/touch");
    ASSERT_GE(touchOn, 0);
    EXPECT_LT(touchOn, LineOf(lines, "/f", "")) << "touch comes before the first value";
    EXPECT_GT(touchOff, LastLineOf(lines, "/f"));
    EXPECT_NE(lines[std::size_t(touchOff)].find("0.000000"), std::string::npos);

    // The reverse road: a value from a peer moves the cursor, which the window shows.
    const Picture high = Capture();
    ChildProcess send("/usr/bin/oscsend", {"127.0.0.1", std::to_string(in), "/f", "f", "0.0"});
    ASSERT_TRUE(FramesUntil([&] { return fader->GetValueFloat("x") == 0.0f; }));
    const Picture low = Capture();
    // The cursor band at the top of the travel changes when the cursor leaves it.
    EXPECT_FALSE(Near(high.At(130, 32), low.At(130, 32), 0.05f));
}

TEST_F(BVControlSurfaceViewPlayTest, RealClicksOnButtonsPagerToggleAndOnPointer)
{
    StartConnections(quorbel::test::FreeUDPPort(), quorbel::test::FreeUDPPort());
    Poco::AutoPtr<BVDocument> built = NewDocument();
    Poco::AutoPtr<BVControl> momentary = Add(*built->root, BVControlType::BUTTON, {10, 10, 60, 60});
    momentary->SetName("momentary");
    Poco::AutoPtr<BVMIDIMessageDesc> note = new BVMIDIMessageDesc(z::MIDIMessageType::NOTE_ON);
    note->message.data1 = 60;
    note->values[MIDIValueFieldIndex(z::MIDIMessageType::NOTE_ON)] =
        BVMIDIValue(BVMessagePartial::VALUE, "x", 0, 127);
    note->triggers["x"] = BVTriggerCondition::ANY;
    momentary->GetMIDIMessages().push_back(note);
    Add(*built->root, BVControlType::BUTTON, {80, 10, 60, 60})->SetName("press");
    built->root->FindByName("press", false)->SetProperty("buttonType", 2);
    Add(*built->root, BVControlType::BUTTON, {150, 10, 60, 60})->SetName("release");
    built->root->FindByName("release", false)->SetProperty("buttonType", 1);
    Poco::AutoPtr<BVControl> pager = Add(*built->root, BVControlType::PAGER, {10, 80, 200, 100});
    pager->SetName("pager");
    for (int i = 0; i < 3; ++i)
        Add(*pager, BVControlType::GROUP, {0, 0, 200, 100});
    Poco::AutoPtr<BVControl> taken = Add(*built->root, BVControlType::FADER, {220, 80, 60, 150});
    taken->SetName("taken");
    quorbel::test::AddOSCMessage(*taken, "/taken", "x");
    taken->SetProperty("script", std::string("function onPointer(list) return true end"));
    ASSERT_FALSE(Play(built).isNull());

    z::MIDI* midi = z::MIDI::GetInstance();
    ASSERT_NE(midi->GetInput("Quorbel Out"), nullptr);
    std::vector<z::MIDIMessage> notes;
    struct Collector
    {
        bool On(const void*, const Poco::SharedPtr<z::MIDIMessage>& message)
        {
            into->push_back(*message);
            return false;
        }
        std::vector<z::MIDIMessage>* into;
    } collector{&notes};
    const z::EventHandler<Collector, Poco::SharedPtr<z::MIDIMessage>> handler(&collector, &Collector::On);
    midi->GetInput("Quorbel Out")->messageEvent.AddHandler(handler);

    // Momentary: held down it is on and sends its note; let go it is off.
    ASSERT_TRUE(XDo("mousemove --window W 40 40 sleep 0.1 mousedown 1 sleep 0.2"));
    EXPECT_FLOAT_EQ(Find("momentary")->GetValueFloat("x"), 1.0f);
    ASSERT_TRUE(XDo("mouseup 1 sleep 0.1"));
    EXPECT_FLOAT_EQ(Find("momentary")->GetValueFloat("x"), 0.0f);
    ASSERT_TRUE(FramesUntil([&] { return notes.size() >= 2; }));
    EXPECT_EQ(notes[0].type, z::MIDIMessageType::NOTE_ON);
    EXPECT_EQ(notes[0].data1, 60);
    EXPECT_EQ(notes[0].data2, 127);
    midi->GetInput("Quorbel Out")->messageEvent.RemoveHandler(handler);

    // A quick click: the press and the release may arrive in one frame; both count.
    ASSERT_TRUE(XDo("mousemove --window W 110 40 sleep 0.1 click 1 sleep 0.1"));
    EXPECT_FLOAT_EQ(Find("press")->GetValueFloat("x"), 1.0f);
    ASSERT_TRUE(XDo("click 1 sleep 0.1"));
    EXPECT_FLOAT_EQ(Find("press")->GetValueFloat("x"), 0.0f);
    ASSERT_TRUE(XDo("mousemove --window W 180 40 sleep 0.1 mousedown 1 sleep 0.1"));
    EXPECT_FLOAT_EQ(Find("release")->GetValueFloat("x"), 0.0f) << "toggles on the release";
    ASSERT_TRUE(XDo("mouseup 1 sleep 0.1"));
    EXPECT_FLOAT_EQ(Find("release")->GetValueFloat("x"), 1.0f);

    // A tab of the pager: the third of three over 200 units.
    ASSERT_TRUE(XDo("mousemove --window W 180 95 sleep 0.1 click 1 sleep 0.1"));
    EXPECT_EQ(Find("pager")->GetCurrentPage(), 2);

    // onPointer takes the pointer: no value, "touch" left alone.
    ASSERT_TRUE(XDo("mousemove --window W 250 100 sleep 0.1 mousedown 1 mousemove --window W 250 200 sleep 0.2"));
    EXPECT_FLOAT_EQ(Find("taken")->GetValueFloat("x"), 0.0f);
    EXPECT_EQ(Find("taken")->GetValueInt("touch"), 0);
    ASSERT_TRUE(XDo("mouseup 1 sleep 0.1"));
    EXPECT_FLOAT_EQ(Find("taken")->GetValueFloat("x"), 0.0f);
}

TEST_F(BVControlSurfaceViewPlayTest, ToggleButtonAsksForTheEditorOnTheConfiguredClicks)
{
    ASSERT_FALSE(Play(NewDocument()).isNull());
    BVControlSurfaceToggleButton* button = view->GetToggleButton();
    const glm::vec2 centre = button->ConvertToRoot(glm::vec2(button->frame.x + 14, button->frame.y + 14));
    EXPECT_GT(centre.x, float(kWidth) - 28) << "at the top right by default";
    EXPECT_LT(centre.y, 28.0f);
    const std::string at = std::to_string(int(centre.x)) + " " + std::to_string(int(centre.y));

    ASSERT_TRUE(XDo("mousemove --window W " + at + " sleep 0.1 click 1 sleep 0.2"));
    EXPECT_TRUE(Brev::IsEditorActive()) << "one click with tapCount 1";
    EXPECT_FALSE(view->GetFlag(z::GUIViewFlag::VISIBLE));
    Brev::ToggleEditor();
    Frame();

    app->GetConfig().Set("controlsurface.button.tap", 2);
    Frame();
    ASSERT_EQ(button->GetTapCount(), 2);
    // Apart from the first click by more than the double-click time, so it is a click of its own.
    ASSERT_TRUE(XDo("sleep 0.6 click 1 sleep 0.6"));
    EXPECT_FALSE(Brev::IsEditorActive()) << "one click is not enough";
    // The double click's release is checked with records of known click counts in the view's
    // headless tests: xdotool's timing under a loaded machine decides which release is second.
    if (Brev::IsEditorActive())
        Brev::ToggleEditor();
    app->GetConfig().Set("controlsurface.button.tap", 1);
    Frame();
}

TEST_F(BVControlSurfaceViewPlayTest, SeveralPointersThroughTheGUIRoot)
{
    Poco::AutoPtr<BVDocument> built = NewDocument();
    Add(*built->root, BVControlType::FADER, {10, 10, 60, 200})->SetName("a");
    Add(*built->root, BVControlType::FADER, {100, 10, 60, 200})->SetName("b");
    built->root->FindByName("a", false)->SetProperty("pointerPriority", 1);
    built->root->FindByName("a", false)->SetProperty("grabFocus", false);
    ASSERT_FALSE(Play(built).isNull());
    Poco::AutoPtr<BVControl> a = Find("a");
    Poco::AutoPtr<BVControl> b = Find("b");

    const auto deliver = [&](const std::vector<z::Pointer>& records) {
        gui->HandlePointerEvent(display, records);
        Frame();
    };
    // Two fingers on a: the newer one drives it.
    deliver({Touch(11, 40, 110, PointerState::DOWN)});
    deliver({Touch(12, 40, 60, PointerState::DOWN)});
    EXPECT_EQ(a->GetPointerCount(), 2);
    deliver({Touch(11, 40, 150, PointerState::MOVE), Touch(12, 40, 30, PointerState::MOVE)});
    EXPECT_NEAR(a->GetValueFloat("x"), 1.0f - (30.0f - 22.5f) / 175.0f, 1e-3f);
    // The older finger slides onto b: a lets it go, b takes it, in one frame.
    deliver({Touch(11, 130, 150, PointerState::MOVE)});
    EXPECT_EQ(a->GetPointerCount(), 1);
    EXPECT_EQ(b->GetPointerCount(), 1);
    EXPECT_EQ(b->GetValueInt("touch"), 1);
    deliver({Touch(11, 130, 150, PointerState::UP), Touch(12, 40, 30, PointerState::CANCEL)});
    EXPECT_EQ(a->GetValueInt("touch"), 0);
    EXPECT_EQ(b->GetValueInt("touch"), 0);
}

}
