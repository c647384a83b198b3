/*
 * Runs the OSC connections page: one row per OSC record from the connection manager, plus two
 * service menus, one fed by a UDP browse and one by a TCP browse for OSC services, each with its
 * own submenus. A change from either browse rebuilds only the matching menu. A row's Browse button
 * writes its slot into browseRow and opens the menu that matches the row's transport type. Both
 * menus and all submenus report to OnServiceChosen, which writes the chosen service's host and
 * port into the row in browseRow.
 */
#include "BVConnectionsOSCView.h"

#include "BVConnectionRows.h"
#include "BVConnections.h"
#include "BVDialogLook.h"
#include "BVOSCConnectionView.h"
#include "BVServiceMenu.h"

#include "z_GUIButton.h"
#include "z_GUILayout.h"
#include "z_GUIMenu.h"
#include "z_GUITextField.h"

#include <algorithm>

namespace
{
using ConnectionsOSCViewChosenHandler = z::EventHandler<BVConnectionsOSCView, z::VoidEventArg>;
using ConnectionsOSCViewServiceHandler = z::EventHandler<BVConnectionsOSCView, z::ZeroConfServiceInfo>;

// OnServiceChosen reads these back as "host" and "port".
void DescribeAddress(z::GUIMenu::UserData& data, const Poco::Net::SocketAddress& address)
{
    data["host"] = z::ZeroConfHostText(address.host());
    data["port"] = static_cast<Poco::UInt16>(address.port());
}
} // namespace

// Both browses share one change handler, which tells them apart by their sender.
BVConnectionsOSCView::BVConnectionsOSCView()
    : udpServices("_osc._udp.", ConnectionsOSCViewServiceHandler(this, &BVConnectionsOSCView::OnServicesChanged)),
      tcpServices("_osc._tcp.", ConnectionsOSCViewServiceHandler(this, &BVConnectionsOSCView::OnServicesChanged)),
      udpSubmenus(3, [this] { return NewSubmenu(); }), tcpSubmenus(3, [this] { return NewSubmenu(); })
{
    BVDialogLook::BuildConnectionsPage(this);

    const std::vector<BVOSCConnection> connections = BVConnections::GetInstance().GetOSCConnections();
    for (std::size_t i = 0; i < connections.size(); ++i)
    {
        auto* row = new BVOSCConnectionView(i);
        // Only the first row starts expanded.
        row->expanded = i == 0;
        AddConnectionRow(this, rows, row, connections[i], {row->GetBrowseButton()}, &BVConnectionsOSCView::OnBrowse);
    }

    tcpMenu = new z::GUIMenu();
    udpMenu = new z::GUIMenu();
    tcpMenu->itemChosenEvent.AddHandler(ConnectionsOSCViewChosenHandler(this, &BVConnectionsOSCView::OnServiceChosen));
    udpMenu->itemChosenEvent.AddHandler(ConnectionsOSCViewChosenHandler(this, &BVConnectionsOSCView::OnServiceChosen));
}

BVConnectionsOSCView::~BVConnectionsOSCView()
{
    // Before the submenus, which go with the members.
    udpMenu->release();
    tcpMenu->release();
}

z::GUIMenu* BVConnectionsOSCView::NewSubmenu()
{
    auto* menu = new z::GUIMenu();
    menu->itemChosenEvent.AddHandler(ConnectionsOSCViewChosenHandler(this, &BVConnectionsOSCView::OnServiceChosen));
    return menu;
}

void BVConnectionsOSCView::SetConnections(const std::vector<BVOSCConnection>& connections)
{
    SetRowConnections(rows, connections);
}

std::vector<BVOSCConnection> BVConnectionsOSCView::GetConnections() const
{
    return GetRowConnections(rows);
}

void BVConnectionsOSCView::StartBrowsing()
{
    // Both menus are rebuilt from what is already listed before the browses start, so neither
    // waits for a first change event.
    RebuildMenu(udpServices, udpMenu, udpSubmenus);
    RebuildMenu(tcpServices, tcpMenu, tcpSubmenus);
    udpServices.Start();
    tcpServices.Start();
}

void BVConnectionsOSCView::StopBrowsing()
{
    udpServices.Stop();
    tcpServices.Stop();
}

bool BVConnectionsOSCView::OnServicesChanged(const void* sender, const z::ZeroConfServiceInfo&)
{
    // Any sender that is not the UDP list is taken to be the TCP list.
    if (udpServices.IsSender(sender))
        RebuildMenu(udpServices, udpMenu, udpSubmenus);
    else
        RebuildMenu(tcpServices, tcpMenu, tcpSubmenus);
    return true;
}

void BVConnectionsOSCView::RebuildMenu(const BVServiceList& services, z::GUIMenu* menu, BVServiceSubmenus& submenus)
{
    // Each rebuild starts again from the busy item and then lists the services known at that
    // moment.
    BVServiceMenu::ResetWithBusyItem(menu, "Searching...");
    submenus.List(menu, services.GetServices(), DescribeAddress);
}

bool BVConnectionsOSCView::OnBrowse(const void* sender, const bool& pressed)
{
    z::GUIView* button = BVServiceMenu::PressedBrowseButton(sender, pressed, browseRow);
    if (button == nullptr || browseRow >= rows.size())
        return true;
    BVOSCConnectionView* row = rows[browseRow];
    // The row's current type picks the menu: a UDP row gets the UDP menu, and any other type gets
    // the TCP menu.
    z::GUIMenu* menu = row->connection.type == BVOSCConnectionType::UDP ? udpMenu : tcpMenu;
    BVServiceMenu::ShowBelow(menu, row->GetHostField(), button);
    return true;
}

bool BVConnectionsOSCView::OnServiceChosen(const void* sender, const z::VoidEventArg&)
{
    const z::GUIMenu::UserData* data = BVServiceMenu::ChosenItemData(sender);
    // Item data that is missing, or a row index past the end, leaves every row unchanged.
    if (data == nullptr || browseRow >= rows.size())
        return true;
    BVOSCConnectionView* row = rows[browseRow];
    row->connection.host = BVServiceMenu::ItemProperty<std::string>(data, "host", "");
    // A missing "port" entry gives 0; only host and portOut are written, and the row's type is
    // kept.
    row->connection.portOut = static_cast<int>(BVServiceMenu::ItemProperty<Poco::UInt32>(data, "port", 0));
    row->Refresh();
    return true;
}
