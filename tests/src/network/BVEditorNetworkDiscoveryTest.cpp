// Editor servers found by zero-configuration browsing inside a private avahi daemon's network
// namespace. Each server runs in a helper program of its own (EditorDiscoveryServer.cpp), since a
// browser leaves out the services of its own process.
#include "BVDocument.h"
#include "BVEditorNetwork.h"
#include "BVEditorNetworkClientView.h"
#include "BVEditorNetworkServer.h"
#include "Brev.h"
#include "EditorDiscoveryServer.h"
#include "PrivateAvahi.h"
#include "RoutingTestSupport.h"
#include "TemporaryDirectory.h"

#include "z_GUIButton.h"
#include "z_GUISection.h"

#include <Poco/File.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Process.h>
#include <Poco/Thread.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>

using namespace quorbel::test;

namespace
{

std::string ReadDiscoveryFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Until(const std::function<bool()>& done, int seconds = 30)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end)
    {
        if (done())
            return true;
        Poco::Thread::sleep(20);
    }
    return done();
}

// A helper process serving a document of its own until its stop file appears.
class ServerProcess
{
public:
    ServerProcess(const TemporaryDirectory& dir, const std::string& name) : file(dir.File(name))
    {
        handle = std::make_unique<Poco::ProcessHandle>(
            Poco::Process::launch("/usr/bin/unshare", {"--ipc", QUORBEL_EDITOR_DISCOVERY_SERVER, file}));
        Until([&] { return Poco::File(file + ".image").exists(); });
        port = std::atoi(ReadDiscoveryFile(file).c_str());
    }
    ~ServerProcess()
    {
        std::ofstream(file + ".stop") << "stop";
        handle->wait();
    }
    std::string Image() const { return ReadDiscoveryFile(file + ".image"); }

    const std::string file;
    std::unique_ptr<Poco::ProcessHandle> handle;
    int port = 0;
};

std::vector<z::GUIView*> ViewsWithProperty(z::GUIView& root, const std::string& key)
{
    std::vector<z::GUIView*> views;
    root.FindViewsWithProperty(views, key);
    return views;
}

void Pump(BVEditorNetwork& network)
{
    Queue().DispatchAll();
    network.Poll();
}

} // namespace

TEST(BVEditorNetworkDiscovery, AvailableServersListsEachServerAndItsConnectMirrorsIt)
{
    // Loopback only: an entry holds the address of its latest resolution, and Connect must
    // reach it from outside the daemon's namespace.
    PrivateAvahi avahi("lo");
    ASSERT_TRUE(avahi.IsReady()) << avahi.ReadLog();
    RoutingApp();
    TemporaryDirectory dir;
    ServerProcess first(dir, "first");
    ASSERT_GT(first.port, 0);
    ServerProcess second(dir, "second");
    ASSERT_GT(second.port, 0);
    // The first holds its port, so the second took another of the range (not always a later
    // one: tests running beside this one may hold and free ports of it meanwhile).
    EXPECT_NE(second.port, first.port);

    Poco::AutoPtr<BVEditorNetworkClientView> page(new BVEditorNetworkClientView());
    BVEditorNetwork& network = Brev::GetEditorNetwork();
    page->SetBrowsing(true);
    ASSERT_TRUE(Until([&] {
        Pump(network);
        return page->GetBrowser().GetServices().size() == 2u;
    })) << avahi.ReadLog();
    for (const z::ZeroConfServiceInfo& service : page->GetBrowser().GetServices())
    {
        EXPECT_EQ(service.type, "_bveditor._tcp");
        EXPECT_EQ(service.txt.at("NPV"), "15");
    }
    // Two collapsed rows and the separator between them.
    const z::GUIView* list = page->GetServerSection()->content;
    EXPECT_TRUE(list->GetFlag(z::GUIViewFlag::VISIBLE));
    ASSERT_EQ(list->children.size(), 3u);

    // Expanded, the first server's loopback address has a Connect of its own.
    std::string name;
    for (const z::ZeroConfServiceInfo& service : page->GetBrowser().GetServices())
        if (service.addresses.front().port() == first.port)
            name = service.name;
    ASSERT_FALSE(name.empty());
    for (z::GUIView* button : ViewsWithProperty(*page, "name"))
        if (button->properties["name"].convert<std::string>() == name)
        {
            // The press rebuilds the list: the other buttons are gone.
            page->OnButton(button, false);
            break;
        }
    ASSERT_EQ(page->GetExpandedServer(), name);
    z::GUIView* connect = nullptr;
    for (z::GUIView* button : ViewsWithProperty(*page, "host"))
        if (button->properties["host"].convert<std::string>() == "127.0.0.1" &&
            button->properties["port"].convert<int>() == first.port)
            connect = button;
    ASSERT_NE(connect, nullptr);
    page->OnButton(connect, false);
    EXPECT_EQ(network.GetMode(), BVEditorNetworkState::CLIENT);
    const std::string expected = first.Image();
    ASSERT_TRUE(Until([&] {
        Pump(network);
        return network.IsConnected() && Brev::GetDocument() && DiscoveryImage(*Brev::GetDocument()) == expected;
    }));
    page->SetBrowsing(false);
    network.SetMode(BVEditorNetworkState::OFF);
    Brev::SetEditorActive(true);
}

