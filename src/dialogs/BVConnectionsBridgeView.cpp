#include "BVConnectionsBridgeView.h"

#include "BVConnectionRows.h"
#include "BVBridgeConnectionView.h"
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

void SetHost(z::GUIMenu* menu, const Poco::Net::SocketAddress& address)
{
    if (z::GUIMenu::UserData* data = menu->GetItemUserData(menu->GetItemCount() - 1))
        (*data)["host"] = address.host().toString();
}
} // namespace

BVConnectionsBridgeView::BVConnectionsBridgeView() : browser("_quorbelbridge._udp.")
{
    backgroundColor = BVDialogLook::kTransparent;
    SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
    auto* layout = new z::GUILayoutVertical();
    layout->SetSpacing(0.0f, 15.0f);
    layout->SetDefaultSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::DEFAULT, 1.0f, 1.0f});
    layout->SetPadding({10.0f, 20.0f, 20.0f, 20.0f});
    SetLayout(layout);

    auto* note = new BVInfoTextView(
        "help.connections.bridge.general",
        "Connections enabled here can be selected as send/receive ports in the MIDI connection section.");
    AddView(note);
    note->release();

    for (int i = 0; i < 3; ++i)
        submenus.push_back(NewSubmenu());

    const std::vector<BVBridgeConnection> connections = BVConnections::GetInstance().GetBridgeConnections();
    for (std::size_t i = 0; i < connections.size(); ++i)
    {
        auto* row = new BVBridgeConnectionView(i);
        row->browseButton->properties["connectionIndex"] = static_cast<unsigned long>(i);
        row->browseButton->pressedEvent.AddHandler(
            z::EventHandler<BVConnectionsBridgeView, bool>(this, &BVConnectionsBridgeView::OnBrowse));
        row->connection = connections[i];
        row->Refresh();
        AddView(row);
        row->release();
        rows.push_back(row);
    }

    serviceMenu = new z::GUIMenu();
    serviceMenu->itemChosenEvent.AddHandler(ChosenHandler(this, &BVConnectionsBridgeView::OnServiceChosen));
    const ServiceHandler handler(this, &BVConnectionsBridgeView::OnServicesChanged);
    browser.foundEvent.AddHandler(handler);
    browser.updatedEvent.AddHandler(handler);
    browser.removedEvent.AddHandler(handler);
}

BVConnectionsBridgeView::~BVConnectionsBridgeView()
{
    const ServiceHandler handler(this, &BVConnectionsBridgeView::OnServicesChanged);
    browser.foundEvent.RemoveHandler(handler);
    browser.updatedEvent.RemoveHandler(handler);
    browser.removedEvent.RemoveHandler(handler);
    serviceMenu->release();
    for (z::GUIMenu* menu : submenus)
        menu->release();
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
    OnServicesChanged(&browser, z::ZeroConfServiceInfo());
    browser.Start();
}

void BVConnectionsBridgeView::StopBrowsing()
{
    browser.Stop();
}

bool BVConnectionsBridgeView::OnServicesChanged(const void*, const z::ZeroConfServiceInfo&)
{
    BVServiceMenu::ResetWithBusyItem(serviceMenu, "Searching...");
    std::vector<z::ZeroConfServiceInfo> services = browser.GetServices();
    if (services.size() > kMaxServices)
        services.resize(kMaxServices);
    while (submenus.size() < services.size())
        submenus.push_back(NewSubmenu());
    std::size_t k = 0;
    for (const z::ZeroConfServiceInfo& service : services)
    {
        std::vector<Poco::Net::SocketAddress> kept;
        for (const Poco::Net::SocketAddress& address : service.addresses)
            if (address.family() == Poco::Net::SocketAddress::IPv4)
                kept.push_back(address);
        if (kept.empty())
            continue;
        const std::string name = BVDialogLook::PrintableName(service.name);
        if (kept.size() == 1)
        {
            serviceMenu->AddItemWithShortcut(name, "", "");
            SetHost(serviceMenu, kept.front());
        }
        else
        {
            z::GUIMenu* submenu = submenus[k];
            submenu->RemoveAllItems();
            submenu->SetWidth(250.0f);
            serviceMenu->AddItem(name, submenu, "");
            for (const Poco::Net::SocketAddress& address : kept)
            {
                submenu->AddItemWithShortcut(address.toString(), "", "");
                SetHost(submenu, address);
            }
        }
        ++k;
    }
    return true;
}

bool BVConnectionsBridgeView::OnBrowse(const void* sender, const bool& pressed)
{
    if (!pressed)
        return true;
    auto* button = static_cast<z::GUIView*>(const_cast<void*>(sender));
    currentRow = BVServiceMenu::ConnectionIndex(button);
    if (currentRow >= rows.size())
        return true;
    BVServiceMenu::ShowBelow(serviceMenu, rows[currentRow]->hostField, button);
    return true;
}

bool BVConnectionsBridgeView::OnServiceChosen(const void* sender, const z::VoidEventArg&)
{
    auto* menu = static_cast<z::GUIMenu*>(const_cast<void*>(sender));
    const int item = menu->GetHighlightedItem();
    if (item < 0 || currentRow >= rows.size())
        return true;
    std::string host;
    if (const z::GUIMenu::UserData* data = menu->GetItemUserData(std::size_t(item)))
        if (const auto found = data->find("host"); found != data->end())
            host = found->second.convert<std::string>();
    rows[currentRow]->connection.host = host;
    rows[currentRow]->Refresh();
    return true;
}
