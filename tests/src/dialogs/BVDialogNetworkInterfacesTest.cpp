/*
 * Tests the network interfaces dialog. A static formatter turns (name, address) entries into
 * aligned text, and the dialog fills a text area with the machine's interfaces. The "Include IPv6"
 * setting decides whether IPv6 addresses are listed. The dialog follows that setting only after
 * the notification queue has been dispatched, which is why the tests dispatch after every change.
 * SettingScope saves the setting and puts it back afterwards.
 */
#include "BVDialogNetworkInterfaces.h"

#include "Brev.h"

#include "z_Config.h"
#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUILabel.h"
#include "z_GUITextArea.h"
#include "z_NotificationQueue.h"

#include <Poco/AutoPtr.h>
#include <Poco/Net/NetworkInterface.h>

#include <gtest/gtest.h>

namespace
{

using Entry = BVDialogNetworkInterfaces::Entry;

struct SettingScope
{
    // Saves the setting with the same default the dialog's reads use.
    SettingScope() : saved(Brev::GetConfig().Get<bool>("general.network.info.ipv6", true)) {}
    ~SettingScope()
    {
        Brev::GetConfig().Set<bool>("general.network.info.ipv6", saved);
        // Dispatches so the notification of the restored value is handled before the next test
        // starts.
        Brev::GetNotificationQueue().Dispatch();
    }
    bool saved;
};

} // namespace

TEST(BVDialogNetworkInterfaces, TextPadsNamesInBytesTabsAndFiltersIPv6)
{
    const std::vector<Entry> list = {{"lo", Poco::Net::IPAddress("127.0.0.1")},
                                     {"wlan", Poco::Net::IPAddress("192.168.1.20")},
                                     {"tun-v6-long", Poco::Net::IPAddress("fe80::1")},
                                     {"\xC3\xA9t", Poco::Net::IPAddress("10.0.0.1")}};
    // Without IPv6 the fe80::1 entry is dropped, and names are padded to the widest remaining name
    // in bytes. "wlan" is 4 bytes wide, so "lo" gets two spaces and the three-byte last name gets
    // one, before a tab and the address.
    EXPECT_EQ(BVDialogNetworkInterfaces::FormatInterfaces(list, false),
              "lo  \t127.0.0.1\nwlan\t192.168.1.20\n\xC3\xA9t \t10.0.0.1\n");
    // With IPv6 the width becomes the 11 bytes of "tun-v6-long", so "lo" is padded with nine
    // spaces. Each line, the last included, ends in a newline.
    EXPECT_EQ(BVDialogNetworkInterfaces::FormatInterfaces(list, true),
              "lo         \t127.0.0.1\nwlan       \t192.168.1.20\ntun-v6-long\tfe80::1\n\xC3\xA9t        \t10.0.0.1\n");
    EXPECT_EQ(BVDialogNetworkInterfaces::FormatInterfaces({}, true), "");
}

TEST(BVDialogNetworkInterfaces, ShowsTheMachinesInterfacesAndFollowsTheSetting)
{
    SettingScope scope;
    Brev::GetConfig().Set<bool>("general.network.info.ipv6", false);
    Brev::GetNotificationQueue().Dispatch();
    Poco::AutoPtr<BVDialogNetworkInterfaces> dialog(new BVDialogNetworkInterfaces());
    EXPECT_FALSE(dialog->GetIPv6Checkbox()->checked);
    Poco::AutoPtr<z::GUIView> host(new z::GUIView());
    host->AddView(dialog);

    std::vector<Entry> machine;
    // Poco's list(true, true) gives the interfaces that have an IP address and are up. As in the
    // dialog, each one's first address is used, so the two texts can be compared exactly.
    for (const Poco::Net::NetworkInterface& item : Poco::Net::NetworkInterface::list(true, true))
        machine.emplace_back(item.name(), item.address(0));
    ASSERT_FALSE(machine.empty());
    EXPECT_EQ(dialog->GetListText(), BVDialogNetworkInterfaces::FormatInterfaces(machine, false));
    EXPECT_NE(dialog->GetListText().find("\t127.0.0.1\n"), std::string::npos);
    EXPECT_NE(dialog->GetTextArea()->GetText().find("127.0.0.1"), std::string::npos);

    // Refresh keeps the dialog and fires no button event.
    int buttons = 0;
    struct Counter
    {
        int* count;
        bool On(const void*, const z::GUIDialogButton::Type&)
        {
            ++*count;
            return false;
        }
    } counter{&buttons};
    const z::EventHandler<Counter, z::GUIDialogButton::Type> handler(&counter, &Counter::On);
    dialog->buttonEvent.AddHandler(handler);
    dialog->GetTextArea()->SetText("");
    // A release of the other button alone is enough for Refresh: the cleared text area is filled
    // again and no dialog button event is fired.
    dialog->otherButton->pressedEvent.Notify(dialog->otherButton, false);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(dialog->otherButton->label->GetText(), "Refresh");
    EXPECT_FALSE(dialog->GetTextArea()->GetText().empty());

    // Ticking "Include IPv6" writes the setting; its notification rebuilds with IPv6.
    z::GUICheckbox* box = dialog->GetIPv6Checkbox();
    box->checked = true;
    box->clicked.Notify(box, z::VoidEventArg());
    EXPECT_TRUE(Brev::GetConfig().Get<bool>("general.network.info.ipv6", false));
    // Dispatching delivers the setting's notification, which rebuilds the list with IPv6
    // addresses.
    Brev::GetNotificationQueue().Dispatch();
    EXPECT_TRUE(dialog->IncludesIPv6());
    EXPECT_EQ(dialog->GetListText(), BVDialogNetworkInterfaces::FormatInterfaces(machine, true));
    dialog->buttonEvent.RemoveHandler(handler);
    host->RemoveView(dialog);
}
