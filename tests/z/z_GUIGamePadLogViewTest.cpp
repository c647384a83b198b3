/*
 * Tests z::GUIGamePadLogView, a monitor that writes connection and input lines for game pads into
 * its log view. The pads are fake joysticks installed under the process's single PdrGamePads back
 * end. Each test plugs in fake pads, enables the view, and advances one step at a time with Frame,
 * which polls the back end and then every adapter the view exposes. Take returns only the log
 * lines written since its previous call, so each assertion sees one step's output. Filters on the
 * view decide which event kinds, raw inputs and mapped inputs reach the log.
 */
#include "z_GUIGamePadLogView.h"

#include "z_EventHandler.h"
#include "z_GUILogView.h"
#include "z_GamePadRawEventAdapter.h"
#include "z_GamePad_GLFW.h"

#include "GamePadFakeJoysticks.h"
#include "GamePadTestApp.h"

#include <Poco/AutoPtr.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

// The joysticks behind the process's one back end; installed before anything creates it.
quorbel::test::GamePadFakeJoysticks& Fake()
{
    static quorbel::test::GamePadFakeJoysticks fake;
    // A static initializer runs only once, so the fake is handed to PdrGamePads on the first call
    // to Fake, before any test fetches the back end.
    static const bool installed = [] {
        z::PdrGamePads::SetInstanceJoysticks(&fake);
        return true;
    }();
    (void)installed;
    return fake;
}

}

class GUIGamePadLogView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        quorbel::test::GamePadTestApp();
        // Clear runs before the back end is fetched, so each test starts from the fake's cleared
        // state.
        Fake().Clear();
        pads = z::PdrGamePads::GetInstance();
        pads->Update(0.0);
        view = new z::GUIGamePadLogView();
    }

    // One update step: the back end polls, then the monitor's adapters compare.
    void Frame()
    {
        pads->Update(0.0);
        // GetAdapter returns null for a pad with no adapter, for example while the view is
        // disabled, and such pads are skipped.
        for (int pad = 0; pad < z::GUIGamePadLogView::kPadCount; ++pad)
            if (z::GamePadRawEventAdapter* adapter = view->GetAdapter(pad))
                adapter->Update(0.0);
    }

    // The lines written since the last call.
    Lines Take()
    {
        Lines all;
        for (const z::GUITextLine& line : view->GetLogView()->GetLines())
            if (!line.text.empty())
                all.push_back(line.text);
        // Empty lines were dropped above. min keeps the start iterator inside all if the log now
        // holds fewer non-empty lines than were counted before.
        Lines fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen, all.size())), all.end());
        seen = all.size();
        return fresh;
    }

    void PlugMappedPad(int jid, const std::string& name)
    {
        fake[jid].present = true;
        fake[jid].name = name;
        // Twelve buttons and four axes, all at rest. Unlike pad 1 in the first test, gamepad and
        // guid are left as the fake holds them.
        fake[jid].buttons.assign(12, 0);
        fake[jid].axes.assign(4, 0.0f);
    }

    quorbel::test::GamePadFakeJoysticks& fake = Fake();
    z::PdrGamePads* pads = nullptr;
    Poco::AutoPtr<z::GUIGamePadLogView> view;
    std::size_t seen = 0;
};

TEST_F(GUIGamePadLogView, ConnectionsWithAndWithoutAMapping)
{
    PlugMappedPad(0, "Mapped Pad");
    fake[1].present = true;
    // With gamepad false and a guid set, this pad connects with a warning that no mapping exists
    // for that guid.
    fake[1].gamepad = false;
    fake[1].name = "Odd Stick";
    fake[1].guid = "03000000aaaa0000bbbb000000000000";
    view->SetEnabled(true);
    Frame();
    EXPECT_EQ((Lines{"CONNECT    | ENDPOINT(Mapped Pad)",
                     "CONNECT    | ENDPOINT(Odd Stick) WARNING(No controller mapping found for GUID "
                     "'03000000aaaa0000bbbb000000000000')"}),
              Take());

    fake[0].present = false;
    Frame();
    EXPECT_EQ((Lines{"DISCONNECT | ENDPOINT(Mapped Pad)"}), Take());

    // Disabling names every pad still plugged in, whatever the event mask.
    view->SetEventFilter(1, false);
    PlugMappedPad(2, "Third");
    Frame();
    // Third still logs its CONNECT while event filter 1 is off.
    EXPECT_EQ((Lines{"CONNECT    | ENDPOINT(Third)"}), Take());
    view->SetEnabled(false);
    // Mapped Pad was already unplugged, so only Odd Stick and Third get a DISCONNECT line.
    EXPECT_EQ((Lines{"DISCONNECT | ENDPOINT(Odd Stick)", "DISCONNECT | ENDPOINT(Third)"}), Take());
    EXPECT_EQ(nullptr, view->GetAdapter(0));
    // The log is the only child, coloured by the monitor's own highlighter.
    ASSERT_EQ(1u, view->children.size());
    EXPECT_EQ(view->GetLogView(), view->children[0]);
    EXPECT_FALSE(view->GetLogView()->editable);
    ASSERT_NE(nullptr, view->GetHighlighter());
    EXPECT_EQ(view->GetHighlighter(), view->GetLogView()->highlighter);
}

