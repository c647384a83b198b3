/*
 * Builds one OSC connection row and keeps its widgets in step with its record. The checkbox, every
 * field and every popup feed OnValueChanged, which writes the matching record field and calls
 * Refresh; the expand and info buttons feed OnButton. Refresh derives visibility from the
 * connection type (0 UDP, 1 TCP client, 2 TCP server, in the mode popup's order), the expanded
 * flag, and whether the send target and receive port are set. An unset port is held as -1 and
 * shown as an empty field.
 */
#include "BVOSCConnectionView.h"

#include "BVConnectionsView.h"
#include "BVDialogLook.h"
#include "BVEditorShell.h"

#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIPopup.h"
#include "z_GUISection.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITextField.h"

#include <Poco/NumberFormatter.h>
#include <Poco/NumberParser.h>

namespace
{

using OSCConnectionViewValueHandler = z::EventHandler<BVOSCConnectionView, z::VoidEventArg>;
using ButtonHandler = z::EventHandler<BVOSCConnectionView, bool>;

// A rounded popup 100 wide that fills the line's height; after release the line keeps it, so the
// returned pointer is non-owning.
z::GUIPopup* AddPopup(z::GUIView* line, const std::vector<std::string>& items, int selected)
{
    auto* popup = new z::GUIPopup();
    popup->SetFlag(z::GUIViewFlag::ROUNDED, true);
    popup->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
    popup->SetWidth(100.0f);
    for (const std::string& item : items)
        popup->AddItem(item);
    popup->SetSelectedIndex(selected);
    line->AddView(popup);
    popup->release();
    return popup;
}

// Example: -1 gives "", 8000 gives "8000".
std::string PortText(int port)
{
    return port < 0 ? std::string() : Poco::NumberFormatter::format(port);
}

} // namespace

