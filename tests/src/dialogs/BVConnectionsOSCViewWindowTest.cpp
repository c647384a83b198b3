// The OSC page's Browse menu in a real window, driven through the X server by xdotool, while
// services of a private avahi daemon (over IPv4 and IPv6) come and go: what stays on screen
// belongs to a listed service.
#include "BVConnectionsOSCView.h"
#include "BVOSCConnectionView.h"
#include "GUIWindowTestSupport.h"
#include "PrivateAvahi.h"

#include "z_GUIButton.h"
#include "z_GUIMenu.h"
#include "z_GUITextField.h"

#include <Poco/AutoPtr.h>
#include <Poco/Thread.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using quorbel::test::Picture;
using quorbel::test::PrivateAvahi;

class BVConnectionsOSCViewWindow : public quorbel::test::GUIWindowTest
{
protected:
    void SetUp() override
    {
        GUIWindowTest::SetUp();
        // IPv6 on, as avahi has it by default; this process then works on the daemon's host.
        daemon = std::make_unique<PrivateAvahi>("lo,zqa,zqb", true);
        ASSERT_TRUE(daemon->IsReady()) << daemon->ReadLog();
        onDaemonHost = std::make_unique<PrivateAvahi::NetworkScope>(*daemon);
        ASSERT_TRUE(onDaemonHost->IsInside());
        // Every frame starts from an opaque root: nothing of an earlier frame stays.
        gui->backgroundColor = z::ColorRGBA(0, 0, 0, 1);
        // Room for the menu and its submenu side by side.
        display->SetSize(600, 400);
        ASSERT_TRUE(FramesUntil([&] { return gui->frame.w == 600.0f && gui->frame.h == 400.0f; }));
        // The cursor comes from the X server.
        z::PdrDisplay::SetWindowCalls(nullptr);
        window = WindowID(display->title);
        ASSERT_FALSE(window.empty());
        ASSERT_TRUE(XDoTool({"windowfocus", "--sync", window}));

        page = new BVConnectionsOSCView();
        page->SetFrame({0, 0, 600, 400});
        page->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FIT, 1.0f, 1.0f});
        gui->AddView(page);
        page->release();
        page->StartBrowsing();
        menu = page->GetUDPMenu();
        row = page->GetRow(0);
        Frame(2);
    }

    void TearDown() override
    {
        if (page != nullptr)
        {
            gui->CloseAllPopups();
            page->StopBrowsing();
            gui->RemoveView(page);
        }
        GUIWindowTest::TearDown();
        // What the window showed, to look at when something failed.
        if (HasFailure())
        {
            std::filesystem::create_directories(QUORBEL_TEST_ARTIFACTS_DIR);
            for (const auto& [name, picture] : shown)
                picture.Save(std::string(QUORBEL_TEST_ARTIFACTS_DIR) + "/BVConnectionsOSCViewWindow." + name + ".png");
        }
        onDaemonHost.reset();
        daemon.reset();
    }

    // Frames until done, for at most 30 s.
    bool FramesUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Frame();
            Poco::Thread::sleep(5);
        }
        return true;
    }

    ::testing::AssertionResult ClickAt(const glm::vec2& point)
    {
        return XDoTool({"mousemove", "--window", window, std::to_string(int(point.x)), std::to_string(int(point.y)),
                        "click", "1"});
    }

    static glm::vec2 Centre(const z::GUIView* view)
    {
        return view->ConvertToRoot({view->frame.x + view->frame.w / 2, view->frame.y + view->frame.h / 2});
    }

    static bool Inside(const z::GUIView* view, const glm::vec2& point)
    {
        const glm::vec2 origin = view->ConvertToRoot({view->frame.x, view->frame.y});
        return point.x >= origin.x && point.y >= origin.y && point.x <= origin.x + view->frame.w &&
               point.y <= origin.y + view->frame.h;
    }

    // The menu item with that text; -1 without one.
    int ItemOf(const std::string& service) const { return menu->IndexOfItemText(service); }

    // Its submenu's items; 0 while it has none.
    std::size_t AddressesOf(const std::string& service) const
    {
        const int item = ItemOf(service);
        const z::GUIMenu* submenu = item >= 0 ? menu->GetItemSubmenu(std::size_t(item)) : nullptr;
        return submenu != nullptr ? submenu->GetItemCount() : 0;
    }

    // Presses row 0's Browse, then the service's item, as a user does: its submenu opens.
    ::testing::AssertionResult OpenSubmenuOf(const std::string& service)
    {
        if (auto opened = ClickAt(Centre(row->GetBrowseButton())); !opened)
            return opened;
        const int item = ItemOf(service);
        if (gui->GetPopups() != std::vector<z::GUIView*>{menu} || item < 0)
            return ::testing::AssertionFailure() << "the Browse menu is not open with " << service;
        if (auto clicked = ClickAt(Centre(menu->GetItems()[std::size_t(item)].row)); !clicked)
            return clicked;
        if (gui->GetPopups().size() != 2 || gui->GetPopups().back() != menu->GetItemSubmenu(std::size_t(item)))
            return ::testing::AssertionFailure() << service << "'s submenu did not open";
        return ::testing::AssertionSuccess();
    }

    // The window as it is now, kept under that name.
    const Picture& Shown(const std::string& name) { return shown[name] = Capture(); }

    std::map<std::string, Picture> shown;
    std::unique_ptr<PrivateAvahi> daemon;
    std::unique_ptr<PrivateAvahi::NetworkScope> onDaemonHost;
    std::string window;
    BVConnectionsOSCView* page = nullptr;
    z::GUIMenu* menu = nullptr;
    BVOSCConnectionView* row = nullptr;
};

} // namespace

