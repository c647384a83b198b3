/*
 * Exercises the client page of the editor-network dialog through its public calls. Services are
 * fed into the page's own ZeroConf browser, the list is rebuilt by RebuildServerList or
 * OnServicesChanged, and Describe and Rows flatten the section's rows into strings so whole lists
 * can be compared. Buttons are clicked through Release, which sends a press and then a release to
 * OnButton. Tests on the fixture get a GUI root and a NetworkScope, while ManualAddressParsing
 * calls the static parser alone. The later tests check that connecting switches the shared editor
 * network to CLIENT and leaves the editor, and that a running server must be confirmed away first.
 */
#include "BVEditorNetworkClientView.h"

#include "../../z/GUIWidgetRootTestSupport.h"
#include "BVDocument.h"
#include "BVEditorNetwork.h"
#include "BVEditorNetworkClient.h"
#include "BVEditorNetworkDialogNotification.h"
#include "BVEditorNetworkServer.h"
#include "BVEditorNetworkServerView.h"
#include "BVEditorNetworkView.h"
#include "Brev.h"
#include "DiscoveredService.h"
#include "EditorNetworkPageTestSupport.h"
#include "RoutingTestSupport.h"

#include "z_GUIButton.h"
#include "z_GUIDialogAlert.h"
#include "z_GUILabel.h"
#include "z_GUISection.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITabPanel.h"
#include "z_GUITextArea.h"
#include "z_GUITextField.h"
#include "z_NotificationHandler.h"
#include "z_NotificationQueue.h"

#include <Poco/Format.h>

#include <gtest/gtest.h>

using namespace quorbel::test;

namespace
{

// Builds a resolved service of type _bveditor._tcp with the given name and host:port addresses,
// and sets the TXT key NPV to "15"; every service in these tests is made here, so each one carries
// that entry.
z::ZeroConfServiceInfo Service(const std::string& name, const std::vector<std::string>& addresses)
{
    z::ZeroConfServiceInfo info = DiscoveredService("_bveditor._tcp", name, addresses);
    info.txt["NPV"] = "15";
    return info;
}

// One row of the list as the user reads it: the label's text, then the names of its buttons
// (an expand button as "expand:<chevron>").
std::string Describe(const z::GUIView* row)
{
    // Separator rows are recognized by view name alone and reduced to "---" without looking at
    // their children.
    if (row->name == "separator")
        return "---";
    std::string text;
    for (const z::GUIView* child : row->children)
    {
        // Children are concatenated in order, so a row reads as its label text followed by its
        // buttons; children that are neither labels nor named connect or expand add nothing.
        if (const auto* label = dynamic_cast<const z::GUILabel*>(child))
            text += label->GetText();
        else if (child->name == "connect")
            text += Poco::format(" [connect %s:%d]", child->properties.at("host").convert<std::string>(),
                                 child->properties.at("port").convert<int>());
        else if (child->name == "expand")
        {
            // The expand icon's type is printed as a number, and -1 marks a missing icon or one
            // that is not a GUIStandardIcon, so a broken button still gives a comparable string.
            const auto* icon = dynamic_cast<const z::GUIStandardIcon*>(child->FindView("icon"));
            text += Poco::format(" [expand %d]", icon != nullptr ? int(icon->type) : -1);
        }
    }
    return text;
}

std::vector<std::string> Rows(BVEditorNetworkClientView& page)
{
    std::vector<std::string> rows;
    // Content children hold service rows, address rows and separators alike, so row indices passed
    // to Button count separators too; for example, the third collapsed service is row 4.
    for (const z::GUIView* row : page.GetServerSection()->content->children)
        rows.push_back(Describe(row));
    return rows;
}

z::GUIView* Button(BVEditorNetworkClientView& page, std::size_t row, const std::string& name)
{
    // at() throws if the row index is past the end, while FindView can return null, which Release
    // then rejects.
    return page.GetServerSection()->content->children.at(row)->FindView(name);
}

void Release(BVEditorNetworkClientView& page, z::GUIView* button)
{
    // A failing ASSERT here ends only this helper; the calling test goes on with its next line.
    ASSERT_NE(button, nullptr);
    page.OnButton(button, true);
    page.OnButton(button, false);
}

// The editor network back to OFF and the editor shown, before and after.
class BVEditorNetworkClientViewTest : public GUIWidgetRoot
{
protected:
    // Held for the whole test, so its constructor and destructor run around every test body.
    NetworkScope scope;
};

} // namespace

