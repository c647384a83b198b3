/*
 * Tests z::ZeroConfBrowser and z::ZeroConfAdvertiser in three ways: against a private Avahi daemon
 * run for the suite, by calling the browser's announce, resolve and remove entry points directly
 * with the library left unloaded, and by loading the library under chosen names. BrowserLog
 * subscribes to a browser's found, updated and removed events and keeps every report, and the
 * tests wait on those lists or on GetServices with PumpUntil. Each setup first calls NetTestApp,
 * since an advertiser made without an application throws, and sets the library names before any
 * browser or advertiser is made. Tests that change the library names restore kAvahiNames for the
 * tests after them.
 */
#include "NetServicesTestSupport.h"
#include "PrivateAvahi.h"
#include "z_ZeroConf.h"
#include "z_ZeroConf_AVAHI.h"

#include <Poco/File.h>
#include <Poco/Process.h>

#include <Poco/Exception.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <net/if.h>
#include <sys/utsname.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>

using quorbel::test::NetLogCapture;
using quorbel::test::NetTestApp;
using quorbel::test::PrivateAvahi;
using quorbel::test::PumpUntil;
using quorbel::test::TemporaryDirectory;
using z::ZeroConfServiceInfo;

namespace
{

// Names tried in this order when the library is loaded; each attempt is logged as the library
// tests show.
const std::vector<std::string> kAvahiNames = {"libavahi-client.so", "libavahi-client.so.3"};

// Records a browser's events on the main thread.
struct BrowserLog
{
    // Each handler keeps a pointer to this log, so the log is registered on a browser and receives
    // all three kinds of report from it.
    explicit BrowserLog(z::ZeroConfBrowser& browser)
    {
        using Handler = z::EventHandler<BrowserLog, ZeroConfServiceInfo>;
        browser.foundEvent.AddHandler(Handler(this, &BrowserLog::OnFound));
        browser.updatedEvent.AddHandler(Handler(this, &BrowserLog::OnUpdated));
        browser.removedEvent.AddHandler(Handler(this, &BrowserLog::OnRemoved));
    }

    bool OnFound(const void*, const ZeroConfServiceInfo& info)
    {
        found.push_back(info);
        return false;
    }

    bool OnUpdated(const void*, const ZeroConfServiceInfo& info)
    {
        updated.push_back(info);
        return false;
    }

    bool OnRemoved(const void*, const ZeroConfServiceInfo& info)
    {
        removed.push_back(info);
        return false;
    }

    // Matches by name only; type, addresses and TXT are not compared.
    static bool Has(const std::vector<ZeroConfServiceInfo>& list, const std::string& name)
    {
        return std::any_of(list.begin(), list.end(), [&](const ZeroConfServiceInfo& s) { return s.name == name; });
    }

    std::vector<ZeroConfServiceInfo> found;
    std::vector<ZeroConfServiceInfo> updated;
    std::vector<ZeroConfServiceInfo> removed;
};

// Reduces a service to the set of its host strings, so port, order and repeats do not matter in
// comparisons.
std::set<std::string> Hosts(const ZeroConfServiceInfo& service)
{
    std::set<std::string> hosts;
    for (const Poco::Net::SocketAddress& address : service.addresses)
        hosts.insert(address.host().toString());
    return hosts;
}

// A TXT record whose IID names another peer, so the browser does not take the service for one of
// this process's own.
std::unordered_map<std::string, std::string> PeerTXT(const std::string& peer)
{
    return {{"IID", peer}};
}

class ZeroConfDaemonTest : public ::testing::Test
{
protected:
    // One daemon serves the whole suite; the application and the library names are set up before
    // it is started.
    static void SetUpTestSuite()
    {
        NetTestApp();
        z::SetAvahiLibraryNames(kAvahiNames);
        daemon = new PrivateAvahi;
    }

    static void TearDownTestSuite()
    {
        delete daemon;
        daemon = nullptr;
    }