BVOSCConnectionView::BVOSCConnectionView(unsigned long rowIndex) : index(rowIndex)
{
    section = BVDialogLook::BuildConnectionRow(this);
    z::GUIView* box = section->content;
    const OSCConnectionViewValueHandler valueHandler(this, &BVOSCConnectionView::OnValueChanged);
    const ButtonHandler buttonHandler(this, &BVOSCConnectionView::OnButton);

    z::GUIView* header = BVDialogLook::AddLine(box, 23.0f, "");
    checkbox = BVDialogLook::AddConnectionCheckbox(header, index);
    checkbox->clicked.AddHandler(valueHandler);
    modeLabel = new z::GUILabel();
    modeLabel->backgroundColor = BVDialogLook::kTransparent;
    modeLabel->fitWidth = true;
    header->AddView(modeLabel);
    modeLabel->release();
    // Hidden until the row expands; collapsed, the mode shows as modeLabel's text instead.
    modePopup = AddPopup(header, {"UDP", "TCP CLIENT", "TCP SERVER"}, 0);
    modePopup->SetVisible(false);
    modePopup->selectionChangedEvent.AddHandler(valueHandler);
    BVDialogLook::AddSpacer(header);
    expandButton = BVDialogLook::AddExpandButton(header);
    // Read once here and used by Refresh without a check, so the expand button must hold a view
    // named "icon" of this type.
    expandIcon = static_cast<z::GUIStandardIcon*>(expandButton->FindView("icon"));
    expandButton->pressedEvent.AddHandler(buttonHandler);

    summaryLine = BVDialogLook::AddLine(box, 23.0f, "");
    summaryLine->layout->SetDefaultSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    receiveGlyph = BVDialogLook::AddGlyph(summaryLine, BVDialogLook::kPortGlyph);
    receiveLabel = new z::GUILabel();
    receiveLabel->backgroundColor = BVDialogLook::kTransparent;
    receiveLabel->textAlignment = {1, 2};
    summaryLine->AddView(receiveLabel);
    receiveLabel->release();
    sendLabel = new z::GUILabel();
    sendLabel->backgroundColor = BVDialogLook::kTransparent;
    sendLabel->textAlignment = {3, 2};
    summaryLine->AddView(sendLabel);
    sendLabel->release();
    sendGlyph = BVDialogLook::AddGlyph(summaryLine, BVDialogLook::kPortGlyph);

    // Lines stack top to bottom as header, summary, host, send port, receive port, framing,
    // zeroconf.
    hostLine = BVDialogLook::AddLine(box, 23.0f, "host");
    BVDialogLook::AddLineLabel(hostLine, "Host:");
    hostField = BVDialogLook::AddTextField(hostLine, 0.0f);
    hostField->changedEvent.AddHandler(valueHandler);
    browseButton = BVDialogLook::AddBrowseButton(hostLine, "");

    sendPortLine = BVDialogLook::AddLine(box, 23.0f, "send_port");
    BVDialogLook::AddLineLabel(sendPortLine, "Send Port:");
    sendPortField = BVDialogLook::AddTextField(sendPortLine, 50.0f);
    sendPortField->changedEvent.AddHandler(valueHandler);

    receivePortLine = BVDialogLook::AddLine(box, 23.0f, "receive_port");
    BVDialogLook::AddLineLabel(receivePortLine, "Receive Port:");
    receivePortField = BVDialogLook::AddTextField(receivePortLine, 50.0f);
    receivePortField->changedEvent.AddHandler(valueHandler);
    auto* info = new z::GUIButton();
    // OnButton matches this name to open the network interfaces.
    info->name = "net_info";
    info->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
    info->SetWidth(25.0f);
    info->SetMargins({0.0f, 0.0f, -7.0f, 0.0f});
    info->label->SetText("\xE2\x84\xB9");
    info->SetFlag(z::GUIViewFlag::GLOSS, false);
    info->SetFlag(z::GUIViewFlag::HOVER_COLOR, false);
    info->backgroundOff = BVDialogLook::kTransparent;
    info->backgroundOn = BVDialogLook::kTransparent;
    info->UpdateColors();
    info->pressedEvent.AddHandler(buttonHandler);
    receivePortLine->AddView(info);
    info->release();

    framingLine = BVDialogLook::AddLine(box, 23.0f, "");
    BVDialogLook::AddLineLabel(framingLine, "Framing:");
    framingPopup = AddPopup(framingLine, {"OSC 1.0", "OSC 1.1"}, 0);
    framingPopup->selectionChangedEvent.AddHandler(valueHandler);

    zeroconfLine = BVDialogLook::AddLine(box, 23.0f, "");
    BVDialogLook::AddLineLabel(zeroconfLine, "Zeroconf:");
    // The initial selection is overwritten by the record's preset in the Refresh below.
    zeroconfPopup = AddPopup(zeroconfLine, {"Disabled", "Default", "Custom", "Tablet Surface", "Phone Surface"}, 1);
    zeroconfPopup->selectionChangedEvent.AddHandler(valueHandler);
    customNameField = BVDialogLook::AddTextField(zeroconfLine, 0.0f);
    customNameField->changedEvent.AddHandler(valueHandler);

    // Brings every widget to the record before the row is first shown.
    Refresh();
}

BVOSCConnectionView::~BVOSCConnectionView() = default;

// Sending needs both a host and a port; e.g. an empty host with port 9000 is no target.
bool BVOSCConnectionView::HasSendTarget(const BVOSCConnection& c)
{
    return !c.host.empty() && c.portOut >= 0;
}

bool BVOSCConnectionView::HasReceivePort(const BVOSCConnection& c)
{
    return c.portIn >= 0;
}

bool BVOSCConnectionView::IsComplete(const BVOSCConnection& c)
{
    // UDP needs either direction, a TCP client only a send target, a TCP server only a receive
    // port; any other type value is never complete.
    switch (c.type)
    {
    case BVOSCConnectionType::UDP:
        return HasSendTarget(c) || HasReceivePort(c);
    case BVOSCConnectionType::TCP_CLIENT:
        return HasSendTarget(c);
    case BVOSCConnectionType::TCP_SERVER:
        return HasReceivePort(c);
    default:
        return false;
    }
}

int BVOSCConnectionView::ParsePort(const std::string& text)
{
    int value = -1;
    // ',' is accepted between digit groups, so "9,000" gives 9000; empty or non-numeric text, "-1"
    // and "70000" all give -1.
    if (!Poco::NumberParser::tryParse(text, value, ','))
        return -1;
    // A larger number would wrap in the socket address.
    return value >= 0 && value <= 65535 ? value : -1;
}

