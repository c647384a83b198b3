#pragma once
#include "z_Event.h"
#include "z_GUIDialog.h"

#include <Poco/Net/IPAddress.h>

#include <string>
#include <utility>
#include <vector>

namespace z
{
class ConfigNotification;
class GUICheckbox;
class GUITextArea;
}

// The modal "Network Info" dialog: the machine's interfaces that are up and have an address, each
// with its first address, in a monospaced read-only text; "Refresh" rebuilds it and "Include
// IPv6" is the setting that lets interfaces whose first address is IPv6 in. Built once by the
// application; main thread only.
class BVDialogNetworkInterfaces : public z::GUIDialog
{
public:
    // An interface's name and its first address.
    using Entry = std::pair<std::string, Poco::Net::IPAddress>;

    BVDialogNetworkInterfaces();
    ~BVDialogNetworkInterfaces() override;

    // One line per listed entry: the name padded with blanks to the longest listed name (in
    // bytes), a tab, the address and a line feed.
    static std::string FormatInterfaces(const std::vector<Entry>& interfaces, bool includeIPv6);

    // Rebuilds the text from the machine's interfaces.
    void Refresh();

    void OnAdded() override;
    // "Refresh" rebuilds and keeps the dialog open; the other buttons close it.
    bool OnButtonClicked(const void* sender, const bool& pressed) override;
    bool OnIncludeIPv6Changed(const void* sender, const z::VoidEventArg& arg);
    void OnConfigChanged(z::ConfigNotification* notification);

    z::GUITextArea* GetTextArea() const { return textArea; }
    z::GUICheckbox* GetIPv6Checkbox() const { return ipv6Checkbox; }
    bool IncludesIPv6() const { return includeIPv6; }
    // The text of the last Refresh, tabs unexpanded (the area shows them as spaces).
    const std::string& GetListText() const { return listText; }

private:
    // Non-owning pointers into the view tree.
    z::GUITextArea* textArea = nullptr;
    z::GUICheckbox* ipv6Checkbox = nullptr;
    bool includeIPv6 = false;
    std::string listText;
};
