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
using ChosenHandler = z::EventHandler<BVConnectionsOSCView, z::VoidEventArg>;
using ServiceHandler = z::EventHandler<BVConnectionsOSCView, z::ZeroConfServiceInfo>;
using BrowseHandler = z::EventHandler<BVConnectionsOSCView, bool>;

void SetServiceProperties(z::GUIMenu* menu, const Poco::Net::SocketAddress& address)
{
    z::GUIMenu::UserData* data = menu->GetItemUserData(menu->GetItemCount() - 1);
    if (data == nullptr)
        return;
    (*data)["host"] = address.host().toString();
    (*data)["port"] = static_cast<Poco::UInt16>(address.port());
}
} // namespace

BVConnectionsOSCView::BVConnectionsOSCView() : udpBrowser("_osc._udp."), tcpBrowser("_osc._tcp.")
{
    backgroundColor = BVDialogLook::kTransparent;
    SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
    auto* layout = new z::GUILayoutVertical();
    layout->SetSpacing(0.0f, 15.0f);
    layout->SetDefaultSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::DEFAULT, 1.0f, 1.0f});
    layout->SetPadding({10.0f, 20.0f, 20.0f, 20.0f});
    SetLayout(layout);

    for (int i = 0; i < 3; ++i)
    {
        udpSubmenus.push_back(NewSubmenu());
        tcpSubmenus.push_back(NewSubmenu());
    }

    const std::vector<BVOSCConnection> connections = BVConnections::GetInstance().GetOSCConnections();
    for (std::size_t i = 0; i < connections.size(); ++i)
    {
        auto* row = new BVOSCConnectionView(i);
        row->GetBrowseButton()->properties["connectionIndex"] = static_cast<unsigned long>(i);
        row->GetBrowseButton()->pressedEvent.AddHandler(BrowseHandler(this, &BVConnectionsOSCView::OnBrowse));
        row->expanded = i == 0;
        row->connection = connections[i];
        row->Refresh();
        AddView(row);
        row->release();
        rows.push_back(row);
    }

    tcpMenu = new z::GUIMenu();
    udpMenu = new z::GUIMenu();
    tcpMenu->itemChosenEvent.AddHandler(ChosenHandler(this, &BVConnectionsOSCView::OnServiceChosen));
    udpMenu->itemChosenEvent.AddHandler(ChosenHandler(this, &BVConnectionsOSCView::OnServiceChosen));

    const ServiceHandler serviceHandler(this, &BVConnectionsOSCView::OnServicesChanged);
    for (z::ZeroConfBrowser* browser : {&udpBrowser, &tcpBrowser})
    {
        browser->foundEvent.AddHandler(serviceHandler);
        browser->updatedEvent.AddHandler(serviceHandler);
        browser->removedEvent.AddHandler(serviceHandler);
    }
}

BVConnectionsOSCView::~BVConnectionsOSCView()
{
    const ServiceHandler serviceHandler(this, &BVConnectionsOSCView::OnServicesChanged);
    for (z::ZeroConfBrowser* browser : {&udpBrowser, &tcpBrowser})
    {
        browser->foundEvent.RemoveHandler(serviceHandler);
        browser->updatedEvent.RemoveHandler(serviceHandler);
        browser->removedEvent.RemoveHandler(serviceHandler);
    }
    // The menus first: they point at the submenus.
    udpMenu->release();
    tcpMenu->release();
    for (z::GUIMenu* menu : udpSubmenus)
        menu->release();
    for (z::GUIMenu* menu : tcpSubmenus)
        menu->release();
}

z::GUIMenu* BVConnectionsOSCView::NewSubmenu()
{
    auto* menu = new z::GUIMenu();
    menu->itemChosenEvent.AddHandler(ChosenHandler(this, &BVConnectionsOSCView::OnServiceChosen));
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
    OnServicesChanged(&udpBrowser, z::ZeroConfServiceInfo());
    OnServicesChanged(&tcpBrowser, z::ZeroConfServiceInfo());
    udpBrowser.Start();
    tcpBrowser.Start();
}

void BVConnectionsOSCView::StopBrowsing()
{
    udpBrowser.Stop();
    tcpBrowser.Stop();
}

bool BVConnectionsOSCView::OnServicesChanged(const void* sender, const z::ZeroConfServiceInfo&)
{
    if (sender == &udpBrowser)
        RebuildMenu(udpBrowser, udpMenu, udpSubmenus);
    else
        RebuildMenu(tcpBrowser, tcpMenu, tcpSubmenus);
    return true;
}

void BVConnectionsOSCView::RebuildMenu(z::ZeroConfBrowser& browser, z::GUIMenu* menu,
                                       std::vector<z::GUIMenu*>& submenus)
{
    BVServiceMenu::ResetWithBusyItem(menu, "Searching...");
    std::vector<z::ZeroConfServiceInfo> services = browser.GetServices();
    if (services.size() > kMaxServices)
        services.resize(kMaxServices);
    while (submenus.size() < services.size())
        submenus.push_back(NewSubmenu());
    for (std::size_t i = 0; i < services.size(); ++i)
    {
        const z::ZeroConfServiceInfo& service = services[i];
        const std::string name = BVDialogLook::PrintableName(service.name);
        if (service.addresses.empty())
            continue;
        if (service.addresses.size() == 1)
        {
            menu->AddItemWithShortcut(name, "", "");
            SetServiceProperties(menu, service.addresses.front());
            continue;
        }
        z::GUIMenu* submenu = submenus[i];
        submenu->RemoveAllItems();
        submenu->SetWidth(250.0f);
        menu->AddItem(name, submenu, "");
        for (const Poco::Net::SocketAddress& address : service.addresses)
        {
            submenu->AddItemWithShortcut(address.toString(), "", "");
            SetServiceProperties(submenu, address);
        }
    }
}

bool BVConnectionsOSCView::OnBrowse(const void* sender, const bool& pressed)
{
    if (!pressed)
        return true;
    auto* button = static_cast<z::GUIView*>(const_cast<void*>(sender));
    browseRow = BVServiceMenu::ConnectionIndex(button);
    if (browseRow >= rows.size())
        return true;
    BVOSCConnectionView* row = rows[browseRow];
    z::GUIMenu* menu = row->connection.type == BVOSCConnectionType::UDP ? udpMenu : tcpMenu;
    BVServiceMenu::ShowBelow(menu, row->GetHostField(), button);
    return true;
}

bool BVConnectionsOSCView::OnServiceChosen(const void* sender, const z::VoidEventArg&)
{
    auto* menu = static_cast<z::GUIMenu*>(const_cast<void*>(sender));
    const int item = menu->GetHighlightedItem();
    if (item < 0 || browseRow >= rows.size())
        return true;
    std::string host;
    unsigned port = 0;
    if (const z::GUIMenu::UserData* data = menu->GetItemUserData(std::size_t(item)))
    {
        try
        {
            if (const auto found = data->find("host"); found != data->end())
                host = found->second.convert<std::string>();
            if (const auto found = data->find("port"); found != data->end())
                port = found->second.convert<Poco::UInt32>();
        }
        catch (const Poco::Exception&)
        {
        }
    }
    BVOSCConnectionView* row = rows[browseRow];
    row->connection.host = host;
    row->connection.portOut = static_cast<int>(port);
    row->Refresh();
    return true;
}
