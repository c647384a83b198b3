/*
 * Tests the connections dialog with its four tabs (MIDI, OSC, BRIDGE, GAMEPAD), driving rows,
 * menus and buttons through their events as a user would, then reading what the singleton
 * BVConnections holds. ConnectionsScope resets that singleton to empty, stopped lists before and
 * after each test, so no test sees another's settings. UnpluggedPorts swaps the loopback's
 * application ports for ports a test plugs in itself and restores them afterwards. Host stands in
 * for the GUI root: Show adds the dialog as a child of a bare view, and Close fires the dialog's
 * button event before removing it.
 */
#include "BVConnectionsView.h"

#include "BVBridgeConnectionView.h"
#include "BVConnections.h"
#include "BVConnectionsBridgeView.h"
#include "BVConnectionsGamePadView.h"
#include "BVConnectionsMIDIView.h"
#include "BVConnectionsOSCView.h"
#include "BVGamePadConnectionView.h"
#include "BVMIDIConnectionView.h"
#include "BVOSCConnectionView.h"
#include "RoutingTestSupport.h"

#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUIPopup.h"
#include "z_GamePadEventAdapter.h"
#include "z_GUICheckbox.h"
#include "z_GUIMenu.h"
#include "z_GUITabBar.h"
#include "z_GUITabPanel.h"
#include "z_GUITextField.h"
#include "z_MIDI.h"
#include "z_MIDIEndpoint.h"
#include "z_MIDI_Loopback.h"
#include "z_PdrMIDI.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

#include <memory>

using namespace quorbel::test;

namespace
{

// Collects every item's text in menu order, disabled placeholders such as "Searching..." or "None"
// included, so a test can compare a whole menu at once.
std::vector<std::string> Items(const z::GUIMenu* menu)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < menu->GetItemCount(); ++i)
        texts.push_back(menu->GetItemText(i));
    return texts;
}

// changedEvent is fired after SetText as a user's commit would fire it; the tests then read the
// typed value back from the row's connection.
void Commit(z::GUITextField* field, const std::string& text)
{
    field->SetText(text);
    field->changedEvent.Notify(field, z::VoidEventArg());
}

// The connection manager's four lists back to empty and stopped, before and after.
struct ConnectionsScope
{
    // Resetting in both the constructor and the destructor leaves the manager clean even when a
    // failed ASSERT returns early from the test.
    ConnectionsScope() { Reset(); }
    ~ConnectionsScope() { Reset(); }
    static void Reset()
    {
        RoutingApp();
        BVConnections& connections = BVConnections::GetInstance();
        // Stopped first, so the lists are replaced while nothing runs.
        connections.Stop();
        // Five OSC, five MIDI, five bridge and four gamepad default connections; the pages report
        // these counts (5u, 4u), and a default OSC row has portIn -1 and enabled false, as the
        // Escape check expects.
        connections.ApplyOSCConnections(std::vector<BVOSCConnection>(5));
        connections.ApplyMIDIConnections(std::vector<BVMIDIConnection>(5));
        connections.ApplyBridgeConnections(std::vector<BVBridgeConnection>(5));
        connections.ApplyGamePadConnections(std::vector<BVGamePadConnection>(4));
    }
};

// The loopback's ports of the test application unplugged for a test, plugged back after.
class UnpluggedPorts
{
public:
    // Both dynamic_casts are to references, so they throw std::bad_cast if the MIDI layer is not a
    // PdrMIDI over loopback ports.
    UnpluggedPorts()
        : midi(dynamic_cast<z::PdrMIDI&>(*z::MIDI::GetInstance())),
          loopback(dynamic_cast<z::PdrMIDIPortsLoopback&>(midi.GetPorts()))
    {
        // Removes "Quorbel In" and "Quorbel Out" in both directions, by their "loop:in:" and
        // "loop:out:" identifiers, leaving the layer with no inputs and no outputs.
        for (const char* name : kNames)
        {
            loopback.RemoveInput(std::string("loop:in:") + name);
            loopback.RemoveOutput(std::string("loop:out:") + name);
        }
        // A rescan, then 50 ms of queue pumping, so that notifications of the change are handled
        // before the test goes on.
        Settle();
    }