    void SetUp() override
    {
        // Every test first requires the daemon to be ready, and prints its log when it is not.
        ASSERT_TRUE(daemon->IsReady()) << daemon->ReadLog();
    }

    static PrivateAvahi* daemon;
};

PrivateAvahi* ZeroConfDaemonTest::daemon = nullptr;

TEST_F(ZeroConfDaemonTest, BrowserReportsFoundUpdatedAndRemovedServices)
{
    z::ZeroConfBrowser browser("_osc._udp");
    BrowserLog events(browser);
    browser.Start();

    auto txt = PeerTXT("peer-1");
    txt["mode"] = "fast";
    txt["flag"] = "";
    // Held by pointer so that resetting it later withdraws the service partway through the test.
    auto advertiser = std::make_unique<z::ZeroConfAdvertiser>("_osc._udp", 9000, "Studio A", "", txt);
    advertiser->Start();

    // The daemon reports the service once per interface (loopback and both veth ends): the
    // first resolution is found, the later ones are updates.
    ASSERT_TRUE(PumpUntil([&] { return !events.found.empty() && events.updated.size() >= 2; }))
        << events.found.size() << " found, " << events.updated.size() << " updated\n";
    // Three interfaces report the service, yet it is found only once.
    ASSERT_EQ(events.found.size(), 1u);
    const ZeroConfServiceInfo& found = events.found[0];
    EXPECT_EQ(found.name, "Studio A");
    EXPECT_EQ(found.type, "_osc._udp");
    EXPECT_EQ(found.domain, "local");
    // The found report carries the first resolved address only; later interfaces add theirs
    // through updates.
    ASSERT_EQ(found.addresses.size(), 1u);
    EXPECT_EQ(found.addresses[0].port(), 9000);
    EXPECT_EQ(found.txt.at("mode"), "fast");
    EXPECT_EQ(found.txt.at("flag"), "");
    EXPECT_EQ(found.txt.at("IID"), "peer-1");
    EXPECT_EQ(events.updated[0].name, "Studio A");
    // Each interface adds the address it resolved; none is listed twice.
    EXPECT_EQ(events.updated[0].addresses.size(), 2u);
    const std::vector<ZeroConfServiceInfo> services = browser.GetServices();
    ASSERT_EQ(services.size(), 1u);
    EXPECT_EQ(Hosts(services[0]), (std::set<std::string>{"127.0.0.1", "10.231.0.1", "10.231.0.2"}));
    EXPECT_EQ(services[0].addresses.size(), 3u);
    // The address that came with the found report stays first in the list.
    EXPECT_EQ(services[0].addresses[0], found.addresses[0]);

    // Destroying the advertiser withdraws its service from the daemon.
    advertiser.reset();
    ASSERT_TRUE(PumpUntil([&] { return !events.removed.empty(); }));
    EXPECT_EQ(events.removed[0].name, "Studio A");
    EXPECT_EQ(events.removed[0].type, "_osc._udp");
    // The removed report carries the name and type but no addresses or TXT entries.
    EXPECT_TRUE(events.removed[0].addresses.empty());
    EXPECT_TRUE(events.removed[0].txt.empty());
    EXPECT_TRUE(browser.GetServices().empty());
    browser.Stop();
}

TEST_F(ZeroConfDaemonTest, ServiceStaysWhileAnyInterfaceStillAnnouncesIt)
{
    z::ZeroConfBrowser browser("_osc._udp");
    BrowserLog events(browser);
    browser.Start();
    PrivateAvahi::Publication tablet("Other Tablet", "_osc._udp", 7777);
    const auto listedHosts = [&] {
        const std::vector<ZeroConfServiceInfo> services = browser.GetServices();
        return services.size() == 1 ? Hosts(services[0]) : std::set<std::string>();
    };
    // Waits until all three interfaces have each added an address.
    ASSERT_TRUE(PumpUntil([&] { return listedHosts().size() == 3; })) << daemon->ReadLog();
    EXPECT_EQ(listedHosts(), (std::set<std::string>{"127.0.0.1", "10.231.0.1", "10.231.0.2"}));

    // One end of the pair goes down: the daemon withdraws what it heard there, and only that
    // interface's address leaves the entry.
    // The daemon is the suite's: the link comes back up for the tests after this one.
    struct LinkBack
    {
        // Runs even when an assertion below returns early, so the shared daemon's link is always
        // restored.
        ~LinkBack() { daemon->SetLink("zqa", true); }
    } linkBack;
    ASSERT_TRUE(daemon->SetLink("zqa", false));
    ASSERT_TRUE(PumpUntil([&] { return listedHosts().count("10.231.0.1") == 0; })) << daemon->ReadLog();
    EXPECT_EQ(listedHosts(), (std::set<std::string>{"127.0.0.1", "10.231.0.2"}));
    // Losing one interface only updates the entry: no removed report, and no second found report.
    EXPECT_TRUE(events.removed.empty());
    EXPECT_EQ(events.found.size(), 1u);
    // The latest update already lists exactly the remaining hosts.
    EXPECT_EQ(Hosts(events.updated.back()), listedHosts());
    const std::vector<ZeroConfServiceInfo> services = browser.GetServices();
    ASSERT_EQ(services.size(), 1u);
    for (const Poco::Net::SocketAddress& address : services[0].addresses)
        EXPECT_EQ(address.port(), 7777);

    // The last announcements go with the publisher.
    tablet.Withdraw();
    // Only when no interface announces it any longer is the service removed.
    ASSERT_TRUE(PumpUntil([&] { return !events.removed.empty(); }));
    EXPECT_EQ(events.removed.size(), 1u);
    EXPECT_EQ(events.removed[0].name, "Other Tablet");
    EXPECT_TRUE(browser.GetServices().empty());
    browser.Stop();
}

TEST_F(ZeroConfDaemonTest, OwnServicesAreNeverReported)
{
    z::ZeroConfBrowser browser("_bveditor._tcp");
    BrowserLog events(browser);
    // Captures the log lines of this browser, whose logger name includes the service type.
    NetLogCapture log("z.ZeroConfBrowser(_bveditor._tcp)");
    browser.Start();

    z::ZeroConfAdvertiser own("_bveditor._tcp", 7000, "Own", "", {{"NPV", "3"}});
    // The advertiser adds this process's instance ID under IID to a TXT that lacks it.
    EXPECT_EQ(own.GetTXT().at("IID"), NetTestApp().GetInstanceID());
    z::ZeroConfAdvertiser foreign("_bveditor._tcp", 7001, "Foreign", "", PeerTXT("another-process"));
    z::ZeroConfAdvertiser without("_bveditor._tcp", 7002, "Anonymous", "", {{"NPV", "3"}});
    own.Start();
    foreign.Start();
    without.Start();

    ASSERT_TRUE(PumpUntil([&] {
        // Waiting for the skip message as well as for Foreign ensures this process's own services
        // were heard and dropped before their absence is checked.
        return BrowserLog::Has(events.found, "Foreign") && log.Contains("Skipping ZeroConfServiceInfo with own app instance ID!");
    }));
    // Both advertisers of this process carry its ID; the caller's own "IID" stays.
    EXPECT_FALSE(BrowserLog::Has(events.found, "Own"));
    EXPECT_FALSE(BrowserLog::Has(events.found, "Anonymous"));
    EXPECT_FALSE(BrowserLog::Has(browser.GetServices(), "Own"));
    browser.Stop();
}

TEST_F(ZeroConfDaemonTest, TakenNamesAreRenamedAndEmptyNameIsTheNodeName)
{
    z::ZeroConfBrowser browser("_osc._tcp");
    BrowserLog events(browser);
    browser.Start();

    std::vector<std::unique_ptr<z::ZeroConfAdvertiser>> advertisers;
    // Three advertisers ask for the same name on ports 8000 to 8002.
    for (int i = 0; i < 3; ++i)
    {
        advertisers.push_back(
            std::make_unique<z::ZeroConfAdvertiser>("_osc._tcp", 8000 + i, "Studio", "", PeerTXT("peer")));
        advertisers.back()->Start();
    }
    z::ZeroConfAdvertiser unnamed("_osc._tcp", 8100, "", "", PeerTXT("peer"));
    unnamed.Start();
    // Zero-initialised before uname fills it.
    struct utsname node
    {
    };
    ASSERT_EQ(uname(&node), 0);

    // The three Studio advertisers plus the unnamed one.
    ASSERT_TRUE(PumpUntil([&] { return events.found.size() == 4; }));
    for (const char* name : {"Studio", "Studio-1", "Studio-2"})
        EXPECT_TRUE(BrowserLog::Has(events.found, name)) << name;
    EXPECT_TRUE(BrowserLog::Has(events.found, node.nodename));
    for (const ZeroConfServiceInfo& info : events.found)
    {
        if (info.name == "Studio-2")
        {
            // The third advertiser, on port 8002, is the one renamed Studio-2.
            EXPECT_EQ(info.addresses.at(0).port(), 8002);
        }
    }
    browser.Stop();
}

TEST_F(ZeroConfDaemonTest, CollisionOnTheNetworkRenamesThePublishedService)
{
    // A second publisher already holds the name Mixer on port 9999.
    ASSERT_TRUE(daemon->StartPeer("Mixer", "_osc._udp", 9999)) << daemon->ReadFile("peer.log");
    z::ZeroConfBrowser browser("_osc._udp");
    BrowserLog events(browser);
    browser.Start();

    // The local daemon accepts the name; its probe then meets the peer's record, and the entry
    // group's callback renames.
    NetLogCapture log("z");
    z::ZeroConfAdvertiser advertiser("_osc._udp", 9100, "Mixer", "", PeerTXT("peer"));
    advertiser.Start();
    ASSERT_TRUE(PumpUntil([&] { return BrowserLog::Has(events.found, "Mixer-1"); }));
    EXPECT_TRUE(log.Contains("Service name collision, renaming to 'Mixer-1'"));
    const auto renamed = std::find_if(events.found.begin(), events.found.end(),
                                      [](const ZeroConfServiceInfo& info) { return info.name == "Mixer-1"; });
    // The renamed entry is this advertiser's, on port 9100, not the peer's 9999.
    EXPECT_EQ(renamed->addresses.at(0).port(), 9100);
    browser.Stop();
}

TEST_F(ZeroConfDaemonTest, StartAndStopAreIdempotentAndStopForgets)
{
    z::ZeroConfBrowser browser("_quorbelbridge._udp");
    BrowserLog events(browser);
    NetLogCapture backEnd("z.avahi.PdrZeroConfBrowser(_quorbelbridge._udp)");

    browser.Stop();
    // Stopping a browser that never started makes the back end log nothing.
    EXPECT_TRUE(backEnd.Lines().empty());

    z::ZeroConfAdvertiser bridge("_quorbelbridge._udp", 5000, "Bridge", "", PeerTXT("peer"));
    bridge.Start();
    browser.Start();
    browser.Start();
    ASSERT_TRUE(PumpUntil([&] { return !events.found.empty(); }));
    const std::vector<std::string> backEndLines = backEnd.Texts(Poco::Message::PRIO_DEBUG);
    // The second Start leaves the back end started once.
    EXPECT_EQ(std::count(backEndLines.begin(), backEndLines.end(), "Start..."), 1);

    browser.Stop();
    EXPECT_FALSE(browser.IsRunning());
    // Stop clears the list of services as well as the running state.
    EXPECT_TRUE(browser.GetServices().empty());

    // Browsing again finds the service again.
    events.found.clear();
    browser.Start();
    ASSERT_TRUE(PumpUntil([&] { return !events.found.empty(); }));
    EXPECT_EQ(browser.GetServices().size(), 1u);
}

// Another host announces a service over IPv6 only, on two links of this host: the address
// resolved on each link is link-local, so it carries that link, and its text names the link as
// the system does (capitals and all) and reads back to the same destination.
TEST(ZeroConfLinkLocalTest, AddressesResolvedOnALinkCarryItAndTheirTextReadsBack)
{
    NetTestApp();
    z::SetAvahiLibraryNames(kAvahiNames);
    // A daemon of its own for this test, on the links zqR and zqS.
    PrivateAvahi daemon("zqR,zqS", true);
    ASSERT_TRUE(daemon.IsReady()) << daemon.ReadLog();
    PrivateAvahi::NetworkScope onDaemonHost(daemon);
    // The rest of the test must run where the daemon's links are; IsInside confirms that this
    // scope was entered.
    ASSERT_TRUE(onDaemonHost.IsInside());
    ASSERT_TRUE(daemon.StartRemoteHost("Other Tablet", "_osc._udp", 7777)) << daemon.ReadFile("remote.log");
    z::ZeroConfBrowser browser("_osc._udp");
    browser.Start();
    // Waits up to 30 seconds for one service with an address from each of the two links.
    ASSERT_TRUE(PumpUntil(
        [&] {
            const std::vector<ZeroConfServiceInfo> services = browser.GetServices();
            return services.size() == 1 && services[0].addresses.size() == 2;
        },
        std::chrono::seconds(30)))
        << daemon.ReadLog();

    std::set<std::string> links;
    const ZeroConfServiceInfo tablet = browser.GetServices().at(0);
    for (const Poco::Net::SocketAddress& address : tablet.addresses)
    {
        const std::string text = z::ZeroConfAddressText(address);
        SCOPED_TRACE(text);
        EXPECT_TRUE(address.host().isLinkLocal());
        const std::string host = z::ZeroConfHostText(address.host());
        // The link name follows the '%' in the host text.
        const std::string link = host.substr(host.find('%') + 1);
        links.insert(link);
        // The address's scope is the index of the interface of that name.
        EXPECT_EQ(address.host().scope(), if_nametoindex(link.c_str()));
        EXPECT_EQ(text, "[" + host + "]:7777");
        // Both the full text and the host text with the port parse back to the same address.
        EXPECT_EQ(Poco::Net::SocketAddress(text), address);
        EXPECT_EQ(Poco::Net::SocketAddress(host, 7777), address);
    }
    EXPECT_EQ(links, (std::set<std::string>{"zqR", "zqS"}));
    browser.Stop();
}

// Reports as the back end makes them, without a daemon: the library is left unloaded so that
// Start only marks the browser running.
class ZeroConfBookkeepingTest : public ::testing::Test
{
protected:
    // Start runs without the library, so it only marks the browser running and the tests feed it
    // reports by hand.
    void SetUp() override
    {
        NetTestApp();
        z::SetAvahiLibraryNames({"/nonexistent/libavahi-client.so"});
        browser = std::make_unique<z::ZeroConfBrowser>("_osc._udp");
        events = std::make_unique<BrowserLog>(*browser);
        browser->Start();
    }

