#pragma once
#include "BVMIDIConnection.h"

#include "z_Event.h"
#include "z_GUIView.h"

#include <vector>

class BVConnectionsView;
class BVMIDIConnectionView;

namespace z
{
class GUIMenu;
class MIDI;
class MIDIEndpoint;
}

// The "MIDI" page of the connections dialog: five connection rows whose "Browse" buttons offer
// the MIDI layer's endpoints (inactive ones listed but not choosable) and the bridges switched on
// in the dialog's bridge page. Follows endpoints coming and going while it lives. Built once with
// the dialog; main thread only (endpoint events arrive through the application's event queue).
class BVConnectionsMIDIView : public z::GUIView
{
public:
    explicit BVConnectionsMIDIView(BVConnectionsView* dialog);
    ~BVConnectionsMIDIView() override;

    // The MIDI layer while "general.midi.enable" holds, else null.
    static z::MIDI* GetMIDI();

    void SetConnections(const std::vector<BVMIDIConnection>& connections);
    std::vector<BVMIDIConnection> GetConnections() const;
    // Rebuilds both port menus: endpoints in the layer's order, then enabled bridges.
    void UpdatePorts();

    bool OnBrowse(const void* sender, const bool& pressed);
    bool OnPortChosen(const void* sender, const z::VoidEventArg& arg);
    bool OnEndpointsChanged(const void* sender, z::MIDIEndpoint* const& endpoint);

    BVMIDIConnectionView* GetRow(std::size_t index) const { return index < rows.size() ? rows[index] : nullptr; }
    z::GUIMenu* GetReceiveMenu() const { return receiveMenu; }
    z::GUIMenu* GetSendMenu() const { return sendMenu; }

private:
    void FillMenu(z::GUIMenu* menu, const std::vector<z::MIDIEndpoint*>& endpoints);

    BVConnectionsView* dialog;
    z::GUIMenu* receiveMenu = nullptr;
    z::GUIMenu* sendMenu = nullptr;
    std::vector<BVMIDIConnectionView*> rows;
    int currentRow = -1;
    // The layer the endpoint handlers were added to; null when there was none.
    z::MIDI* followed = nullptr;
};