    // Removes what the test plugged in, then adds the two application ports back under their
    // original identifiers, restoring the state the constructor found.
    ~UnpluggedPorts()
    {
        for (const std::string& identifier : plugged)
        {
            loopback.RemoveInput(identifier);
            loopback.RemoveOutput(identifier);
        }
        for (const char* name : kNames)
        {
            loopback.AddInput(name, std::string("loop:in:") + name);
            loopback.AddOutput(name, std::string("loop:out:") + name);
        }
        Settle();
    }

    // The identifier, for example "test:in:Pad Keys", is kept for the destructor. Rescan makes the
    // layer notice the port, and tests then pump the queue until a menu shows it.
    void PlugInput(const std::string& name)
    {
        plugged.push_back("test:in:" + name);
        loopback.AddInput(name, plugged.back());
        midi.Rescan();
    }

    void PlugOutput(const std::string& name)
    {
        plugged.push_back("test:out:" + name);
        loopback.AddOutput(name, plugged.back());
        midi.Rescan();
    }

private:
    void Settle()
    {
        midi.Rescan();
        PumpFor(Queue(), 50);
    }

    static constexpr const char* kNames[] = {"Quorbel In", "Quorbel Out"};
    z::PdrMIDI& midi;
    z::PdrMIDIPortsLoopback& loopback;
    std::vector<std::string> plugged;
};

// Shows and closes the dialog as the GUI root does: as a child of the root.
class Host
{
public:
    explicit Host(BVConnectionsView& dialog) : dialog(dialog) {}
    void Show() { root->AddView(&dialog); }
    // The button event fires while the dialog is still the root's child, and the tests check what
    // OK or Cancel applied right after Close returns.
    void Close(z::GUIDialogButton::Type button)
    {
        dialog.buttonEvent.Notify(&dialog, button);
        root->RemoveView(&dialog);
    }

private:
    BVConnectionsView& dialog;
    // A bare view standing for the GUI root, held by AutoPtr for the Host's lifetime.
    Poco::AutoPtr<z::GUIView> root{new z::GUIView()};
};

} // namespace