    void TearDown() override
    {
        // The log goes before the browser it listens to; the library names are then restored for
        // other suites.
        events.reset();
        browser.reset();
        z::SetAvahiLibraryNames(kAvahiNames);
    }

    // An empty address gives a report with no addresses, as announcements and removals carry.
    static ZeroConfServiceInfo Tablet(const std::string& address = "")
    {
        ZeroConfServiceInfo info;
        info.type = "_osc._udp";
        info.name = "Other Tablet";
        info.domain = "local";
        if (!address.empty())
            info.addresses.emplace_back(address);
        info.txt["IID"] = "peer";
        return info;
    }

    std::vector<std::string> Listed() const
    {
        // Called with a predicate that is already true; the tests call it so that events recorded
        // on the main thread are in place before the browser's list is read.
        PumpUntil([] { return true; });
        std::vector<std::string> texts;
        for (const ZeroConfServiceInfo& service : browser->GetServices())
            for (const Poco::Net::SocketAddress& address : service.addresses)
                texts.push_back(service.name + " " + address.toString());
        return texts;
    }

    std::unique_ptr<z::ZeroConfBrowser> browser;
    std::unique_ptr<BrowserLog> events;
};

TEST_F(ZeroConfBookkeepingTest, AddressesGatherAcrossInterfacesAndLeaveWithTheirAnnouncement)
{
    // zqb and zqbOverIPv6 share the interface number 3 and differ in the second field.
    const z::ZeroConfOrigin lo{1, 0}, zqa{2, 0}, zqb{3, 0}, zqbOverIPv6{3, 1};
    for (const z::ZeroConfOrigin& origin : {lo, zqa, zqb, zqbOverIPv6})
        browser->OnServiceAnnounced(Tablet(), origin);
    browser->OnServiceResolved(Tablet("127.0.0.1:7777"), lo);
    browser->OnServiceResolved(Tablet("10.231.0.1:7777"), zqa);
    browser->OnServiceResolved(Tablet("10.231.0.2:7777"), zqb);
    // The same address from another protocol, and a repeated answer, add nothing.
    browser->OnServiceResolved(Tablet("10.231.0.2:7777"), zqbOverIPv6);
    browser->OnServiceResolved(Tablet("127.0.0.1:7777"), lo);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Other Tablet 127.0.0.1:7777", "Other Tablet 10.231.0.1:7777",
                                                  "Other Tablet 10.231.0.2:7777"}));
    EXPECT_EQ(events->found.size(), 1u);
    // Of the five resolutions only the three new addresses changed the entry, and the last update
    // holds all three.
    EXPECT_EQ(events->updated.back().addresses.size(), 3u);

    struct Step
    {
        const char* what;
        z::ZeroConfOrigin origin;
        std::vector<std::string> listed;
        std::size_t updates;
    };
    // Each step gives the origin withdrawn, the addresses left listed and how many updates it must
    // cause.
    const std::vector<Step> steps = {
        {"zqa withdrawn", zqa, {"Other Tablet 127.0.0.1:7777", "Other Tablet 10.231.0.2:7777"}, 1},
        {"zqb over IPv4 withdrawn, IPv6 still gives its address",
         zqb,
         {"Other Tablet 127.0.0.1:7777", "Other Tablet 10.231.0.2:7777"},
         0},
        {"an interface never heard", {9, 0}, {"Other Tablet 127.0.0.1:7777", "Other Tablet 10.231.0.2:7777"}, 0},
        {"zqb over IPv6 withdrawn", zqbOverIPv6, {"Other Tablet 127.0.0.1:7777"}, 1},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        const std::size_t before = events->updated.size();
        // A withdrawal takes away only what its origin gave: an address another origin still gives
        // stays, and an unknown origin changes nothing.
        browser->OnServiceRemoved(Tablet(), step.origin);
        EXPECT_EQ(Listed(), step.listed);
        EXPECT_EQ(events->updated.size() - before, step.updates);
        EXPECT_TRUE(events->removed.empty());
    }

    // The last origin goes, so the service is removed, with an empty address list.
    browser->OnServiceRemoved(Tablet(), lo);
    EXPECT_TRUE(Listed().empty());
    ASSERT_EQ(events->removed.size(), 1u);
    EXPECT_EQ(events->removed[0].name, "Other Tablet");
    EXPECT_TRUE(events->removed[0].addresses.empty());

    // Heard again, it is found again.
    browser->OnServiceAnnounced(Tablet(), zqa);
    browser->OnServiceResolved(Tablet("10.231.0.1:7777"), zqa);
    EXPECT_EQ(Listed(), std::vector<std::string>{"Other Tablet 10.231.0.1:7777"});
    // A service heard again after removal counts as found anew.
    EXPECT_EQ(events->found.size(), 2u);
}

