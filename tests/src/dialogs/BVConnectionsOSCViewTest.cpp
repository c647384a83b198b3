#include "BVConnectionsOSCView.h"

#include "BVOSCConnectionView.h"
#include "PrivateAvahi.h"
#include "RoutingTestSupport.h"
#include "DiscoveredService.h"

#include "z_GUIButton.h"
#include "z_GUIMenu.h"
#include "z_GUITextField.h"

#include <Poco/AutoPtr.h>
#include <Poco/Net/DatagramSocket.h>

#include <algorithm>
#include <memory>
#include <set>

#include <gtest/gtest.h>

using namespace quorbel::test;

namespace
{

std::vector<std::string> MenuItems(const z::GUIMenu* menu)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < menu->GetItemCount(); ++i)
        texts.push_back(menu->GetItemText(i));
    return texts;
}

// The items of the submenu that item opens; 0 without one.
std::size_t SubmenuItems(const z::GUIMenu* menu, std::size_t item)
{
    const z::GUIMenu* submenu = item < menu->GetItemCount() ? menu->GetItemSubmenu(item) : nullptr;
    return submenu ? submenu->GetItemCount() : 0;
}

void Pick(z::GUIMenu* menu, int item)
{
    menu->SetHighlightedItem(item);
    menu->itemChosenEvent.Notify(menu, z::VoidEventArg());
}

} // namespace

TEST(BVConnectionsOSCView, FoundServicesFillTheBrowsedRowsHostAndSendPort)
{
    RoutingApp();
    Poco::AutoPtr<BVConnectionsOSCView> page(new BVConnectionsOSCView());
    page->StartBrowsing();
    EXPECT_EQ(MenuItems(page->GetUDPMenu()), std::vector<std::string>{"Searching..."});
    EXPECT_FALSE(page->GetUDPMenu()->IsItemEnabled(0));
    EXPECT_TRUE(page->GetUDPMenu()->IsItemChecked(0));

    z::ZeroConfBrowser& udp = page->GetUDPBrowser();
    udp.OnServiceResolved(DiscoveredService("_osc._udp.", "Desk \x1b[31mA", {"10.0.0.7:8000"}));
    udp.OnServiceResolved(DiscoveredService("_osc._udp.", "Twice", {"10.0.0.8:9001", "[fd00::8]:9001"}));
    page->GetTCPBrowser().OnServiceResolved(DiscoveredService("_osc._tcp.", "Over TCP", {"10.0.0.9:7000"}));
    ASSERT_TRUE(PumpUntil(Queue(), [&] { return page->GetUDPMenu()->GetItemCount() == 3; }));
    ASSERT_TRUE(PumpUntil(Queue(), [&] { return page->GetTCPMenu()->GetItemCount() == 2; }));
    // A control character from the network is never shown as is.
    EXPECT_EQ(MenuItems(page->GetUDPMenu()),
              (std::vector<std::string>{"Searching...", "Desk \xEF\xBF\xBD[31mA", "Twice"}));
    z::GUIMenu* twice = page->GetUDPMenu()->GetItemSubmenu(2);
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(MenuItems(twice), (std::vector<std::string>{"10.0.0.8:9001", "[fd00::8]:9001"}));

    // Browse on row 3, then on row 1: the pick fills row 1, whose mode and receive port stay.
    BVOSCConnectionView* row = page->GetRow(1);
    row->connection.portIn = 5000;
    page->GetRow(3)->GetBrowseButton()->pressedEvent.Notify(page->GetRow(3)->GetBrowseButton(), true);
    row->GetBrowseButton()->pressedEvent.Notify(row->GetBrowseButton(), true);
    EXPECT_EQ(page->GetBrowseRow(), 1u);
    Pick(page->GetUDPMenu(), 1);
    EXPECT_EQ(row->connection.host, "10.0.0.7");
    EXPECT_EQ(row->connection.portOut, 8000);
    EXPECT_EQ(row->connection.portIn, 5000);
    EXPECT_EQ(row->connection.type, BVOSCConnectionType::UDP);
    EXPECT_EQ(row->GetHostField()->GetText(), "10.0.0.7");
    Pick(twice, 1);
    EXPECT_EQ(row->connection.host, "fd00::8");
    EXPECT_EQ(row->connection.portOut, 9001);
    EXPECT_TRUE(page->GetRow(3)->connection.host.empty());

    // Stopping forgets the services: the next start shows "Searching..." alone.
    page->StopBrowsing();
    page->StartBrowsing();
    EXPECT_EQ(MenuItems(page->GetUDPMenu()), std::vector<std::string>{"Searching..."});
    EXPECT_EQ(page->GetConnections().size(), 5u);
    page->StopBrowsing();
}