TEST(BVConnectionsView, TabsLoadOnShowApplyOnDoneAndEscapeDiscards)
{
    ConnectionsScope scope;
    PlayDocument document;
    BVConnections& connections = BVConnections::GetInstance();
    std::vector<BVOSCConnection> osc(5);
    osc[1].host = "10.1.2.3";
    osc[1].portOut = 7000;
    connections.ApplyOSCConnections(osc);

    Poco::AutoPtr<BVConnectionsView> dialog(new BVConnectionsView());
    z::GUITabBar* bar = dialog->tabPanel->GetTabBar();
    ASSERT_EQ(dialog->tabPanel->GetTabCount(), 4u);
    const char* titles[] = {"MIDI", "OSC", "BRIDGE", "GAMEPAD"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(bar->GetTabTitle(i), titles[i]);
    EXPECT_EQ(dialog->tabPanel->GetSelectedTab(), 0);
    EXPECT_EQ(dialog->okButton->label->GetText(), "Done");

    Host host(*dialog);
    host.Show();
    BVOSCConnectionView* row = dialog->GetOSCPage()->GetRow(0);
    ASSERT_NE(row, nullptr);
    // Only row 0 opens expanded; row 1 stays collapsed although it has a host.
    EXPECT_TRUE(row->expanded);
    EXPECT_FALSE(dialog->GetOSCPage()->GetRow(1)->expanded);
    EXPECT_EQ(dialog->GetOSCPage()->GetRow(1)->hostField->GetText(), "10.1.2.3");

    // An edit closed with Escape reaches nothing, and the next showing has the old values.
    const int port = FreeUDPPort();
    // A free port keeps the later oscsend from reaching another program.
    Commit(row->receivePortField, std::to_string(port));
    row->checkbox->checked = true;
    row->checkbox->clicked.Notify(row->checkbox, z::VoidEventArg());
    host.Close(z::GUIDialogButton::CANCEL);
    // Still the default values that ConnectionsScope applied.
    EXPECT_EQ(connections.GetOSCConnections()[0].portIn, -1);
    EXPECT_FALSE(connections.GetOSCConnections()[0].enabled);
    // Showing again reloads from the manager: the receive field is empty and the checkbox
    // unchecked, not the cancelled edit.
    host.Show();
    EXPECT_EQ(row->receivePortField->GetText(), "");
    EXPECT_FALSE(row->checkbox->checked);

    // Done hands all four lists over and restarts: a real peer then moves the fader.
    AddOSC(*document.fader, "/1/fader1");
    document.Register();
    Commit(row->receivePortField, std::to_string(port));
    row->checkbox->checked = true;
    row->checkbox->clicked.Notify(row->checkbox, z::VoidEventArg());
    row->zeroconfPopup->SetSelectedIndex(0);
    row->zeroconfPopup->selectionChangedEvent.Notify(row->zeroconfPopup, z::VoidEventArg());
    host.Close(z::GUIDialogButton::OK);
    // Done leaves the manager started and the OSC page's UDP browser stopped.
    ASSERT_TRUE(connections.IsStarted());
    EXPECT_EQ(connections.GetOSCConnections()[0].portIn, port);
    EXPECT_TRUE(connections.GetOSCConnections()[0].enabled);
    EXPECT_EQ(connections.GetOSCConnections()[1].host, "10.1.2.3");
    EXPECT_FALSE(dialog->GetOSCPage()->GetUDPBrowser().IsRunning());
    ChildProcess send("/usr/bin/oscsend", {"127.0.0.1", std::to_string(port), "/1/fader1", "f", "0.25"});
    EXPECT_EQ(send.WaitForExit(), 0);
    EXPECT_TRUE(PumpUntil(Queue(), [&] { return document.fader->GetValueFloat("x") == 0.25f; }));

    // Done without a change restarts all the same and keeps the settings.
    host.Show();
    // Stopped by hand, so IsStarted afterwards shows that Done alone started it again.
    connections.Stop();
    host.Close(z::GUIDialogButton::OK);
    EXPECT_TRUE(connections.IsStarted());
    EXPECT_EQ(connections.GetOSCConnections()[0].portIn, port);
}

TEST(BVConnectionsView, MIDIPortsFollowEndpointsAndUnappliedBridges)
{
    ConnectionsScope scope;
    // Set before the dialog is built; the switched-off test shows that menus built with MIDI off
    // stay empty even once it is turned on.
    RoutingApp().GetConfig().Set("general.midi.enable", true);
    Poco::AutoPtr<BVConnectionsView> dialog(new BVConnectionsView());
    Host host(*dialog);
    host.Show();
    BVConnectionsMIDIView* midi = dialog->GetMIDIPage();
    z::MIDI* layer = z::MIDI::GetInstance();
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    // Endpoint names in layer order, which the menus must match item for item.
    for (const z::MIDIEndpoint* endpoint : layer->GetInputs())
        inputs.push_back(endpoint->GetName());
    for (const z::MIDIEndpoint* endpoint : layer->GetOutputs())
        outputs.push_back(endpoint->GetName());
    ASSERT_FALSE(inputs.empty());
    EXPECT_EQ(Items(midi->GetReceiveMenu()), inputs);
    EXPECT_EQ(Items(midi->GetSendMenu()), outputs);
    // Appends the bridge names to copies of the lists, since the bridges come after the endpoints
    // in each menu.
    const auto with = [](std::vector<std::string> names, std::vector<std::string> bridges) {
        names.insert(names.end(), bridges.begin(), bridges.end());
        return names;
    };

    // Bridges 1 and 3 switched on in the bridge tab show as ports once the MIDI tab is chosen.
    for (std::size_t i : {0u, 2u})
    {
        // Rows 0 and 2 appear as "<Bridge 1>" and "<Bridge 3>": bridge names count from one.
        BVBridgeConnectionView* bridge = dialog->GetBridgePage()->GetRow(i);
        bridge->checkbox->checked = true;
        bridge->checkbox->clicked.Notify(bridge->checkbox, z::VoidEventArg());
    }
    // Unchanged until the tab switch below, because the bridge ports join the menus only when the
    // MIDI tab is chosen again.
    EXPECT_EQ(Items(midi->GetReceiveMenu()), inputs);
    dialog->tabPanel->OnTabChosen(dialog->tabPanel->GetTabBar(), 1);
    dialog->tabPanel->OnTabChosen(dialog->tabPanel->GetTabBar(), 0);
    EXPECT_EQ(Items(midi->GetReceiveMenu()), with(inputs, {"<Bridge 1>", "<Bridge 3>"}));
    EXPECT_EQ(Items(midi->GetSendMenu()), with(outputs, {"<Bridge 1>", "<Bridge 3>"}));

    // A port plugged in while the dialog is open is offered; choosing it fills that row only.
    layer->CreateInput("Dialog Keys");
    ASSERT_TRUE(PumpUntil(Queue(), [&] { return midi->GetReceiveMenu()->HasItemText("Dialog Keys"); }));
    BVMIDIConnectionView* row = midi->GetRow(3);
    // Pressing row 3's Browse makes that row the target of the next pick; row 0 and row 3's send
    // side stay empty.
    row->receiveBrowse->pressedEvent.Notify(row->receiveBrowse, true);
    z::GUIMenu* menu = midi->GetReceiveMenu();
    menu->SetHighlightedItem(menu->IndexOfItemText("Dialog Keys"));
    menu->itemChosenEvent.Notify(menu, z::VoidEventArg());
    EXPECT_EQ(row->connection.receiveInterface, "Dialog Keys");
    EXPECT_EQ(row->receiveField->GetText(), "Dialog Keys");
    EXPECT_TRUE(row->connection.sendInterface.empty());
    EXPECT_TRUE(midi->GetRow(0)->connection.receiveInterface.empty());
    // Unplugged: gone from the menu, kept by the row.
    layer->DestroyInput("Dialog Keys");
    ASSERT_TRUE(PumpUntil(Queue(), [&] { return !midi->GetReceiveMenu()->HasItemText("Dialog Keys"); }));
    EXPECT_EQ(row->connection.receiveInterface, "Dialog Keys");

    // An inactive endpoint is listed but cannot be chosen.
    z::MIDIEndpoint* input = layer->GetInput(inputs.front());
    ASSERT_NE(input, nullptr);
    // inputs.front() is menu item 0, since the menu follows the layer's order; UpdatePorts is
    // called directly to refresh without waiting on the queue.
    input->SetEnabled(false);
    midi->UpdatePorts();
    EXPECT_FALSE(midi->GetReceiveMenu()->IsItemEnabled(0));
    input->SetEnabled(true);
    midi->UpdatePorts();
    EXPECT_TRUE(midi->GetReceiveMenu()->IsItemEnabled(0));

    // Done hands the typed and chosen names over.
    Commit(midi->GetRow(1)->sendField, "<Bridge 3>");
    host.Close(z::GUIDialogButton::OK);
    EXPECT_EQ(BVConnections::GetInstance().GetMIDIConnections()[3].receiveInterface, "Dialog Keys");
    EXPECT_EQ(BVConnections::GetInstance().GetMIDIConnections()[1].sendInterface, "<Bridge 3>");
    // The bridge enabled in the bridge tab reaches the manager too, with the same Done.
    EXPECT_TRUE(BVConnections::GetInstance().GetBridgeConnections()[2].enabled);
}

TEST(BVConnectionsMIDIView, NoneStandsAloneUntilAPortIsPluggedIn)
{
    ConnectionsScope scope;
    RoutingApp().GetConfig().Set("general.midi.enable", true);
    UnpluggedPorts unplugged;
    // Holds only if the loopback carried no ports beyond the two application ports.
    ASSERT_TRUE(z::MIDI::GetInstance()->GetInputs().empty());
    ASSERT_TRUE(z::MIDI::GetInstance()->GetOutputs().empty());
    Poco::AutoPtr<BVConnectionsView> dialog(new BVConnectionsView());
    Host host(*dialog);
    host.Show();
    BVConnectionsMIDIView* midi = dialog->GetMIDIPage();
    for (const z::GUIMenu* menu : {midi->GetReceiveMenu(), midi->GetSendMenu()})
    {
        // The placeholder is disabled but shown checked.
        EXPECT_EQ(Items(menu), std::vector<std::string>{"None"});
        EXPECT_FALSE(menu->IsItemEnabled(0));
        EXPECT_TRUE(menu->IsItemChecked(0));
    }

    // Plugged in while the dialog is open: the port takes the place of "None", in its direction.
    unplugged.PlugInput("Pad Keys");
    ASSERT_TRUE(PumpUntil(Queue(), [&] { return midi->GetReceiveMenu()->HasItemText("Pad Keys"); }));
    // "None" is replaced, and the new item is enabled; the send menu keeps "None" because only an
    // input was plugged in.
    EXPECT_EQ(Items(midi->GetReceiveMenu()), std::vector<std::string>{"Pad Keys"});
    EXPECT_TRUE(midi->GetReceiveMenu()->IsItemEnabled(0));
    EXPECT_EQ(Items(midi->GetSendMenu()), std::vector<std::string>{"None"});
    unplugged.PlugOutput("Lights");
    ASSERT_TRUE(PumpUntil(Queue(), [&] { return midi->GetSendMenu()->HasItemText("Lights"); }));
    EXPECT_EQ(Items(midi->GetSendMenu()), std::vector<std::string>{"Lights"});
    host.Close(z::GUIDialogButton::CANCEL);
}

// A virtual output that the system refused is no port to send to: the send menu leaves it out
// (a port plugged in after it shows that its turn has passed), and offers it once it is made.
TEST(BVConnectionsMIDIView, AVirtualOutputThatCouldNotBeCreatedIsNotOffered)
{
    ConnectionsScope scope;
    RoutingApp().GetConfig().Set("general.midi.enable", true);
    UnpluggedPorts unplugged;
    auto& layer = dynamic_cast<z::PdrMIDI&>(*z::MIDI::GetInstance());
    auto& loopback = dynamic_cast<z::PdrMIDIPortsLoopback&>(layer.GetPorts());
    // A shared_ptr holding null with a custom deleter serves as a scope guard: the deleter still
    // runs when the test ends or an ASSERT returns, switching failures off and destroying
    // "Quorbel". It is destroyed after the dialog and before UnpluggedPorts.
    const std::shared_ptr<void> restore(nullptr, [&](void*) {
        loopback.SetVirtualPortsFail(false);
        layer.DestroyOutput("Quorbel");
    });
    Poco::AutoPtr<BVConnectionsView> dialog(new BVConnectionsView());
    Host host(*dialog);
    host.Show();
    const z::GUIMenu* send = dialog->GetMIDIPage()->GetSendMenu();

    loopback.SetVirtualPortsFail(true);
    layer.CreateOutput("Quorbel");
    unplugged.PlugOutput("Lights");
    // "Lights" was plugged in after the refused output, so once it is listed the menu has already
    // handled that output's turn.
    ASSERT_TRUE(PumpUntil(Queue(), [&] { return send->HasItemText("Lights"); }));
    EXPECT_EQ(Items(send), std::vector<std::string>{"Lights"});

    loopback.SetVirtualPortsFail(false);
    // The second creation succeeds, and the output is listed after "Lights".
    layer.CreateOutput("Quorbel");
    ASSERT_TRUE(PumpUntil(Queue(), [&] { return send->HasItemText("Quorbel"); }));
    EXPECT_EQ(Items(send), (std::vector<std::string>{"Lights", "Quorbel"}));
    host.Close(z::GUIDialogButton::CANCEL);
}

TEST(BVConnectionsView, MIDIMenusStayEmptyWithMIDISwitchedOff)
{
    ConnectionsScope scope;
    z::Config& config = RoutingApp().GetConfig();
    config.Set("general.midi.enable", false);
    Poco::AutoPtr<BVConnectionsView> dialog(new BVConnectionsView());
    config.Set("general.midi.enable", true);
    BVConnectionsMIDIView* midi = dialog->GetMIDIPage();
    // With MIDI off at construction, the menus hold no items at all, not even "None".
    EXPECT_EQ(midi->GetReceiveMenu()->GetItemCount(), 0u);
    EXPECT_EQ(midi->GetSendMenu()->GetItemCount(), 0u);
    // A typed name still reaches the page's connections without any menu.
    Commit(midi->GetRow(0)->sendField, "Typed Port");
    EXPECT_EQ(midi->GetConnections()[0].sendInterface, "Typed Port");
    EXPECT_EQ(midi->GetConnections().size(), 5u);
}

TEST(BVConnectionsView, GamepadMenuListsPadsInSlotOrderAndClearEmptiesTheRow)
{
    ConnectionsScope scope;
    Poco::AutoPtr<BVConnectionsView> dialog(new BVConnectionsView());
    BVConnectionsGamePadView* page = dialog->GetGamePadPage();
    z::GUIMenu* menu = page->GetMenu();
    EXPECT_EQ(Items(menu), std::vector<std::string>{"Searching..."});
    EXPECT_FALSE(menu->IsItemEnabled(0));

    BVConnections& connections = BVConnections::GetInstance();
    ASSERT_NE(connections.GetGamePadAdapter(0), nullptr);
    GamePadFakeJoysticks& fake = FakeJoysticks();
    // Each call polls the fake joysticks once, as a frame would.
    const auto frame = PollGamePads;
    fake.Clear();
    // Slot 2 is added before slot 0, yet "Pad Zero" is listed first: the menu orders pads by slot,
    // not by arrival.
    for (const auto& [slot, name] : {std::pair{2, "Pad Two"}, std::pair{0, "Pad Zero"}})
    {
        fake[slot].present = true;
        fake[slot].name = name;
        fake[slot].guid = std::string("guid-") + name;
        frame();
    }
    ASSERT_TRUE(PumpUntil(Queue(), [&] { return menu->GetItemCount() == 3; }));
    EXPECT_EQ(Items(menu), (std::vector<std::string>{"Searching...", "Pad Zero", "Pad Two"}));

    BVGamePadConnectionView* row = page->GetRow(1);
    row->browseButton->pressedEvent.Notify(row->browseButton, true);
    menu->SetHighlightedItem(2);
    menu->itemChosenEvent.Notify(menu, z::VoidEventArg());
    EXPECT_EQ(row->connection.name, "Pad Two");
    EXPECT_EQ(row->connection.ID, "guid-Pad Two");
    // Choosing a pad fills the name and ID but does not enable the row.
    EXPECT_FALSE(row->connection.enabled);
    EXPECT_EQ(row->field->GetText(), "Pad Two");
    // The clear button is visible only while the row holds a pad.
    EXPECT_TRUE(row->clearButton->GetFlag(z::GUIViewFlag::VISIBLE));
    row->clearButton->pressedEvent.Notify(row->clearButton, true);
    EXPECT_TRUE(row->connection.name.empty());
    EXPECT_TRUE(row->connection.ID.empty());
    EXPECT_FALSE(row->clearButton->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_EQ(page->GetConnections().size(), 4u);

    // With no pads present after one more poll, the menu falls back to the placeholder alone.
    fake.Clear();
    frame();
    EXPECT_TRUE(PumpUntil(Queue(), [&] { return menu->GetItemCount() == 1; }));
}
