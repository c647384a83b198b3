/*
 * Builds and runs the Network Info dialog: a read-only monospaced text area listing interface
 * names and first addresses, a "Refresh" button, and an "Include IPv6" check box placed in the
 * button bar. The check box only writes the shared config key. The config notification, not the
 * click, updates includeIPv6 and rebuilds the list, so a change to the key from anywhere else is
 * followed too. Refresh gathers the interfaces, FormatInterfaces filters and aligns them, and the
 * result is kept in listText and shown.
 */
#include "BVDialogNetworkInterfaces.h"

#include "BVDialogLook.h"
#include "BVEditorShell.h"

#include "z_Config.h"
#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUIDialog.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUITextArea.h"
#include "z_Log.h"
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"

#include <Poco/Logger.h>
#include <Poco/Net/NetworkInterface.h>

#include <algorithm>
#include <exception>

namespace
{
// One config key serves three places: the constructor's initial read, the check box's write and
// OnConfigChanged's reread. A missing key reads as false.
constexpr const char* kIPv6Key = "general.network.info.ipv6";
using DialogNetworkInterfacesConfigHandler = z::NotificationHandler<BVDialogNetworkInterfaces, z::ConfigNotification>;
} // namespace

BVDialogNetworkInterfaces::BVDialogNetworkInterfaces()
{
    SetSizeMode({z::GUISizeMode::DEFAULT, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    SetSize(400.0f, 280.0f);
    content->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    layout->SetSpacing(0.0f, 15.0f);
    SetTitle("Network Info");
    auto* glyph = new z::GUILabel("\xE2\x84\xB9");
    glyph->fitWidth = true;
    glyph->backgroundColor = BVDialogLook::kTransparent;
    header->InsertViewAtFront(glyph);
    glyph->release();
    // Only OK stays visible, relabelled "Close"; the Other button becomes "Refresh" and is handled
    // in OnButtonClicked.
    cancelButton->SetVisible(false);
    okButton->label->SetText("Close");
    otherButton->label->SetText("Refresh");

    auto* container = new z::GUIView();
    container->name = "container";
    container->backgroundColor = BVDialogLook::kTransparent;
    container->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    auto* column = new z::GUILayoutVertical();
    column->SetSpacing(20.0f, 5.0f);
    column->SetDefaultSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    container->SetLayout(column);
    container->SetAlignment({2, 1});
    textArea = new z::GUITextArea();
    textArea->editable = false;
    if (BVEditorShell::Get().GetMonospacedFontId() >= 0)
        textArea->SetFont(BVEditorShell::Get().GetMonospacedFontId());
    // Without wrapping, each interface stays on one line, and the monospaced font keeps the blank
    // padding from FormatInterfaces aligned.
    textArea->SetWordWrap(false);
    container->AddView(textArea);
    textArea->release();
    SetContentView(container);
    container->release();

    // Read before the check box exists so the box starts in the stored state.
    includeIPv6 = BVEditorShell::Get().GetConfig().Get<bool>(kIPv6Key, false);
    ipv6Checkbox = new z::GUICheckbox();
    ipv6Checkbox->SetChecked(includeIPv6);
    ipv6Checkbox->text = "Include IPv6";
    ipv6Checkbox->foregroundColor = BVDialogLook::kSecondaryText;
    ipv6Checkbox->SetAlignment({1, 2});
    ipv6Checkbox->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    ipv6Checkbox->SetMargins({5.0f, 5.0f, 0.0f, 0.0f});
    ipv6Checkbox->SetFlag(z::GUIViewFlag::ROUNDED, true);
    ipv6Checkbox->clicked.AddHandler(z::EventHandler<BVDialogNetworkInterfaces, z::VoidEventArg>(
        this, &BVDialogNetworkInterfaces::OnIncludeIPv6Changed));
    if (z::GUIView* bar = FindView("buttons"))
        bar->InsertViewAtFront(ipv6Checkbox);
    ipv6Checkbox->release();

    // Without this subscription config changes would not reach OnConfigChanged; the destructor
    // removes an equal handler built the same way.
    BVEditorShell::Get().GetNotificationQueue().AddHandler(
        DialogNetworkInterfacesConfigHandler(this, &BVDialogNetworkInterfaces::OnConfigChanged));
}

BVDialogNetworkInterfaces::~BVDialogNetworkInterfaces()
{
    BVEditorShell::Get().GetNotificationQueue().RemoveHandler(
        DialogNetworkInterfacesConfigHandler(this, &BVDialogNetworkInterfaces::OnConfigChanged));
}

std::string BVDialogNetworkInterfaces::FormatInterfaces(const std::vector<Entry>& interfaces, bool withIPv6)
{
    std::vector<const Entry*> listed;
    std::size_t width = 0;
    for (const Entry& entry : interfaces)
    {
        if (entry.second.family() == Poco::Net::IPAddress::IPv6 && !withIPv6)
            continue;
        listed.push_back(&entry);
        width = std::max(width, entry.first.size());
    }
    std::string text;
    for (const Entry* entry : listed)
    {
        text += entry->first;
        text.append(width - entry->first.size(), ' ');
        text += '\t';
        text += entry->second.toString();
        text += '\n';
    }
    return text;
}

void BVDialogNetworkInterfaces::Refresh()
{
    std::vector<Entry> entries;
    try
    {
        // With both flags set, Poco lists only interfaces that are up and have an IP address;
        // address(0) is each one's first address.
        for (const Poco::Net::NetworkInterface& item : Poco::Net::NetworkInterface::list(true, true))
            entries.emplace_back(item.name(), item.address(0));
    }
    catch (const std::exception& e)
    {
        // On failure the entries gathered so far are still shown (none if the listing itself
        // threw), and the error only goes to the debug log.
        Poco::Logger& logger = z::GetFrameworkLogger();
        z::LogDebug(logger, std::string("BVDialogNetworkInterfaces::Refresh: ") + e.what());
    }
    listText = FormatInterfaces(entries, includeIPv6);
    textArea->SetText(listText);
}

void BVDialogNetworkInterfaces::OnAdded()
{
    z::GUIDialog::OnAdded();
    Refresh();
}

bool BVDialogNetworkInterfaces::OnButtonClicked(const void* sender, const bool& pressed)
{
    // The Other button acts on release only, and both press and release return here without
    // reaching the base handler.
    if (sender == otherButton)
    {
        if (!pressed)
            Refresh();
        return false;
    }
    return z::GUIDialog::OnButtonClicked(sender, pressed);
}

bool BVDialogNetworkInterfaces::OnIncludeIPv6Changed(const void* sender, const z::VoidEventArg&)
{
    // Only the config is written; includeIPv6 and the list change when the notification reaches
    // OnConfigChanged.
    if (sender == ipv6Checkbox)
        BVEditorShell::Get().GetConfig().Set<bool>(kIPv6Key, ipv6Checkbox->checked);
    return true;
}

void BVDialogNetworkInterfaces::OnConfigChanged(z::ConfigNotification* notification)
{
    // Notifications for other keys are ignored.
    if (notification == nullptr || notification->GetKey() != kIPv6Key)
        return;
    includeIPv6 = BVEditorShell::Get().GetConfig().Get<bool>(kIPv6Key, false);
    // Keeps the box in step when the key was changed by something other than the box.
    ipv6Checkbox->SetChecked(includeIPv6);
    Refresh();
}