TEST(BVConnectionsOSCView, ListsAtMostSixtyFourServicesAndSubmenusOnlyGrow)
{
    RoutingApp();
    Poco::AutoPtr<BVConnectionsOSCView> page(new BVConnectionsOSCView());
    EXPECT_EQ(page->GetSubmenuCount(true), 3u);
    page->StartBrowsing();
    for (int i = 0; i < 70; ++i)
        page->GetUDPBrowser().OnServiceResolved(
            DiscoveredService("_osc._udp.", "Flood " + std::to_string(i), {"10.0.1." + std::to_string(i) + ":9000"}));
    ASSERT_TRUE(PumpUntil(Queue(), [&] { return page->GetUDPBrowser().GetServices().size() == 70; }));
    PumpFor(Queue(), 100);
    EXPECT_EQ(page->GetUDPMenu()->GetItemCount(), 1u + BVServiceList::kMaxServices);
    EXPECT_EQ(page->GetSubmenuCount(true), BVServiceList::kMaxServices);
    page->StopBrowsing();
    page->StartBrowsing();
    EXPECT_EQ(page->GetSubmenuCount(true), BVServiceList::kMaxServices);
    page->StopBrowsing();
}

// Services published through a private avahi daemon, in a network namespace of its own, as if
// by other hosts: the page's browsers meet the real daemon.
TEST(BVConnectionsOSCView, ListsServicesOfARealDaemonUpToTheLimit)
{
    RoutingApp();
    PrivateAvahi daemon;
    ASSERT_TRUE(daemon.IsReady()) << daemon.ReadLog();
    const std::unordered_map<std::string, std::string> peer{{"IID", "another-host"}};
    Poco::AutoPtr<BVConnectionsOSCView> page(new BVConnectionsOSCView());
    page->StartBrowsing();

    z::ZeroConfAdvertiser desk("_osc._udp", 9123, "Desk\x1b[31m\x07", "", peer);
    desk.Start();
    // The daemon announces it on loopback and on both ends of its veth pair: one entry whose
    // submenu offers the three addresses.
    ASSERT_TRUE(PumpUntil(
        Queue(), [&] { return page->GetUDPMenu()->GetItemCount() == 2 && SubmenuItems(page->GetUDPMenu(), 1) == 3; },
        20000))
        << daemon.ReadLog();
    EXPECT_EQ(page->GetUDPMenu()->GetItemText(1), "Desk\xEF\xBF\xBD[31m\xEF\xBF\xBD");
    EXPECT_EQ(page->GetTCPMenu()->GetItemCount(), 1u);

    BVOSCConnectionView* row = page->GetRow(2);
    row->connection.portIn = 7001;
    row->GetBrowseButton()->pressedEvent.Notify(row->GetBrowseButton(), true);
    Pick(page->GetUDPMenu()->GetItemSubmenu(1), 2);
    const std::vector<std::string> daemonHosts = {"127.0.0.1", "10.231.0.1", "10.231.0.2"};
    EXPECT_NE(std::find(daemonHosts.begin(), daemonHosts.end(), row->connection.host), daemonHosts.end())
        << row->connection.host;
    EXPECT_EQ(row->connection.portOut, 9123);
    EXPECT_EQ(row->connection.portIn, 7001);
    EXPECT_EQ(row->GetHostField()->GetText(), row->connection.host);

    // Seventy on the network: the menu stops at the limit, the browser still knows them all.
    std::vector<std::unique_ptr<z::ZeroConfAdvertiser>> flood;
    for (int i = 0; i < 69; ++i)
    {
        flood.push_back(
            std::make_unique<z::ZeroConfAdvertiser>("_osc._udp", 9200 + i, "Flood " + std::to_string(i), "", peer));
        flood.back()->Start();
    }
    ASSERT_TRUE(PumpUntil(
        Queue(), [&] { return page->GetUDPBrowser().GetServices().size() == 70; }, 60000))
        << page->GetUDPBrowser().GetServices().size() << " found";
    PumpFor(Queue(), 200);
    EXPECT_EQ(page->GetUDPMenu()->GetItemCount(), 1u + BVServiceList::kMaxServices);
    EXPECT_EQ(page->GetUDPMenu()->GetItemText(1), "Desk\xEF\xBF\xBD[31m\xEF\xBF\xBD");
    page->StopBrowsing();
}

