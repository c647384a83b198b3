/*
 * Runs the MIDI connections page: one row per MIDI record from the connection manager, each with
 * send and receive Browse buttons, plus one menu of inputs and one of outputs. UpdatePorts fills
 * both menus from the MIDI layer and then appends one port name for each bridge switched on in the
 * dialog's bridge page. The menus are rebuilt at construction, on each endpoint add, remove or
 * change event of the layer, and by the dialog when the MIDI tab is selected. OnBrowse sets
 * currentRow, and OnPortChosen writes to that row, using the menu that sent the choice to decide
 * between receive and send.
 */
#include "BVConnectionsMIDIView.h"

#include "BVConnectionRows.h"
#include "BVConnections.h"
#include "BVConnectionsView.h"
#include "BVDialogLook.h"
#include "BVEditorShell.h"
#include "BVMIDIConnectionView.h"
#include "BVServiceMenu.h"

#include "z_Config.h"
#include "z_GUIButton.h"
#include "z_GUILayout.h"
#include "z_GUIMenu.h"
#include "z_GUITextField.h"
#include "z_MIDI.h"
#include "z_MIDIEndpoint.h"

namespace
{
using EndpointHandler = z::EventHandler<BVConnectionsMIDIView, z::MIDIEndpoint*>;
using ConnectionsMIDIViewChosenHandler = z::EventHandler<BVConnectionsMIDIView, z::VoidEventArg>;
} // namespace

BVConnectionsMIDIView::BVConnectionsMIDIView(BVConnectionsView* owner) : dialog(owner)
{
    BVDialogLook::BuildConnectionsPage(this);

    const std::vector<BVMIDIConnection> connections = BVConnections::GetInstance().GetMIDIConnections();
    for (std::size_t i = 0; i < connections.size(); ++i)
    {
        auto* row = new BVMIDIConnectionView(i);
        // Only the first row starts expanded.
        row->expanded = i == 0;
        AddConnectionRow(this, rows, row, connections[i], {row->sendBrowse, row->receiveBrowse},
                         &BVConnectionsMIDIView::OnBrowse);
    }

    receiveMenu = new z::GUIMenu();
    receiveMenu->SetWidth(180.0f);
    receiveMenu->itemChosenEvent.AddHandler(
        ConnectionsMIDIViewChosenHandler(this, &BVConnectionsMIDIView::OnPortChosen));
    sendMenu = new z::GUIMenu();
    sendMenu->SetWidth(180.0f);
    sendMenu->itemChosenEvent.AddHandler(ConnectionsMIDIViewChosenHandler(this, &BVConnectionsMIDIView::OnPortChosen));

    // This must follow the creation of both menus, because FillMenu writes into them.
    UpdatePorts();

    // The pointer is kept so that the destructor removes the handlers from the same layer they
    // were added to, even if the setting has changed since.
    followed = GetMIDI();
    if (followed != nullptr)
    {
        // One handler serves all three events, since each of them only means that the menus need
        // rebuilding.
        const EndpointHandler handler(this, &BVConnectionsMIDIView::OnEndpointsChanged);
        followed->endpointAddedEvent.AddHandler(handler);
        followed->endpointRemovedEvent.AddHandler(handler);
        followed->endpointChangedEvent.AddHandler(handler);
    }
}

BVConnectionsMIDIView::~BVConnectionsMIDIView()
{
    receiveMenu->release();
    sendMenu->release();
    if (followed != nullptr)
    {
        const EndpointHandler handler(this, &BVConnectionsMIDIView::OnEndpointsChanged);
        followed->endpointAddedEvent.RemoveHandler(handler);
        followed->endpointRemovedEvent.RemoveHandler(handler);
        followed->endpointChangedEvent.RemoveHandler(handler);
    }
}

