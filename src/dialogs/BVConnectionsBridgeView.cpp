/*
 * Runs the bridge connections page: the constructor builds one row per bridge record from the
 * connection manager and one service menu fed by a network browse for the bridge service type.
 * StartBrowsing fills the menu from the services already listed and then starts the browse, and
 * each later change rebuilds the menu with IPv4 addresses only. A row's Browse button writes its
 * slot into currentRow and opens the menu below that row's field. Choosing an item writes its host
 * into that row, so currentRow ties each choice to the row whose button was pressed last.
 */
#include "BVConnectionsBridgeView.h"

#include "BVBridgeConnectionView.h"
#include "BVConnectionRows.h"
#include "BVConnections.h"
#include "BVDialogLook.h"
#include "BVInfoTextView.h"
#include "BVServiceMenu.h"

#include "z_GUIButton.h"
#include "z_GUILayout.h"
#include "z_GUIMenu.h"
#include "z_GUITextField.h"

namespace
{
using ChosenHandler = z::EventHandler<BVConnectionsBridgeView, z::VoidEventArg>;
using ServiceHandler = z::EventHandler<BVConnectionsBridgeView, z::ZeroConfServiceInfo>;

// Only the host text goes into the item's data, under "host", which OnServiceChosen reads back;
// the address's port is not kept.
void DescribeBridgeAddress(z::GUIMenu::UserData& data, const Poco::Net::SocketAddress& address)
{
    data["host"] = address.host().toString();
}
} // namespace

// The submenu factory gives every submenu the same OnServiceChosen handler as the top menu, so a
// choice at either level ends in the same place.
BVConnectionsBridgeView::BVConnectionsBridgeView()
    : services("_quorbelbridge._udp.", ServiceHandler(this, &BVConnectionsBridgeView::OnServicesChanged)),
      submenus(3, [this] { return NewSubmenu(); })
{
    BVDialogLook::BuildConnectionsPage(this);

    auto* note = new BVInfoTextView(
        "help.connections.bridge.general",
        "Connections enabled here can be selected as send/receive ports in the MIDI connection section.");
    AddView(note);
    note->release();

    // The row index i becomes the slot index that the row's Browse button carries back to
    // OnBrowse.
    const std::vector<BVBridgeConnection> connections = BVConnections::GetInstance().GetBridgeConnections();
    for (std::size_t i = 0; i < connections.size(); ++i)
    {
        auto* row = new BVBridgeConnectionView(i);
        AddConnectionRow(this, rows, row, connections[i], {row->browseButton}, &BVConnectionsBridgeView::OnBrowse);
    }

    serviceMenu = new z::GUIMenu();
    serviceMenu->itemChosenEvent.AddHandler(ChosenHandler(this, &BVConnectionsBridgeView::OnServiceChosen));
}

BVConnectionsBridgeView::~BVConnectionsBridgeView()
{
    // Before the submenus, which go with the members.
    serviceMenu->release();
}

z::GUIMenu* BVConnectionsBridgeView::NewSubmenu()
{
    auto* menu = new z::GUIMenu();
    menu->itemChosenEvent.AddHandler(ChosenHandler(this, &BVConnectionsBridgeView::OnServiceChosen));
    return menu;
}

void BVConnectionsBridgeView::SetConnections(const std::vector<BVBridgeConnection>& connections)
{
    SetRowConnections(rows, connections);
}

std::vector<BVBridgeConnection> BVConnectionsBridgeView::GetConnections() const
{
    return GetRowConnections(rows);
}

void BVConnectionsBridgeView::StartBrowsing()
{
    // Rebuilds the menu from what is already known before the browse starts, so it does not wait
    // for a first change event; the empty info argument is not read.
    OnServicesChanged(&services.GetBrowser(), z::ZeroConfServiceInfo());
    services.Start();
}

void BVConnectionsBridgeView::StopBrowsing()
{
    services.Stop();
}

bool BVConnectionsBridgeView::OnServicesChanged(const void*, const z::ZeroConfServiceInfo&)
{
    BVServiceMenu::ResetWithBusyItem(serviceMenu, "Searching...");
    // A bridge is reached over IPv4 only.
    std::vector<z::ZeroConfServiceInfo> listed = services.GetServices();
    // The filtering runs on a copy, so the list held by services is left as it was; a service
    // whose addresses were all non-IPv4 still reaches List, with an empty address list.
    for (z::ZeroConfServiceInfo& service : listed)
        std::erase_if(service.addresses, [](const Poco::Net::SocketAddress& address) {
            return address.family() != Poco::Net::SocketAddress::IPv4;
        });
    submenus.List(serviceMenu, listed, DescribeBridgeAddress);
    return true;
}

bool BVConnectionsBridgeView::OnBrowse(const void* sender, const bool& pressed)
{
    // currentRow is the out-parameter that takes the pressed button's slot index; when null comes
    // back, no menu is shown.
    z::GUIView* button = BVServiceMenu::PressedBrowseButton(sender, pressed, currentRow);
    if (button != nullptr && currentRow < rows.size())
        BVServiceMenu::ShowBelow(serviceMenu, rows[currentRow]->field, button);
    return true;
}

bool BVConnectionsBridgeView::OnServiceChosen(const void* sender, const z::VoidEventArg&)
{
    const z::GUIMenu::UserData* data = BVServiceMenu::ChosenItemData(sender);
    // An item without data, or a row index past the end, leaves every row unchanged.
    if (data == nullptr || currentRow >= rows.size())
        return true;
    // A missing "host" entry writes an empty host; the row's switch is left as it was, so Refresh
    // drops the tint until a host is set again.
    rows[currentRow]->connection.host = BVServiceMenu::ItemProperty<std::string>(data, "host", "");
    rows[currentRow]->Refresh();
    return true;
}