// Another program on a host with a veth pair publishes a service; one end of the pair goes
// down. The daemon still announces the service on the other interfaces, so it stays offered.
TEST(BVConnectionsOSCView, ServiceGoneFromOneInterfaceIsStillOffered)
{
    RoutingApp();
    PrivateAvahi daemon;
    ASSERT_TRUE(daemon.IsReady()) << daemon.ReadLog();
    Poco::AutoPtr<BVConnectionsOSCView> page(new BVConnectionsOSCView());
    page->StartBrowsing();
    PrivateAvahi::Publication tablet("Other Tablet", "_osc._udp", 7777);
    ASSERT_TRUE(PumpUntil(
        Queue(), [&] { return SubmenuItems(page->GetUDPMenu(), 1) == 3; }, 20000))
        << daemon.ReadLog();

    ASSERT_TRUE(daemon.SetLink("zqa", false));
    ASSERT_TRUE(PumpUntil(
        Queue(), [&] { return SubmenuItems(page->GetUDPMenu(), 1) == 2; }, 20000))
        << daemon.ReadLog();
    EXPECT_EQ(MenuItems(page->GetUDPMenu()), (std::vector<std::string>{"Searching...", "Other Tablet"}));
    std::vector<std::string> offered = MenuItems(page->GetUDPMenu()->GetItemSubmenu(1));
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<std::string>{"10.231.0.2:7777", "127.0.0.1:7777"}));

    // Browse again: the menu it shows still offers the service.
    BVOSCConnectionView* row = page->GetRow(0);
    row->GetBrowseButton()->pressedEvent.Notify(row->GetBrowseButton(), true);
    Pick(page->GetUDPMenu()->GetItemSubmenu(1), 0);
    EXPECT_EQ(row->connection.portOut, 7777);
    EXPECT_FALSE(row->connection.host.empty());

    tablet.Withdraw();
    ASSERT_TRUE(PumpUntil(
        Queue(), [&] { return page->GetUDPMenu()->GetItemCount() == 1; }, 20000));
    page->StopBrowsing();
}

// Another host announces a service over IPv6 only, on two links: each link gives a link-local
// address, usable only through that link. Every address the page offers fills a row that sends
// to the host's socket, also once the settings were stored and read back.
TEST(BVConnectionsOSCView, OffersLinkLocalAddressesWithTheirLinkAndTheyReachTheHost)
{
    RoutingApp();
    PrivateAvahi daemon("zqR,zqS", true);
    ASSERT_TRUE(daemon.IsReady()) << daemon.ReadLog();
    // This process runs on the daemon's host.
    PrivateAvahi::NetworkScope onDaemonHost(daemon);
    ASSERT_TRUE(onDaemonHost.IsInside());
    ASSERT_TRUE(daemon.StartRemoteHost("Other Tablet", "_osc._udp", 7777)) << daemon.ReadFile("remote.log");
    const auto tablet = daemon.OpenOnRemoteHost<Poco::Net::DatagramSocket>("[::]:7777");
    ASSERT_TRUE(tablet);
    tablet->setReceiveTimeout(Poco::Timespan(0, 20000));

    Poco::AutoPtr<BVConnectionsOSCView> page(new BVConnectionsOSCView());
    page->StartBrowsing();
    ASSERT_TRUE(PumpUntil(
        Queue(), [&] { return SubmenuItems(page->GetUDPMenu(), 1) == 2; }, 30000))
        << daemon.ReadLog() << daemon.ReadFile("remote.log");
    z::GUIMenu* addresses = page->GetUDPMenu()->GetItemSubmenu(1);

    BVConnections& connections = BVConnections::GetInstance();
    BVOSCConnectionView* row = page->GetRow(0);
    row->connection.enabled = true;
    row->GetBrowseButton()->pressedEvent.Notify(row->GetBrowseButton(), true);
    std::set<std::string> links;
    for (int item = 0; item < 2; ++item)
    {
        Pick(addresses, item);
        const std::string host = row->connection.host;
        SCOPED_TRACE(host);
        ASSERT_EQ(host.rfind("fe80::", 0), 0u);
        links.insert(host.substr(host.find('%') + 1));
        EXPECT_EQ(addresses->GetItemText(std::size_t(item)), "[" + host + "]:7777");
        EXPECT_EQ(row->GetHostField()->GetText(), host);

        connections.Stop();
        connections.ApplyOSCConnections(page->GetConnections());
        connections.SaveSettings();
        connections.ApplyOSCConnections(std::vector<BVOSCConnection>(5));
        connections.LoadSettings();
        ASSERT_EQ(connections.GetOSCConnections()[0].host, host);
        connections.Start();
        z::OSCOutboundPacket packet(64);
        packet.stream << osc::BeginMessage("/tablet") << osc::EndMessage;
        Poco::Net::SocketAddress from;
        char datagram[64] = {};
        EXPECT_TRUE(PumpUntil(Queue(), [&] {
            connections.SendOSC(packet, BVConnectionBits<5>::FromString("00001"));
            try
            {
                return tablet->receiveFrom(datagram, sizeof(datagram), from) > 0;
            }
            catch (const Poco::TimeoutException&)
            {
                return false;
            }
        }));
        EXPECT_STREQ(datagram, "/tablet");
    }
    // Each link's address names that link.
    EXPECT_EQ(links, (std::set<std::string>{"zqR", "zqS"}));
    connections.Stop();
    connections.ApplyOSCConnections(std::vector<BVOSCConnection>(5));
    page->StopBrowsing();
}