// An editor server on another host that announces itself over IPv6 only, on two links: each
// Connect of its expanded entry names a link-local address with its link, and the client's
// ZeroMQ connection reaches the server through that link.
TEST(BVEditorNetworkDiscovery, ConnectToALinkLocalAddressReachesTheServerThroughItsLink)
{
    RoutingApp();
    PrivateAvahi avahi("zqR,zqS", true);
    ASSERT_TRUE(avahi.IsReady()) << avahi.ReadLog();
    // This process runs on the daemon's host.
    PrivateAvahi::NetworkScope onDaemonHost(avahi);
    ASSERT_TRUE(onDaemonHost.IsInside());
    ASSERT_TRUE(avahi.StartRemoteHost("Remote Editor", "_bveditor._tcp", 6690)) << avahi.ReadFile("remote.log");
    const auto server = avahi.OpenOnRemoteHost<Poco::Net::ServerSocket>("[::]:6690");
    ASSERT_TRUE(server);

    Poco::AutoPtr<BVEditorNetworkClientView> page(new BVEditorNetworkClientView());
    BVEditorNetwork& network = Brev::GetEditorNetwork();
    page->SetBrowsing(true);
    ASSERT_TRUE(Until([&] {
        Pump(network);
        const std::vector<z::ZeroConfServiceInfo> services = page->GetBrowser().GetServices();
        return services.size() == 1 && services[0].addresses.size() == 2;
    })) << avahi.ReadLog();
    const std::vector<z::GUIView*> servers = ViewsWithProperty(*page, "name");
    ASSERT_EQ(servers.size(), 1u);
    page->OnButton(servers[0], false);
    std::vector<std::string> hosts;
    for (z::GUIView* connect : ViewsWithProperty(*page, "host"))
        hosts.push_back(connect->properties["host"].convert<std::string>());
    ASSERT_EQ(hosts.size(), 2u);

    std::set<std::string> links;
    for (const std::string& host : hosts)
    {
        SCOPED_TRACE(host);
        links.insert(host.substr(host.find('%') + 1));
        // Found again each time: a late update of the service rebuilds the list while it is pumped.
        z::GUIView* connect = nullptr;
        for (z::GUIView* button : ViewsWithProperty(*page, "host"))
            if (button->properties["host"].convert<std::string>() == host)
                connect = button;
        ASSERT_NE(connect, nullptr);
        page->OnButton(connect, false);
        EXPECT_EQ(network.GetMode(), BVEditorNetworkState::CLIENT);
        EXPECT_TRUE(Until([&] {
            Pump(network);
            return server->poll(Poco::Timespan(0, 20000), Poco::Net::Socket::SELECT_READ);
        }));
        if (server->poll(Poco::Timespan(0, 0), Poco::Net::Socket::SELECT_READ))
            server->acceptConnection().close();
        network.SetMode(BVEditorNetworkState::OFF);
        Brev::SetEditorActive(true);
    }
    EXPECT_EQ(links, (std::set<std::string>{"zqR", "zqS"}));
    page->SetBrowsing(false);
}