// The steps: the publisher stops while the service's submenu is open.
TEST_F(BVConnectionsOSCViewWindow, WithdrawnServiceTakesItsOpenSubmenuOffScreen)
{
    auto tablet = std::make_unique<PrivateAvahi::Publication>("Other Tablet", "_osc._udp", 7777);
    // Heard on loopback and on both ends of the veth pair.
    ASSERT_TRUE(FramesUntil([&] { return AddressesOf("Other Tablet") >= 3; })) << daemon->ReadLog();
    const Picture& pageOnly = Shown("page");
    ASSERT_TRUE(OpenSubmenuOf("Other Tablet"));
    z::GUIMenu* submenu = menu->GetItemSubmenu(std::size_t(ItemOf("Other Tablet")));
    const z::GUIView* firstAddress = submenu->GetItems()[0].row;
    // A point of the first address item that the Browse menu does not cover.
    const glm::vec2 probe = firstAddress->ConvertToRoot({firstAddress->frame.x + 20, firstAddress->frame.y + 12});
    ASSERT_FALSE(Inside(menu, probe));
    const Picture& open = Shown("submenu-open");
    ASSERT_FALSE(Near(open.At(int(probe.x), int(probe.y)), pageOnly.At(int(probe.x), int(probe.y)), 0.02f));

    tablet->Withdraw();
    ASSERT_TRUE(FramesUntil([&] { return ItemOf("Other Tablet") < 0; }));
    // The Browse menu stays; the submenu is gone from the screen.
    EXPECT_EQ(gui->GetPopups(), std::vector<z::GUIView*>{menu});
    EXPECT_EQ(submenu->parent, nullptr);
    const Picture& withdrawn = Shown("service-withdrawn");
    EXPECT_TRUE(Near(withdrawn.At(int(probe.x), int(probe.y)), pageOnly.At(int(probe.x), int(probe.y)), 0.02f));

    // Where its first address stood, a click picks nothing.
    ASSERT_TRUE(ClickAt(probe));
    EXPECT_TRUE(row->connection.host.empty());
    EXPECT_EQ(row->connection.portOut, -1);
}

// Another service above the one whose submenu is open leaves: the open submenu stays that
// service's, beside its item, and a pick from it gives that service's address.
TEST_F(BVConnectionsOSCViewWindow, OpenSubmenuStaysWithItsServiceWhenOneAboveLeaves)
{
    std::vector<std::unique_ptr<PrivateAvahi::Publication>> published;
    const std::vector<std::string> names = {"Alpha", "Beta", "Gamma"};
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        // One at a time, so that they are listed in this order.
        published.push_back(std::make_unique<PrivateAvahi::Publication>(names[i], "_osc._udp", 7001 + int(i)));
        ASSERT_TRUE(FramesUntil([&] { return AddressesOf(names[i]) >= 3; })) << daemon->ReadLog();
    }
    ASSERT_TRUE(OpenSubmenuOf("Beta"));

    published[0]->Withdraw();
    ASSERT_TRUE(FramesUntil([&] { return ItemOf("Alpha") < 0; }));
    Frame(2);
    Shown("above-withdrawn");
    const int beta = ItemOf("Beta");
    ASSERT_EQ(beta, 1);
    z::GUIMenu* betaAddresses = menu->GetItemSubmenu(std::size_t(beta));
    ASSERT_EQ(gui->GetPopups(), (std::vector<z::GUIView*>{menu, betaAddresses}));
    ASSERT_GE(betaAddresses->GetItemCount(), 3u);
    for (std::size_t i = 0; i < betaAddresses->GetItemCount(); ++i)
    {
        SCOPED_TRACE(betaAddresses->GetItemText(i));
        EXPECT_EQ((*betaAddresses->GetItemUserData(i))["port"].convert<int>(), 7002);
    }
    // Level with Beta's item, which took Alpha's place.
    const z::GUIView* betaItem = menu->GetItems()[std::size_t(beta)].row;
    EXPECT_NEAR(betaAddresses->ConvertToRoot({betaAddresses->frame.x, betaAddresses->frame.y}).y,
                betaItem->ConvertToRoot({betaItem->frame.x, betaItem->frame.y}).y, 1.0f);
    EXPECT_EQ(menu->GetHighlightedItem(), beta);

    ASSERT_TRUE(ClickAt(Centre(betaAddresses->GetItems().back().row)));
    EXPECT_EQ(row->connection.portOut, 7002);
    EXPECT_EQ(row->connection.host,
              (*betaAddresses->GetItemUserData(betaAddresses->GetItemCount() - 1))["host"].convert<std::string>());
    EXPECT_TRUE(gui->GetPopups().empty());
}