TEST_F(GUIGamePadLogView, MappedAndRawInputLines)
{
    PlugMappedPad(0, "Pad");
    view->SetEnabled(true);
    Frame();
    Take();

    // Both the mapped state and the raw button array change, so one step yields one raw line and
    // one mapped line.
    fake[0].state.buttons[GLFW_GAMEPAD_BUTTON_A] = GLFW_PRESS;
    fake[0].buttons[0] = 1;
    Frame();
    // The raw joystick changes come first within a step.
    EXPECT_EQ((Lines{"INPUT      | ENDPOINT(Pad) TYPE(BUTTON 0) VALUE(1)",
                     "INPUT      | ENDPOINT(Pad) TYPE(BUTTON_A) VALUE(1)"}),
              Take());

    fake[0].state.buttons[GLFW_GAMEPAD_BUTTON_A] = GLFW_RELEASE;
    fake[0].buttons[0] = 0;
    fake[0].state.axes[GLFW_GAMEPAD_AXIS_LEFT_X] = -0.5f;
    fake[0].axes[3] = 0.25f;
    Frame();
    // Within each group, the axis line comes before the button line: raw axis 3 and raw button 0
    // first, then STICK_LEFT_X and BUTTON_A.
    EXPECT_EQ((Lines{"INPUT      | ENDPOINT(Pad) TYPE(AXIS 3) VALUE(0.25)",
                     "INPUT      | ENDPOINT(Pad) TYPE(BUTTON 0) VALUE(0)",
                     "INPUT      | ENDPOINT(Pad) TYPE(STICK_LEFT_X) VALUE(-0.5)",
                     "INPUT      | ENDPOINT(Pad) TYPE(BUTTON_A) VALUE(0)"}),
              Take());

    // Raw button lines off: mapped button lines stay; an input filtered out is not written.
    view->SetRawFilter(0, false);
    view->SetInputFilter(z::GamePadInput::STICK_LEFT_X, false);
    fake[0].state.buttons[GLFW_GAMEPAD_BUTTON_B] = GLFW_PRESS;
    fake[0].buttons[1] = 1;
    fake[0].state.axes[GLFW_GAMEPAD_AXIS_LEFT_X] = 1.0f;
    // Raw axis 3 stays at 0.25 in this step, so no raw axis line is expected either.
    Frame();
    EXPECT_EQ((Lines{"INPUT      | ENDPOINT(Pad) TYPE(BUTTON_B) VALUE(1)"}), Take());

    // All INPUT lines off.
    view->SetEventFilter(2, false);
    fake[0].state.buttons[GLFW_GAMEPAD_BUTTON_B] = GLFW_RELEASE;
    fake[0].axes[3] = 1.0f;
    Frame();
    // Without the event filter, the B release and the axis 3 change would each have written a
    // line.
    EXPECT_TRUE(Take().empty());
}

TEST_F(GUIGamePadLogView, EachEnableStartsWithFreshAdapters)
{
    struct Recorder
    {
        bool On(const void*, const bool& value)
        {
            seen.push_back(value);
            return false;
        }
        std::vector<bool> seen;
    } recorder;
    view->enabledEvent.AddHandler(z::EventHandler<Recorder, bool>(&recorder, &Recorder::On));
    PlugMappedPad(3, "Last");
    view->SetEnabled(true);
    const z::GamePadRawEventAdapter* first = view->GetAdapter(3);
    view->SetEnabled(true);
    // Enabling a view that is already enabled keeps the same adapter.
    EXPECT_EQ(first, view->GetAdapter(3));
    Frame();
    view->SetEnabled(false);
    view->SetEnabled(true);
    Frame();
    // Last is still plugged in, so the fresh adapters made by re-enabling report it as connected
    // again.
    EXPECT_EQ((Lines{"CONNECT    | ENDPOINT(Last)", "DISCONNECT | ENDPOINT(Last)", "CONNECT    | ENDPOINT(Last)"}),
              Take());
    // Four SetEnabled calls give three values, because the second SetEnabled(true) in a row fires
    // nothing.
    EXPECT_EQ((std::vector<bool>{true, false, true}), recorder.seen);
    view->enabledEvent.RemoveHandler(z::EventHandler<Recorder, bool>(&recorder, &Recorder::On));
}
