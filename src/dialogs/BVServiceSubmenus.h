#pragma once
#include "z_GUIMenu.h"
#include "z_ZeroConf.h"

#include <cstddef>
#include <functional>
#include <vector>

// Lists discovered services in a service menu, with the submenus of those that have several
// addresses. A submenu is lent to one service, known by its identity (type, name, domain), for as
// long as that service is listed with several addresses, so that a submenu never shows another
// service's addresses, wherever the service moves in the list. Owns its submenus for its whole
// life, because the menu's items point at them: the page that keeps it releases its menu first.
// Main thread only.
class BVServiceSubmenus
{
public:
    // Sets an item's properties from the address it offers.
    using DescribeAddress = std::function<void(z::GUIMenu::UserData&, const Poco::Net::SocketAddress&)>;
    // A new submenu with one reference, which this object takes.
    using MakeSubmenu = std::function<z::GUIMenu*()>;

    BVServiceSubmenus(std::size_t count, const MakeSubmenu& make);
    ~BVServiceSubmenus();
    BVServiceSubmenus(const BVServiceSubmenus&) = delete;
    BVServiceSubmenus& operator=(const BVServiceSubmenus&) = delete;

    // Appends the services to the menu: one address gives an item, several an item that opens
    // the service's submenu (250 wide, one item per address as host:port); a service without
    // addresses is left out. Makes submenus until there are as many as services, and never drops
    // one. Afterwards every submenu on screen belongs to a service it lists: one whose service
    // left, or kept a single address, is closed with any popup above it, while the menu stays
    // open; one whose service stays shows its current addresses beside the service's item.
    void List(z::GUIMenu* menu, const std::vector<z::ZeroConfServiceInfo>& services, const DescribeAddress& describe);

    std::size_t GetCount() const { return submenus.size(); }

private:
    struct Submenu
    {
        z::GUIMenu* menu = nullptr;
        // The service it is lent to, when lent.
        z::ZeroConfServiceInfo service;
        bool lent = false;
    };

    // Takes back the submenus of services that no longer need one, off screen.
    void TakeBack(const std::vector<z::ZeroConfServiceInfo>& services);
    z::GUIMenu* LendTo(const z::ZeroConfServiceInfo& service);
    void AddSubmenuItem(z::GUIMenu* menu, const z::ZeroConfServiceInfo& service, const DescribeAddress& describe);

    MakeSubmenu make;
    std::vector<Submenu> submenus;
};
