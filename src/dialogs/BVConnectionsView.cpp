/*
 * Runs the connections dialog: it builds the four pages, adds them as tabs and then drops its own
 * references, so the tab panel holds them. Each time the dialog is added, every page is reloaded
 * from the connection manager and the OSC and bridge pages start browsing; removal stops the
 * browsing. The OK button hands all four lists back to the manager and restarts it, and the
 * network interfaces detour does the same before it closes the dialog. Selecting the MIDI tab
 * rebuilds its port menus, so bridges switched on in the meantime show up.
 */
#include "BVConnectionsView.h"

#include "BVConnections.h"
#include "BVConnectionsBridgeView.h"
#include "BVConnectionsGamePadView.h"
#include "BVConnectionsMIDIView.h"
#include "BVConnectionsOSCView.h"
#include "BVDialogLook.h"
#include "BVDialogNetworkInterfaces.h"
#include "BVTranslationTable.h"

#include "z_GUI.h"
#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUITabPanel.h"

BVConnectionsView::BVConnectionsView()
{
    // The texts come from the translation table, in the language chosen at start-up.
    SetTitle(BVTranslate(69));
    okButton->label->SetText(BVTranslate(179));

    // The MIDI page lists the bridges from its constructor on.
    bridgeView = new BVConnectionsBridgeView();
    oscView = new BVConnectionsOSCView();
    midiView = new BVConnectionsMIDIView(this);
    gamePadView = new BVConnectionsGamePadView();
    AddPage(BVTranslate(146), midiView);
    AddPage(BVTranslate(147), oscView);
    AddPage("BRIDGE", bridgeView);
    AddPage("GAMEPAD", gamePadView);
    // From here on the raw page pointers stay valid only while the tab panel holds the pages.
    midiView->release();
    oscView->release();
    bridgeView->release();
    gamePadView->release();

    tabPanel->SelectTab(0);
    tabPanel->tabChangedEvent.AddHandler(
        z::EventHandler<BVConnectionsView, z::VoidEventArg>(this, &BVConnectionsView::OnTabChanged));
    buttonEvent.AddHandler(
        z::EventHandler<BVConnectionsView, z::GUIDialogButton::Type>(this, &BVConnectionsView::OnDialogButton));
}

BVConnectionsView::~BVConnectionsView() = default;

void BVConnectionsView::OnAdded()
{
    // The pages are reloaded on every showing, so edits dropped with Escape do not carry over to
    // the next one.
    z::GUIDialogPreferences::OnAdded();
    const BVConnections& connections = BVConnections::GetInstance();
    midiView->SetConnections(connections.GetMIDIConnections());
    oscView->SetConnections(connections.GetOSCConnections());
    bridgeView->SetConnections(connections.GetBridgeConnections());
    gamePadView->SetConnections(connections.GetGamePadConnections());
    // Only the OSC and bridge pages browse; the MIDI and gamepad menus follow their own events.
    oscView->StartBrowsing();
    bridgeView->StartBrowsing();
}

void BVConnectionsView::OnRemoved()
{
    z::GUIDialogPreferences::OnRemoved();
    oscView->StopBrowsing();
    bridgeView->StopBrowsing();
}

void BVConnectionsView::ApplySettings()
{
    BVConnections& connections = BVConnections::GetInstance();
    connections.ApplyMIDIConnections(midiView->GetConnections());
    connections.ApplyOSCConnections(oscView->GetConnections());
    connections.ApplyBridgeConnections(bridgeView->GetConnections());
    connections.ApplyGamePadConnections(gamePadView->GetConnections());
    // The restart runs once, after all four lists are in.
    connections.Restart();
}

BVDialogNetworkInterfaces* BVConnectionsView::GetNetworkInterfacesDialog()
{
    if (!networkInterfaces)
        networkInterfaces = new BVDialogNetworkInterfaces();
    return networkInterfaces.get();
}

void BVConnectionsView::ShowNetworkInterfaces()
{
    // Applies first, because OnAdded reloads every page from the manager when the dialog returns,
    // which would lose unapplied edits.
    ApplySettings();
    z::GUI* gui = BVDialogLook::GetRootGUI(this);
    if (gui == nullptr)
        return;
    // Held while it is off the screen between closing and queueing.
    Poco::AutoPtr<BVConnectionsView> keep(this, true);
    // This closes the dialog, then queues the interfaces dialog and then this one, in that order.
    gui->CloseModal();
    gui->ShowModal(GetNetworkInterfacesDialog(), false, true);
    gui->ShowModal(this, false, true);
}

std::vector<BVBridgeConnection> BVConnectionsView::GetBridgeConnections() const
{
    // Without a bridge page, an empty list is returned.
    return bridgeView != nullptr ? bridgeView->GetConnections() : std::vector<BVBridgeConnection>();
}

bool BVConnectionsView::OnTabChanged(const void*, const z::VoidEventArg&)
{
    // Tab 0 is the MIDI page, the first one added in the constructor.
    if (tabPanel->GetSelectedTab() == 0)
        midiView->UpdatePorts();
    return false;
}

bool BVConnectionsView::OnDialogButton(const void*, const z::GUIDialogButton::Type& button)
{
    // Only OK applies; any other button returns without touching the manager.
    if (button == z::GUIDialogButton::OK)
        ApplySettings();
    return true;
}
