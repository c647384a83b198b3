/*
 * Tests BVServiceSubmenus, which lists discovered services as items of a menu and gives each
 * service with more than one address a submenu of those addresses. The test walks through steps
 * where a service leaves, loses addresses, is joined by a newcomer and regains addresses. After
 * each List call it checks the item names in order, that single-address services get no submenu,
 * that no two services share one, and that a service keeps the same submenu from step to step. It
 * also checks that every submenu lists exactly that service's addresses in order, with item data
 * filled by the describer callback.
 */
#include "BVServiceSubmenus.h"

#include "RoutingTestSupport.h"
#include "DiscoveredService.h"

#include "z_GUIMenu.h"

#include <Poco/AutoPtr.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace quorbel::test;

namespace
{

void DescribeItemPort(z::GUIMenu::UserData& data, const Poco::Net::SocketAddress& address)
{
    // Stores each address's port in the submenu item's data under "port", which the test reads
    // back to check the callback ran for every address.
    data["port"] = int(address.port());
}

} // namespace

// Services come and go around each other; each keeps the submenu it was given while it has
// several addresses, and its submenu lists only its own addresses.
TEST(BVServiceSubmenus, SubmenuStaysWithItsServiceWhereverTheServiceIsListed)
{
    RoutingApp();
    // The factory supplies each submenu the lister creates.
    BVServiceSubmenus submenus(2, [] { return new z::GUIMenu(); });
    Poco::AutoPtr<z::GUIMenu> menu(new z::GUIMenu());
    const auto alpha = DiscoveredService("_osc._udp.", "Alpha", {"10.0.0.1:7001", "10.0.1.1:7001"});
    const auto beta = DiscoveredService("_osc._udp.", "Beta", {"10.0.0.2:7002", "10.0.1.2:7002"});
    const auto gamma = DiscoveredService("_osc._udp.", "Gamma", {"10.0.0.3:7003", "10.0.1.3:7003", "10.0.2.3:7003"});
    // Carries Gamma's name with one address, so it stands for Gamma after losing two of its
    // addresses.
    const auto single = DiscoveredService("_osc._udp.", "Gamma", {"10.0.0.3:7003"});
    const auto delta = DiscoveredService("_osc._udp.", "Delta", {"10.0.0.4:7004", "10.0.1.4:7004"});
    const struct
    {
        const char* step;
        std::vector<z::ZeroConfServiceInfo> services;
        std::vector<std::string> items;
    } steps[] = {
        {"three listed", {alpha, beta, gamma}, {"Alpha", "Beta", "Gamma"}},
        {"the first left", {beta, gamma}, {"Beta", "Gamma"}},
        {"one keeps a single address", {beta, single}, {"Beta", "Gamma"}},
        {"another came", {beta, single, delta}, {"Beta", "Gamma", "Delta"}},
        {"the single one has several again", {beta, gamma, delta}, {"Beta", "Gamma", "Delta"}},
    };
    // Maps a service name to the submenu it held in earlier steps. A service that drops to one
    // address is erased here, so the submenu it gets later is not compared with the old one.
    std::map<std::string, z::GUIMenu*> given;
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.step);
        // Emptied before each List, so the counts below come from this step alone.
        menu->RemoveAllItems();
        submenus.List(menu, step.services, DescribeItemPort);
        ASSERT_EQ(menu->GetItemCount(), step.items.size());
        // Rebuilt every step; a submenu already in it means two services were handed the same one.
        std::map<z::GUIMenu*, std::string> owners;
        for (std::size_t i = 0; i < step.items.size(); ++i)
        {
            const std::string& name = step.items[i];
            EXPECT_EQ(menu->GetItemText(i), name);
            z::GUIMenu* submenu = menu->GetItemSubmenu(i);
            const z::ZeroConfServiceInfo& service = step.services[i];
            if (service.addresses.size() == 1)
            {
                EXPECT_EQ(submenu, nullptr) << name;
                given.erase(name);
                continue;
            }
            ASSERT_NE(submenu, nullptr) << name;
            // emplace reports false when the submenu already has an owner in this step.
            EXPECT_TRUE(owners.emplace(submenu, name).second) << name << " shares " << owners[submenu] << "'s";
            if (given.count(name) != 0)
            {
                EXPECT_EQ(submenu, given[name]) << name << " was given another";
            }
            given[name] = submenu;
            // The submenu holds one item per address, in the service's order, each named by the
            // address's toString.
            ASSERT_EQ(submenu->GetItemCount(), service.addresses.size()) << name;
            for (std::size_t a = 0; a < service.addresses.size(); ++a)
            {
                EXPECT_EQ(submenu->GetItemText(a), service.addresses[a].toString());
                EXPECT_EQ((*submenu->GetItemUserData(a))["port"].convert<int>(), service.addresses[a].port());
            }
        }
    }
    // As many as the longest list, never fewer.
    EXPECT_EQ(submenus.GetCount(), 3u);
}