TEST_F(ZeroConfBookkeepingTest, ServiceAnnouncedButNotYetResolvedElsewhereStaysListed)
{
    browser->OnServiceAnnounced(Tablet(), {1, 0});
    browser->OnServiceAnnounced(Tablet(), {2, 0});
    browser->OnServiceResolved(Tablet("127.0.0.1:7777"), {1, 0});
    // Interface 1 gave the only address; interface 2 announced but has not resolved yet.
    browser->OnServiceRemoved(Tablet(), {1, 0});
    // Interface 2 still announces it: kept, without an address until that resolution comes.
    PumpUntil([] { return true; });
    EXPECT_TRUE(events->removed.empty());
    ASSERT_EQ(browser->GetServices().size(), 1u);
    EXPECT_TRUE(browser->GetServices()[0].addresses.empty());
    // The address from interface 2 brings an update, not a second found report.
    browser->OnServiceResolved(Tablet("10.231.0.1:7777"), {2, 0});
    EXPECT_EQ(Listed(), std::vector<std::string>{"Other Tablet 10.231.0.1:7777"});
    EXPECT_EQ(events->found.size(), 1u);
}

TEST(ZeroConfLibraryTest, WithoutTheLibraryNothingHappens)
{
    NetTestApp();
    NetLogCapture log("z");
    // Neither name can be loaded.
    z::SetAvahiLibraryNames({"/nonexistent/libavahi-client.so", "libavahi-client-missing.so.3"});

    z::ZeroConfBrowser browser("_osc._udp");
    EXPECT_FALSE(z::IsAvahiLibraryLoaded());
    z::ZeroConfAdvertiser advertiser("_osc._udp", 9000, "Studio", "", {});
    const std::vector<std::string> expected = {
        "Loading avahi shared library...", "Trying '/nonexistent/libavahi-client.so'...",
        "Trying 'libavahi-client-missing.so.3'...", "FAILED!",
    };
    std::vector<std::string> texts;
    for (const Poco::Message& line : log.Lines())
        texts.push_back(line.getText());
    std::vector<std::string> twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    // Making the browser and then the advertiser each logged the same failed loading attempt, four
    // lines each.
    EXPECT_EQ(texts, twice);

    browser.Start();
    // Without the library the browser still counts as running; the calls after it report nothing
    // and list nothing.
    EXPECT_TRUE(browser.IsRunning());
    advertiser.Start();
    advertiser.Stop();
    browser.Stop();
    EXPECT_TRUE(browser.GetServices().empty());
}