void BVOSCConnectionView::Refresh()
{
    const bool complete = IsComplete(connection);
    const bool receiveSet = HasReceivePort(connection);
    const bool sendSet = HasSendTarget(connection);
    const int type = connection.type;

    BVDialogLook::SetConnectionTint(section, complete && connection.enabled);
    checkbox->SetChecked(connection.enabled);
    expandIcon->type = expanded ? z::GUIStandardIcon::CHEVRON_UP : z::GUIStandardIcon::CHEVRON_DOWN;

    // Collapsed, a complete row shows its mode as a label beside the summary; expanded, the popup
    // replaces the label and the summary hides.
    modeLabel->SetVisible(complete && !expanded);
    modeLabel->SetText(type == 1 ? "TCP CLIENT" : type == 2 ? "TCP SERVER" : "UDP");
    modePopup->SetVisible(expanded);
    modePopup->SetSelectedIndex(type);

    summaryLine->SetVisible(complete && !expanded);
    // A TCP client never shows its receive port, and a TCP server never shows its send target,
    // even when set.
    const bool showReceive = receiveSet && type != 1;
    receiveGlyph->SetVisible(showReceive);
    receiveLabel->SetVisible(showReceive);
    receiveLabel->SetText(Poco::NumberFormatter::format(connection.portIn));
    const bool showSend = sendSet && type != 2;
    sendLabel->SetText(connection.host + " : " + Poco::NumberFormatter::format(connection.portOut));
    sendLabel->SetVisible(showSend);
    sendGlyph->SetVisible(showSend);

    // Expanded lines per type: host and send port for UDP and client, receive port for UDP and
    // server, framing for the two TCP modes, zeroconf only when a receive port is set and the type
    // is not client.
    hostLine->SetVisible(expanded && type != 2);
    BVDialogLook::SetFieldText(hostField, connection.host);
    sendPortLine->SetVisible(expanded && type != 2);
    BVDialogLook::SetFieldText(sendPortField, PortText(connection.portOut));
    receivePortLine->SetVisible(expanded && type != 1);
    BVDialogLook::SetFieldText(receivePortField, PortText(connection.portIn));
    framingLine->SetVisible(expanded && type != 0);
    framingPopup->SetSelectedIndex(connection.framing);
    zeroconfLine->SetVisible(expanded && receiveSet && type != 1);
    zeroconfPopup->SetSelectedIndex(connection.zeroconfPreset);
    // Follows the preset alone; it sits inside zeroconfLine, so it still hides whenever that line
    // does.
    customNameField->SetVisible(connection.zeroconfPreset == BVZeroconfPreset::CUSTOM);
    BVDialogLook::SetFieldText(customNameField, connection.zeroconfCustom);
}

bool BVOSCConnectionView::OnValueChanged(const void* sender, const z::VoidEventArg&)
{
    if (sender == checkbox)
        connection.enabled = checkbox->checked;
    else if (sender == modePopup)
        connection.type = static_cast<BVOSCConnectionType::Type>(modePopup->GetSelectedIndex());
    else if (sender == hostField)
        connection.host = hostField->GetText();
    else if (sender == sendPortField)
        connection.portOut = ParsePort(sendPortField->GetText());
    else if (sender == receivePortField)
        connection.portIn = ParsePort(receivePortField->GetText());
    else if (sender == framingPopup)
        connection.framing = framingPopup->GetSelectedIndex();
    else if (sender == zeroconfPopup)
        connection.zeroconfPreset = zeroconfPopup->GetSelectedIndex();
    else if (sender == customNameField)
        connection.zeroconfCustom = customNameField->GetText();
    Refresh();
    return true;
}

bool BVOSCConnectionView::OnButton(const void* sender, const bool& pressed)
{
    // Presses are ignored; both buttons act on the release.
    if (pressed)
        return true;
    const auto* button = static_cast<const z::GUIView*>(sender);
    if (button->name == "expand")
    {
        expanded = !expanded;
        Refresh();
    }
    else if (button->name == "net_info")
    {
        // The application applies, shows the interfaces and brings its connections dialog back;
        // without one, the dialog holding this row does the same itself.
        if (BVEditorShell::Get().ShowNetworkInterfacesDialog())
            return true;
        // Walks up from the row to the nearest BVConnectionsView; with none among the ancestors,
        // nothing is shown.
        for (z::GUIView* view = parent; view != nullptr; view = view->parent)
            if (auto* dialog = dynamic_cast<BVConnectionsView*>(view))
            {
                dialog->ShowNetworkInterfaces();
                break;
            }
    }
    return true;
}
