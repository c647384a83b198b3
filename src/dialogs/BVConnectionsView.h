#pragma once
#include "BVBridgeConnection.h"

#include "z_Event.h"
#include "z_GUIDialog.h"
#include "z_GUIDialogPreferences.h"

#include <Poco/AutoPtr.h>

#include <vector>

class BVConnectionsBridgeView;
class BVConnectionsGamePadView;
class BVConnectionsMIDIView;
class BVConnectionsOSCView;
class BVDialogNetworkInterfaces;

// The modal "Connections" dialog: MIDI, OSC, BRIDGE and GAMEPAD pages loaded from the connection
// manager each time it is shown and handed back, with a restart of every connection, only on
// Done; Escape drops the edits. Built once by the application and kept; the tab panel owns the
// pages. Main thread only.
class BVConnectionsView : public z::GUIDialogPreferences
{
public:
    BVConnectionsView();
    ~BVConnectionsView() override;

    // Loads every page from the connection manager and starts browsing for services.
    void OnAdded() override;
    // Stops browsing.
    void OnRemoved() override;

    // The four pages' lists to the connection manager, then a restart of every connection.
    void ApplySettings();
    // The detour of an OSC row's info button: applies the edits so far, closes this dialog,
    // shows the network interfaces dialog and queues this dialog to come back after it.
    void ShowNetworkInterfaces();
    BVDialogNetworkInterfaces* GetNetworkInterfacesDialog();

    // The bridge page's list, unapplied edits included.
    std::vector<BVBridgeConnection> GetBridgeConnections() const;

    bool OnTabChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnDialogButton(const void* sender, const z::GUIDialogButton::Type& button);

    BVConnectionsMIDIView* GetMIDIPage() const { return midiView; }
    BVConnectionsOSCView* GetOSCPage() const { return oscView; }
    BVConnectionsBridgeView* GetBridgePage() const { return bridgeView; }
    BVConnectionsGamePadView* GetGamePadPage() const { return gamePadView; }

private:
    // Non-owning: the tab panel holds the pages.
    BVConnectionsMIDIView* midiView = nullptr;
    BVConnectionsOSCView* oscView = nullptr;
    BVConnectionsBridgeView* bridgeView = nullptr;
    BVConnectionsGamePadView* gamePadView = nullptr;
    // Made on the first detour, kept afterwards.
    Poco::AutoPtr<BVDialogNetworkInterfaces> networkInterfaces;
};