z::MIDI* BVConnectionsMIDIView::GetMIDI()
{
    // The setting is read on every call, so switching it off turns UpdatePorts into a no-op and
    // leaves the menus as they were last filled.
    if (!BVEditorShell::Get().GetConfig().Get<bool>("general.midi.enable", true))
        return nullptr;
    return z::MIDI::GetInstance();
}

void BVConnectionsMIDIView::SetConnections(const std::vector<BVMIDIConnection>& connections)
{
    SetRowConnections(rows, connections);
}

std::vector<BVMIDIConnection> BVConnectionsMIDIView::GetConnections() const
{
    return GetRowConnections(rows);
}

void BVConnectionsMIDIView::UpdatePorts()
{
    z::MIDI* midi = GetMIDI();
    if (midi == nullptr)
        return;
    FillMenu(receiveMenu, midi->GetInputs());
    FillMenu(sendMenu, midi->GetOutputs());
}

void BVConnectionsMIDIView::FillMenu(z::GUIMenu* menu, const std::vector<z::MIDIEndpoint*>& endpoints)
{
    menu->RemoveAllItems();
    for (const z::MIDIEndpoint* endpoint : endpoints)
    {
        // Items carry no name, so OnPortChosen works from the item text alone.
        menu->AddItemWithShortcut(endpoint->GetName(), "", "");
        // An endpoint that is not enabled is still listed and is greyed out through the index of
        // the item just added.
        if (!endpoint->IsEnabled())
            menu->SetItemEnabled(menu->GetItemCount() - 1, false);
    }
    // With a null dialog, no bridges are offered.
    if (dialog != nullptr)
    {
        // These are the bridge page's rows, unapplied edits included, so a bridge switched on
        // during this visit appears at the next rebuild.
        const std::vector<BVBridgeConnection> bridges = dialog->GetBridgeConnections();
        for (std::size_t i = 0; i < bridges.size(); ++i)
            if (bridges[i].enabled)
                menu->AddItemWithShortcut(BVConnections::GetBridgePortName(static_cast<int>(i)), "", "");
    }
    // With no endpoints and no enabled bridges, the menu gets a "None" item instead of staying
    // empty.
    if (menu->GetItemCount() == 0)
        BVServiceMenu::ResetWithBusyItem(menu, "None");
}

bool BVConnectionsMIDIView::OnBrowse(const void* sender, const bool& pressed)
{
    unsigned long index = 0;
    z::GUIView* button = BVServiceMenu::PressedBrowseButton(sender, pressed, index);
    // index starts at 0 and is only used once a button has come back.
    if (button == nullptr || index >= rows.size())
        return true;
    currentRow = static_cast<int>(index);
    BVMIDIConnectionView* row = rows[index];
    // The button's name tells send from receive; any name other than "send" opens the receive
    // menu.
    const bool send = button->name == "send";
    BVServiceMenu::ShowBelow(send ? sendMenu : receiveMenu, send ? row->sendField : row->receiveField, button);
    return true;
}

bool BVConnectionsMIDIView::OnPortChosen(const void* sender, const z::VoidEventArg&)
{
    const auto* menu = static_cast<const z::GUIMenu*>(sender);
    const int item = menu->GetHighlightedItem();
    // currentRow starts at -1, so a choice made before any Browse press changes nothing.
    if (item < 0 || currentRow < 0 || std::size_t(currentRow) >= rows.size())
        return true;
    const std::string text = menu->GetItemText(std::size_t(item));
    BVMIDIConnectionView* row = rows[std::size_t(currentRow)];
    // The port is stored by its item text, so choosing a bridge item stores that bridge's port
    // name.
    if (menu == receiveMenu)
        row->connection.receiveInterface = text;
    else
        row->connection.sendInterface = text;
    row->Refresh();
    return true;
}

bool BVConnectionsMIDIView::OnEndpointsChanged(const void*, z::MIDIEndpoint* const&)
{
    // Both menus are rebuilt, whatever the endpoint or the kind of event.
    UpdatePorts();
    return false;
}