TEST(ZeroConfLibraryTest, AnAdvertiserWithoutAnApplicationIsRefused)
{
    // A fresh process, where no application was made.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs the statement in a fresh run of the test binary, where NetTestApp
    // was never called.
    EXPECT_EXIT(
        {
            try
            {
                z::ZeroConfAdvertiser advertiser("_osc._udp", 9000, "Studio", "", {});
            }
            catch (const Poco::NullPointerException&)
            {
                // _Exit ends the child at once, skipping destructors and exit handlers, so the
                // exit code only tells whether the NullPointerException was thrown.
                std::_Exit(3);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST(ZeroConfLibraryTest, LibraryMissingAFunctionDoesNotCount)
{
    NetTestApp();
    NetLogCapture log("z");
    // The common library has some of the functions but not the client's.
    z::SetAvahiLibraryNames({"libavahi-common.so.3"});
    // The file loads, logging SUCCESS!, but the function lookup fails, so the library does not
    // count as loaded.
    z::LoadAvahiLibrary();
    EXPECT_FALSE(z::IsAvahiLibraryLoaded());
    EXPECT_TRUE(log.Contains("SUCCESS!"));
    EXPECT_TRUE(log.Contains("Loading avahi functions..."));
    EXPECT_EQ(log.Lines().back().getText(), "FAILED!");

    z::SetAvahiLibraryNames(kAvahiNames);
    z::LoadAvahiLibrary();
    EXPECT_TRUE(z::IsAvahiLibraryLoaded());
    // With the usual names the whole load succeeds and ends with a single DONE! line.
    EXPECT_EQ(log.Lines().back().getText(), "Loading avahi shared library... DONE!");
}

}
