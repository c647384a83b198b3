/*
 * Exercises BVApplicationModes against a fake host that records every callback. Switching between
 * play and editor modes sets the script timeout from configuration, stores the choice under
 * "general.ui.editor" and asks the host to show the mode. A network client is either asked before
 * leaving play mode or shown a connecting alert. Static helpers store the log window's rectangle
 * and choose where it reopens given the monitors. The MIDI and gamepad back ends are only made
 * when enabled.
 */
#include "BVApplicationModes.h"

#include "BVDocument.h"
#include "BVScriptTimeout.h"

#include "LogCapture.h"
#include "RoutingTestSupport.h"

#include "z_Config.h"
#include "z_MIDI.h"

#include <gtest/gtest.h>

#include <Poco/Message.h>

#include <string>
#include <vector>

using quorbel::test::LogCapture;
using quorbel::test::RoutingApp;

namespace
{

// Counts and stores each host call in public fields and answers the network queries from them.
// SetConnectingAlertText only changes the text after ShowConnectingAlert has made the alert, and
// its result says whether it did.
class FakeModesHost : public BVApplicationModes::Host
{
public:
    void CloseModalAndPopups() override { ++modalCloses; }
    void ShowMode(bool editor) override { shownModes.push_back(editor); }
    void DocumentChanged() override { ++documentChanges; }
    BVDocument* GetDocument() override { return document.get(); }
    BVEditorNetworkState::Type GetNetworkMode() const override { return network; }
    bool IsNetworkConnected() const override { return connected; }
    void SetNetworkMode(BVEditorNetworkState::Type mode) override { network = mode; }
    void ShowConnectingAlert(const std::string& text) override
    {
        alertMade = true;
        alertShown = true;
        alertText = text;
    }
    bool SetConnectingAlertText(const std::string& text) override
    {
        if (alertMade)
            alertText = text;
        return alertMade;
    }
    void CloseConnectingAlert() override { alertShown = false; }
    void ShowDisconnectQuestion(const std::string& text) override { questions.push_back(text); }

    int modalCloses = 0;
    std::vector<bool> shownModes;
    int documentChanges = 0;
    Poco::AutoPtr<BVDocument> document{new BVDocument()};
    BVEditorNetworkState::Type network = BVEditorNetworkState::OFF;
    bool connected = false;
    bool alertMade = false;
    bool alertShown = false;
    std::string alertText;
    std::vector<std::string> questions;
};

// Puts the process-wide script limit back.
struct TimeoutGuard
{
    int saved = BVScriptTimeout::Get();
    ~TimeoutGuard() { BVScriptTimeout::Set(saved); }
};

class BVApplicationModesTest : public ::testing::Test
{
protected:
    // Members are built in declaration order. The guard therefore records the timeout before
    // anything runs, and config and host exist before modes is constructed from them.
    BVApplicationModesTest() : modes(host, config) {}

