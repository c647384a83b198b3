/*
 * Checks the bridge connections page, which browses for _quorbelbridge._udp services, lists each
 * one that has an IPv4 address in a menu, and fills a connection row's host from the user's
 * choice. The first test feeds resolved services straight into the page's browser; the second
 * publishes a bridge through a private avahi daemon and waits for it to appear and then disappear.
 * The menu changes only as the queue is pumped, so each check of its items waits with PumpUntil
 * first. Browsing is started before any service is reported and stopped at the end.
 */
#include "BVConnectionsBridgeView.h"

#include "BVBridgeConnectionView.h"
#include "PrivateAvahi.h"
#include "RoutingTestSupport.h"
#include "DiscoveredService.h"

#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUIMenu.h"
#include "z_GUITextField.h"

#include <Poco/AutoPtr.h>

#include <algorithm>

#include <gtest/gtest.h>

using namespace quorbel::test;

TEST(BVConnectionsBridgeView, OffersIPv4AddressesOnlyAndFillsTheHost)
{
    RoutingApp();
    Poco::AutoPtr<BVConnectionsBridgeView> page(new BVConnectionsBridgeView());
    page->StartBrowsing();
    z::GUIMenu* menu = page->GetServiceMenu();
    // Before any service resolves, the menu holds only "Searching...", which stays at index 0, so
    // services start at index 1.
    EXPECT_EQ(menu->GetItemCount(), 1u);
    EXPECT_EQ(menu->GetItemText(0), "Searching...");

    const auto report = [&](const std::string& name, const std::vector<std::string>& addresses) {
        page->GetBrowser().OnServiceResolved(DiscoveredService("_quorbelbridge._udp.", name, addresses));
    };
    report("Only v6", {"[fd00::1]:12101"});
    report("Bridge", {"10.0.0.5:12101"});
    report("Two", {"10.0.0.6:12101", "[fd00::6]:12101", "10.0.0.7:12101"});
    // Three items means the service with only an IPv6 address was left out.
    ASSERT_TRUE(PumpUntil(Queue(), [&] { return menu->GetItemCount() == 3; }));
    EXPECT_EQ(menu->GetItemText(1), "Bridge");
    EXPECT_EQ(menu->GetItemText(2), "Two");
    // The service without IPv4 takes no submenu: "Two" uses the first.
    z::GUIMenu* two = menu->GetItemSubmenu(2);
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(two->GetItemCount(), 2u);
    EXPECT_EQ(two->GetItemText(0), "10.0.0.6:12101");
    EXPECT_EQ(two->GetItemText(1), "10.0.0.7:12101");

    // Pressing browse makes row 2 the one a menu choice fills; the chosen submenu item 1 gives its
    // host without the port.
    BVBridgeConnectionView* row = page->GetRow(2);
    row->browseButton->pressedEvent.Notify(row->browseButton, true);
    two->SetHighlightedItem(1);
    two->itemChosenEvent.Notify(two, z::VoidEventArg());
    EXPECT_EQ(row->connection.host, "10.0.0.7");
    EXPECT_EQ(row->field->GetText(), "10.0.0.7");
    // Filling the host does not switch the row on.
    EXPECT_FALSE(row->connection.enabled);
    // Switched on with a host: usable; other fields pass through.
    row->connection.connections = BVConnectionBits<5>::FromString("00101");
    row->checkbox->checked = true;
    row->checkbox->clicked.Notify(row->checkbox, z::VoidEventArg());
    // One entry for each of the five rows, in row order, so list[2] is the row edited above.
    const std::vector<BVBridgeConnection> list = page->GetConnections();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_TRUE(list[2].enabled);
    EXPECT_EQ(list[2].connections.ToString(), "00101");
    page->StopBrowsing();
}

// A bridge published through a private avahi daemon in a network namespace of its own.
TEST(BVConnectionsBridgeView, OffersABridgeOfARealDaemonAsHost)
{
    RoutingApp();
    PrivateAvahi daemon;
    ASSERT_TRUE(daemon.IsReady()) << daemon.ReadLog();
    Poco::AutoPtr<BVConnectionsBridgeView> page(new BVConnectionsBridgeView());
    page->StartBrowsing();
    // The bridge advertises under another host's IID, so the page lists it.
    z::ZeroConfAdvertiser bridge("_quorbelbridge._udp", 12101, "Stage bridge", "", {{"IID", "another-host"}});
    bridge.Start();
    z::GUIMenu* menu = page->GetServiceMenu();
    ASSERT_TRUE(PumpUntil(
        Queue(), [&] { return menu->GetItemCount() == 2; }, 20000))
        << daemon.ReadLog();
    EXPECT_EQ(menu->GetItemText(1), "Stage bridge");

    BVBridgeConnectionView* row = page->GetRow(4);
    row->browseButton->pressedEvent.Notify(row->browseButton, true);
    menu->SetHighlightedItem(1);
    menu->itemChosenEvent.Notify(menu, z::VoidEventArg());
    // The daemon may report any of its addresses; the text field must show the same host that was
    // stored.
    const std::vector<std::string> daemonHosts = {"127.0.0.1", "10.231.0.1", "10.231.0.2"};
    EXPECT_NE(std::find(daemonHosts.begin(), daemonHosts.end(), row->connection.host), daemonHosts.end())
        << row->connection.host;
    EXPECT_EQ(row->field->GetText(), row->connection.host);
    // Only the row whose browse button was pressed receives the host.
    EXPECT_TRUE(page->GetRow(0)->connection.host.empty());

    // Gone from the network: gone from the menu.
    bridge.Stop();
    EXPECT_TRUE(PumpUntil(
        Queue(), [&] { return menu->GetItemCount() == 1; }, 20000));
    page->StopBrowsing();
}
