#include "BVConnectionsBridgeView.h"

#include "BVBridgeConnectionView.h"
#include "RoutingTestSupport.h"

#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUIMenu.h"
#include "z_GUITextField.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

using namespace quorbel::test;

TEST(BVConnectionsBridgeView, OffersIPv4AddressesOnlyAndFillsTheHost)
{
    RoutingApp();
    Poco::AutoPtr<BVConnectionsBridgeView> page(new BVConnectionsBridgeView());
    page->StartBrowsing();
    z::GUIMenu* menu = page->GetServiceMenu();
    EXPECT_EQ(menu->GetItemCount(), 1u);
    EXPECT_EQ(menu->GetItemText(0), "Searching...");

    const auto report = [&](const std::string& name, const std::vector<std::string>& addresses) {
        z::ZeroConfServiceInfo info;
        info.type = "_quorbelbridge._udp.";
        info.name = name;
        info.domain = "local";
        info.txt["IID"] = "another-host";
        for (const std::string& address : addresses)
            info.addresses.emplace_back(address);
        page->GetBrowser().OnServiceResolved(info);
    };
    report("Only v6", {"[fd00::1]:12101"});
    report("Bridge", {"10.0.0.5:12101"});
    report("Two", {"10.0.0.6:12101", "[fd00::6]:12101", "10.0.0.7:12101"});
    ASSERT_TRUE(PumpUntil(Queue(), [&] { return menu->GetItemCount() == 3; }));
    EXPECT_EQ(menu->GetItemText(1), "Bridge");
    EXPECT_EQ(menu->GetItemText(2), "Two");
    // The service without IPv4 takes no submenu: "Two" uses the first.
    z::GUIMenu* two = menu->GetItemSubmenu(2);
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(two->GetItemCount(), 2u);
    EXPECT_EQ(two->GetItemText(0), "10.0.0.6:12101");
    EXPECT_EQ(two->GetItemText(1), "10.0.0.7:12101");

    BVBridgeConnectionView* row = page->GetRow(2);
    row->browseButton->pressedEvent.Notify(row->browseButton, true);
    two->SetHighlightedItem(1);
    two->itemChosenEvent.Notify(two, z::VoidEventArg());
    EXPECT_EQ(row->connection.host, "10.0.0.7");
    EXPECT_EQ(row->hostField->GetText(), "10.0.0.7");
    EXPECT_FALSE(row->connection.enabled);
    // Switched on with a host: usable; other fields pass through.
    row->connection.connections = BVConnectionBits<5>::FromString("00101");
    row->checkbox->checked = true;
    row->checkbox->clicked.Notify(row->checkbox, z::VoidEventArg());
    const std::vector<BVBridgeConnection> list = page->GetConnections();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_TRUE(list[2].enabled);
    EXPECT_EQ(list[2].connections.ToString(), "00101");
    page->StopBrowsing();
}