TEST_F(BVEditorNetworkClientViewTest, ListShowsCollapsedAndExpandedServicesWithSeparatorsBetween)
{
    Poco::AutoPtr<BVEditorNetworkClientView> page(new BVEditorNetworkClientView());
    z::ZeroConfBrowser& browser = page->GetBrowser();
    page->SetBrowsing(true);
    // Rebuilt before any service resolves: the content stays hidden, and the visible header shows
    // a spinner icon as its first child.
    page->RebuildServerList();
    EXPECT_FALSE(page->GetServerSection()->content->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_TRUE(page->GetServerSection()->header->GetFlag(z::GUIViewFlag::VISIBLE));
    const auto* busy = dynamic_cast<const z::GUIStandardIcon*>(page->GetServerSection()->header->children.front());
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(busy->type, z::GUIStandardIcon::SPINNER);

    // The name carries a control byte; the row label shows a different byte sequence in its place,
    // while GetExpandedServer later returns the raw name.
    browser.OnServiceResolved(Service("Stage \x1b"
                                      "c",
                                      {"10.0.0.7:6666"}));
    // Booth has two addresses; its collapsed row's Connect uses the first one.
    browser.OnServiceResolved(Service("Booth", {"10.0.0.8:6667", "[fd00::8]:6667"}));
    browser.OnServiceResolved(Service("Desk", {"127.0.0.1:6668"}));
    // After the notification, the content turns visible and the services appear in the order they
    // were resolved, with a separator between each pair.
    page->OnServicesChanged(&browser, z::ZeroConfServiceInfo());
    EXPECT_TRUE(page->GetServerSection()->content->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_EQ(Rows(*page), (std::vector<std::string>{"Stage \xEF\xBF\xBD"
                                                     "c [connect 10.0.0.7:6666] [expand 32]",
                                                     "---", "Booth [connect 10.0.0.8:6667] [expand 32]", "---",
                                                     "Desk [connect 127.0.0.1:6668] [expand 32]"}));

    // Expanding one service lists its addresses, each with its own Connect.
    Release(*page, Button(*page, 2, "expand"));
    // Row 2 is Booth because the separator after Stage occupies row 1.
    EXPECT_EQ(page->GetExpandedServer(), "Booth");
    // The expanded row loses its own Connect, its icon type goes from 32 to 33, and each address
    // gets a row; the IPv6 label keeps its brackets, but the connect button's host property holds
    // the address without them.
    EXPECT_EQ(Rows(*page),
              (std::vector<std::string>{"Stage \xEF\xBF\xBD"
                                        "c [connect 10.0.0.7:6666] [expand 32]",
                                        "---", "Booth [expand 33]", "10.0.0.8:6667 [connect 10.0.0.8:6667]",
                                        "[fd00::8]:6667 [connect fd00::8:6667]", "---",
                                        "Desk [connect 127.0.0.1:6668] [expand 32]"}));
    // Expanding another collapses the first; expanding the expanded one collapses it.
    Release(*page, Button(*page, 0, "expand"));
    EXPECT_EQ(page->GetExpandedServer(), "Stage \x1b"
                                         "c");
    // With Stage expanded, its single address row pushes Booth to index 3, and Booth is collapsed
    // again.
    EXPECT_EQ(Rows(*page)[3], "Booth [connect 10.0.0.8:6667] [expand 32]");
    Release(*page, Button(*page, 0, "expand"));
    // Releasing the expanded row's button a second time leaves no server expanded, reported as an
    // empty name.
    EXPECT_EQ(page->GetExpandedServer(), "");
    // The list is back to three services and two separators.
    EXPECT_EQ(Rows(*page).size(), 5u);

    // Hidden again while browsing restarts; the list comes back with the next report.
    page->SetBrowsing(false);
    // Stopping browsing hides the content at once, without waiting for a services report.
    EXPECT_FALSE(page->GetServerSection()->content->GetFlag(z::GUIViewFlag::VISIBLE));
}

// After every rebuild each row belongs to a listed server: an expanded server that leaves takes
// its address rows along, and one that stays keeps its own addresses when a server above it
// leaves.
TEST_F(BVEditorNetworkClientViewTest, RowsFollowTheirServerWhenServersLeave)
{
    Poco::AutoPtr<BVEditorNetworkClientView> page(new BVEditorNetworkClientView());
    z::ZeroConfBrowser& browser = page->GetBrowser();
    page->SetBrowsing(true);
    const z::ZeroConfServiceInfo alpha = Service("Alpha", {"10.0.0.1:6661", "10.0.1.1:6661"});
    const z::ZeroConfServiceInfo beta = Service("Beta", {"10.0.0.2:6662", "10.0.1.2:6662"});
    const z::ZeroConfServiceInfo gamma = Service("Gamma", {"10.0.0.3:6663", "10.0.1.3:6663"});
    for (const z::ZeroConfServiceInfo& service : {alpha, beta, gamma})
        browser.OnServiceResolved(service);
    page->OnServicesChanged(&browser, z::ZeroConfServiceInfo());
    // Row 2 is Beta, after Alpha and a separator.
    Release(*page, Button(*page, 2, "expand"));
    ASSERT_EQ(page->GetExpandedServer(), "Beta");

    browser.OnServiceRemoved(alpha);
    page->OnServicesChanged(&browser, z::ZeroConfServiceInfo());
    // With Alpha gone, Beta is still expanded and now first, with both of its own addresses and no
    // leading separator.
    EXPECT_EQ(Rows(*page), (std::vector<std::string>{"Beta [expand 33]", "10.0.0.2:6662 [connect 10.0.0.2:6662]",
                                                     "10.0.1.2:6662 [connect 10.0.1.2:6662]", "---",
                                                     "Gamma [connect 10.0.0.3:6663] [expand 32]"}));

    browser.OnServiceRemoved(beta);
    page->OnServicesChanged(&browser, z::ZeroConfServiceInfo());
    // The expanded server itself leaves and takes its address rows along; Gamma remains as the
    // only row, collapsed and with no separator.
    EXPECT_EQ(Rows(*page), (std::vector<std::string>{"Gamma [connect 10.0.0.3:6663] [expand 32]"}));
}

TEST_F(BVEditorNetworkClientViewTest, ListStopsAtSixtyFourServices)
{
    Poco::AutoPtr<BVEditorNetworkClientView> page(new BVEditorNetworkClientView());
    page->SetBrowsing(true);
    // Seventy services are resolved, six more than the list shows.
    for (int i = 0; i < 70; ++i)
        page->GetBrowser().OnServiceResolved(Service(Poco::format("Server %d", i), {"10.0.0.1:6666"}));
    // The list cuts off after the sixty-fourth service, which is Server 63 when counting from
    // Server 0 in resolve order.
    page->RebuildServerList();
    const std::vector<std::string> rows = Rows(*page);
    // 64 services and the 63 separators between them.
    ASSERT_EQ(rows.size(), 127u);
    EXPECT_EQ(rows.back(), "Server 63 [connect 10.0.0.1:6666] [expand 32]");
}

TEST(BVEditorNetworkClientView, ManualAddressParsing)
{
    struct Case
    {
        std::string host;
        std::string port;
        bool ok;
        std::string parsedHost;
        int parsedPort;
    };
    // Ports accept a comma group separator ("6,666" gives 6666) and must lie from 1 to 65535; a
    // bracketed host has its brackets removed, while an empty host, empty brackets, an empty or
    // non-numeric port and a port too large to fit are all rejected.
    const std::vector<Case> cases = {
        {"127.0.0.1", "6666", true, "127.0.0.1", 6666},
        {"desk.local", "6,666", true, "desk.local", 6666},
        {"::1", "7000", true, "::1", 7000},
        {"[::1]", "7000", true, "::1", 7000},
        {"host", "1", true, "host", 1},
        {"host", "65535", true, "host", 65535},
        {"", "6666", false, "", 0},
        {"[]", "6666", false, "", 0},
        {"host", "", false, "", 0},
        {"host", "66x", false, "", 0},
        {"host", "0", false, "", 0},
        {"host", "-1", false, "", 0},
        {"host", "65536", false, "", 0},
        {"host", "99999999999", false, "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.host + " " + c.port);
        std::string host;
        int port = 0;
        EXPECT_EQ(BVEditorNetworkClientView::ParseManualAddress(c.host, c.port, host, port), c.ok);
        // The output parameters are checked only on success; on failure the test makes no claim
        // about them.
        if (c.ok)
        {
            EXPECT_EQ(host, c.parsedHost);
            EXPECT_EQ(port, c.parsedPort);
        }
    }
}

TEST_F(BVEditorNetworkClientViewTest, ManualRowThatDoesNotParseChangesNothing)
{
    Poco::AutoPtr<BVEditorNetworkClientView> page(new BVEditorNetworkClientView());
    // A new page starts with 6666 in the port field and placeholders in both fields.
    EXPECT_EQ(page->GetPortField()->GetText(), "6666");
    EXPECT_EQ(page->GetPortField()->placeholder, "Port");
    EXPECT_EQ(page->GetHostField()->placeholder, "Host");

    // The manual Connect button is found as a sibling of the port field under the same parent.
    z::GUIView* button = page->GetPortField()->parent->FindView("manual");
    ASSERT_NE(button, nullptr);
    for (const auto& [host, port] :
         std::vector<std::pair<std::string, std::string>>{{"", "6666"}, {"h", "x"}, {"h", "70000"}})
    {
        SCOPED_TRACE(host + ":" + port);
        page->GetHostField()->SetText(host);
        page->GetPortField()->SetText(port);
        // Only the release is sent; for each bad pair, OnButton returns false, the network stays
        // OFF with no client host, and the editor remains active.
        EXPECT_FALSE(page->OnButton(button, false));
        EXPECT_EQ(Brev::GetEditorNetwork().GetMode(), BVEditorNetworkState::OFF);
        EXPECT_EQ(Brev::GetEditorNetwork().GetClient().GetHost(), "");
        EXPECT_TRUE(Brev::IsEditorActive());
    }
}

TEST_F(BVEditorNetworkClientViewTest, ConnectWhileServingAsksAndCancelReopensTheDialogWithTheServerRunning)
{
    DialogRequests requests;
    Poco::AutoPtr<BVEditorNetworkView> dialog(new BVEditorNetworkView());
    BVEditorNetworkClientView& page = *dialog->GetClientPage();
    BVEditorNetwork& network = Brev::GetEditorNetwork();
    network.SetMode(BVEditorNetworkState::SERVER);
    // The start error is printed if the server fails, since the rest of the test needs it running.
    ASSERT_EQ(network.GetMode(), BVEditorNetworkState::SERVER) << network.GetStartError();

    gui->ShowModal(dialog.get(), false, true);
    page.GetHostField()->SetText("127.0.0.1");
    // The port uses the comma form, which parses as 7001.
    page.GetPortField()->SetText("7,001");
    // The address reaches the client before the confirmation is answered, as the next two checks
    // show.
    Release(page, page.GetPortField()->parent->FindView("manual"));
    // The address is taken at once; the confirmation replaces the dialog.
    EXPECT_EQ(network.GetClient().GetHost(), "127.0.0.1");
    EXPECT_EQ(network.GetClient().GetPort(), 7001);
    ASSERT_NE(page.GetConfirmDialog(), nullptr);
    EXPECT_TRUE(page.GetConfirmDialog()->IsCurrentModal());
    EXPECT_EQ(Shown(page.GetConfirmDialog()->textArea),
              "This action will stop the editor network server.\nDo you want to continue and connect to another "
              "editor server?");
    // The confirmation offers only OK and Cancel; its third button is hidden.
    EXPECT_FALSE(page.GetConfirmDialog()->otherButton->GetFlag(z::GUIViewFlag::VISIBLE));

    page.GetConfirmDialog()->OnButtonClicked(page.GetConfirmDialog()->cancelButton, false);
    // Cancel's effect arrives through the notification queue: once dispatched, requests counts one
    // reopen request while the server keeps running.
    Brev::GetNotificationQueue().Dispatch();
    EXPECT_EQ(requests.count, 1);
    EXPECT_EQ(network.GetMode(), BVEditorNetworkState::SERVER);
    EXPECT_TRUE(Brev::IsEditorActive());

    // OK stops the server, connects with a new document and enters play mode.
    gui->ShowModal(dialog.get(), false, true);
    // The dialog is shown again and Connect is pressed again, reusing the text still in the
    // fields.
    Release(page, page.GetPortField()->parent->FindView("manual"));
    // Held so the document in use can be compared after connecting.
    const Poco::AutoPtr<BVDocument> before = Brev::GetDocument();
    page.GetConfirmDialog()->OnButtonClicked(page.GetConfirmDialog()->okButton, false);
    EXPECT_EQ(network.GetMode(), BVEditorNetworkState::CLIENT);
    EXPECT_FALSE(network.GetServer().IsRunning());
    EXPECT_NE(Brev::GetDocument().get(), before.get());
    EXPECT_FALSE(Brev::IsEditorActive());
    // OK adds no request, so the count stays at the one from Cancel.
    EXPECT_EQ(requests.count, 1);
}

TEST_F(BVEditorNetworkClientViewTest, ListConnectUsesTheButtonsAddress)
{
    Poco::AutoPtr<BVEditorNetworkClientView> page(new BVEditorNetworkClientView());
    page->SetBrowsing(true);
    page->GetBrowser().OnServiceResolved(Service("Booth", {"127.0.0.1:6700", "10.0.0.8:6701"}));
    page->RebuildServerList();
    // Row 0's Connect carries Booth's first address; right after the click, the mode is CLIENT and
    // the editor is left.
    Release(*page, Button(*page, 0, "connect"));
    BVEditorNetwork& network = Brev::GetEditorNetwork();
    EXPECT_EQ(network.GetClient().GetHost(), "127.0.0.1");
    EXPECT_EQ(network.GetClient().GetPort(), 6700);
    EXPECT_EQ(network.GetMode(), BVEditorNetworkState::CLIENT);
    EXPECT_FALSE(Brev::IsEditorActive());
}

TEST_F(BVEditorNetworkClientViewTest, DialogHasItsTitleTabsAndCloseButton)
{
    Poco::AutoPtr<BVEditorNetworkView> dialog(new BVEditorNetworkView());
    EXPECT_EQ(dialog->title->GetText(), "Editor Network");
    EXPECT_EQ(dialog->okButton->label->GetText(), "Close");
    // The client page sits in the first tab, which is selected when the dialog is built.
    EXPECT_EQ(dialog->tabPanel->GetSelectedTab(), 0);
    EXPECT_EQ(dialog->GetPage(0), dialog->GetClientPage());
    EXPECT_EQ(dialog->GetPage(1), dialog->GetServerPage());
    // Browsing runs only while the dialog is shown.
    gui->ShowModal(dialog.get(), false, true);
    EXPECT_TRUE(dialog->GetClientPage()->GetBrowser().IsRunning());
    // Closing the modal stops the page's browser.
    gui->CloseModal();
    EXPECT_FALSE(dialog->GetClientPage()->GetBrowser().IsRunning());
}