    TimeoutGuard timeoutGuard;
    z::Config config;
    FakeModesHost host;
    BVApplicationModes modes;
};

TEST_F(BVApplicationModesTest, PlayModeTakesTheConfiguredScriptLimitAndTheEditorItsOwn)
{
    struct Case
    {
        std::string setting;
        int limit;
        std::string logged;
    };
    // A setting of "long", in any case, gives a limit of 2000 and logs 'LONG'. Everything else
    // gives 200 and logs 'SHORT', including the empty string and an unknown word.
    for (const Case& c : {Case{"long", 2000, "'LONG'"}, Case{"LONG", 2000, "'LONG'"}, Case{"short", 200, "'SHORT'"},
                          Case{"forever", 200, "'SHORT'"}, Case{"", 200, "'SHORT'"}})
    {
        SCOPED_TRACE(c.setting);
        LogCapture log("bv", Poco::Message::PRIO_DEBUG);
        config.Set("script.runtime.timeout", c.setting);
        // The first toggle of each round enters play mode. ToggleEditor returns true when the
        // switch takes place.
        ASSERT_TRUE(modes.ToggleEditor());
        EXPECT_FALSE(modes.IsEditorActive());
        EXPECT_EQ(BVScriptTimeout::Get(), c.limit);
        EXPECT_TRUE(log.Contains("Setting script timeout to: " + c.logged));
        EXPECT_FALSE(config.Get<bool>("general.ui.editor", true));

        ASSERT_TRUE(modes.ToggleEditor());
        EXPECT_TRUE(modes.IsEditorActive());
        // The editor ignores the setting and always runs with 4000.
        EXPECT_EQ(BVScriptTimeout::Get(), 4000);
        EXPECT_TRUE(log.Contains("Setting script timeout to: 'EDITOR'"));
        EXPECT_TRUE(config.Get<bool>("general.ui.editor", false));
    }
    // Five cases of two toggles give ten mode shows and ten modal closes, but only five document
    // changes. Only one direction of the switch reports a document change.
    EXPECT_EQ(host.shownModes.size(), 10u);
    EXPECT_EQ(host.shownModes.front(), false);
    EXPECT_EQ(host.shownModes.back(), true);
    EXPECT_EQ(host.modalCloses, 10);
    EXPECT_EQ(host.documentChanges, 5);
}

TEST_F(BVApplicationModesTest, ConnectedClientAsksBeforeLeavingPlayMode)
{
    // A connected client enters play mode without any alert. Leaving play mode is held back until
    // the question is confirmed.
    host.network = BVEditorNetworkState::CLIENT;
    host.connected = true;
    ASSERT_TRUE(modes.ToggleEditor());
    EXPECT_FALSE(host.alertShown);

    // The toggle returns false, stays in play mode and leaves the network mode alone. The question
    // text is passed to the host once.
    EXPECT_FALSE(modes.ToggleEditor());
    EXPECT_FALSE(modes.IsEditorActive());
    EXPECT_EQ(host.questions,
              std::vector<std::string>{"You are connected to an editor server.\nAre you sure you want to disconnect?"});
    EXPECT_EQ(host.network, BVEditorNetworkState::CLIENT);

    // Confirming turns networking off and completes the switch into the editor, with the editor
    // timeout.
    modes.OnDisconnectConfirmed();
    EXPECT_TRUE(modes.IsEditorActive());
    EXPECT_EQ(host.network, BVEditorNetworkState::OFF);
    EXPECT_EQ(BVScriptTimeout::Get(), 4000);
}

TEST_F(BVApplicationModesTest, UnconnectedClientShowsTheConnectingAlertUntilConnectedOrCancelled)
{
    host.network = BVEditorNetworkState::CLIENT;
    // An unconnected client gets the connecting alert with its default text.
    modes.ToggleEditor();
    EXPECT_TRUE(host.alertShown);
    EXPECT_EQ(host.alertText, "Connecting to editor network server...");

    // A connection closes the alert, and losing the connection shows it again.
    modes.OnNetworkConnection(true);
    EXPECT_FALSE(host.alertShown);
    modes.OnNetworkConnection(false);
    EXPECT_TRUE(host.alertShown);

    // An error turns networking off and replaces the alert text with a heading and the error
    // message.
    modes.OnNetworkError("refused");
    EXPECT_EQ(host.network, BVEditorNetworkState::OFF);
    EXPECT_EQ(host.alertText, "Connection Error!\nrefused");
    // Not a client any more: the events change nothing.
    modes.OnNetworkError("late");
    modes.OnNetworkConnection(true);
    EXPECT_EQ(host.alertText, "Connection Error!\nrefused");
    EXPECT_TRUE(host.alertShown);

    // The error left the network mode off, so it is set back to client by hand. Cancelling then
    // enters the editor and turns networking off.
    host.network = BVEditorNetworkState::CLIENT;
    modes.OnConnectingCancel();
    EXPECT_TRUE(modes.IsEditorActive());
    EXPECT_EQ(host.network, BVEditorNetworkState::OFF);
}

TEST_F(BVApplicationModesTest, LogWindowOpensWhereItWasWhenThatIsOnAMonitor)
{
    struct Case
    {
        int x, y, w, h;
        z::Rectangle<int> expected;
    };
    // Two monitors side by side, which together span x from 0 to 3199.
    const std::vector<z::Rectangle<int>> monitors{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    // The first rectangle lies on monitor one and is kept. At 2000,10 on monitor two, a 100x100
    // size comes back as 600x300 with the position kept. Corners off every monitor, at -5000,-5000
    // or at y 2000, give the default 100,200,700,400. At 3100,900 the rectangle is kept even
    // though its 700 width runs past x 3200.
    for (const Case& c : {Case{50, 60, 800, 500, {50, 60, 800, 500}}, Case{2000, 10, 100, 100, {2000, 10, 600, 300}},
                          Case{-5000, -5000, 700, 400, {100, 200, 700, 400}},
                          Case{100, 2000, 9000, 9000, {100, 200, 700, 400}},
                          Case{3100, 900, 700, 400, {3100, 900, 700, 400}}})
    {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        BVApplicationModes::StoreLogWindowRect(config, z::Rectangle<int>(c.x, c.y, c.w, c.h));
        EXPECT_EQ(BVApplicationModes::ChooseLogWindowRect(config, monitors), c.expected);
    }
    // With no monitors, no stored position can be used, so the default rectangle comes back.
    EXPECT_EQ(BVApplicationModes::ChooseLogWindowRect(config, {}), z::Rectangle<int>(100, 200, 700, 400));
}

TEST_F(BVApplicationModesTest, DisabledBackEndsAreNeverMade)
{
    // With both back ends disabled, even a request to create one returns null.
    config.Set("general.midi.enable", false);
    config.Set("general.gamepad.enable", false);
    EXPECT_EQ(modes.GetMIDI(true), nullptr);
    EXPECT_EQ(modes.GetGamePads(true), nullptr);
}

TEST_F(BVApplicationModesTest, MIDIBackEndIsMadeOnTheFirstRequestAndKept)
{
    // The process's application with the loopback MIDI back end.
    RoutingApp();
    // Passing false only asks for an existing back end, so nothing has been made yet.
    EXPECT_EQ(modes.GetMIDI(false), nullptr);
    z::MIDI* midi = modes.GetMIDI(true);
    ASSERT_NE(midi, nullptr);
    EXPECT_EQ(modes.GetMIDI(false), midi);
    // The program's own port, as a change of "midi.input.create" asks.
    midi->CreateInput("Quorbel In");
    EXPECT_NE(midi->FindVirtualInput("Quorbel In"), nullptr);
    midi->DestroyInput("Quorbel In");
    // Turned off later, the kept back end is still answered.
    config.Set("general.midi.enable", false);
    EXPECT_EQ(modes.GetMIDI(true), midi);
}

}
