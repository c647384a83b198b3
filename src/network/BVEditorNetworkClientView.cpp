/*
 * Builds the client page of the editor network dialog: a manual host and port row above a list of
 * servers found by zero-configuration browsing for "_bveditor._tcp". Each connect button carries
 * its target address in its properties. OnButton reads that address, or parses the manual fields,
 * and stores it as the network's client address. It then connects, or asks for confirmation first
 * when the editor is serving. Connecting makes a new current document, sets the network to client
 * mode and calls the shell's ToggleEditor. Every browser event rebuilds the whole list.
 */
#include "BVEditorNetworkClientView.h"

#include "BVControl.h"
#include "BVDialogLook.h"
#include "BVDocument.h"
#include "BVEditorNetwork.h"
#include "BVEditorNetworkDialogNotification.h"
#include "BVEditorShell.h"
#include "BVInfoTextView.h"

#include "z_GUI.h"
#include "z_GUIButton.h"
#include "z_GUIDialog.h"
#include "z_GUIDialogAlert.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUISection.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITextArea.h"
#include "z_GUITextField.h"
#include "z_NotificationQueue.h"

#include <Poco/NumberParser.h>

namespace
{

using EditorNetworkClientViewButtonHandler = z::EventHandler<BVEditorNetworkClientView, bool>;
using EditorNetworkClientViewServiceHandler = z::EventHandler<BVEditorNetworkClientView, z::ZeroConfServiceInfo>;

// Appends a fixed-height, full-width row with a horizontal layout to parent. The creating
// reference is released once parent holds the row, so the caller gets a pointer it does not own.
z::GUIView* AddRow(z::GUIView* parent, float height, bool rounded)
{
    auto* row = new z::GUIView();
    row->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    row->SetHeight(height);
    if (rounded)
        row->SetFlag(z::GUIViewFlag::ROUNDED, true);
    auto* layout = new z::GUILayoutHorizontal();
    layout->SetPadding({3.0f, 3.0f, 3.0f, 3.0f});
    layout->SetSpacing(10.0f, 0.0f);
    layout->SetDefaultSizeMode({z::GUISizeMode::DEFAULT, z::GUISizeMode::FILL, 1.0f, 1.0f});
    layout->SetDefaultAlignment({1, 2});
    row->SetLayout(layout);
    parent->AddView(row);
    row->release();
    return row;
}

// Every button reports to OnButton, which dispatches on the button's name, so the names given here
// must be "expand", "connect" or "manual" to have any effect.
z::GUIButton* AddButton(z::GUIView* row, const std::string& name, BVEditorNetworkClientView* page)
{
    auto* button = new z::GUIButton();
    button->name = name;
    button->SetFlag(z::GUIViewFlag::ROUNDED, true);
    button->pressedEvent.AddHandler(EditorNetworkClientViewButtonHandler(page, &BVEditorNetworkClientView::OnButton));
    row->AddView(button);
    button->release();
    return button;
}

// The fixed 80-point width keeps connect buttons aligned across the manual row, service rows and
// address rows.
z::GUIButton* AddConnectButton(z::GUIView* row, const std::string& name, BVEditorNetworkClientView* page)
{
    z::GUIButton* button = AddButton(row, name, page);
    button->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::DEFAULT, 1.0f, 1.0f});
    button->SetWidth(80.0f);
    button->label->SetText("Connect");
    return button;
}

// OnButton reads these properties back through TextProperty and IntProperty when a "connect"
// button is released.
void SetAddress(z::GUIButton* button, const Poco::Net::SocketAddress& address)
{
    button->properties["host"] = z::ZeroConfHostText(address.host());
    button->properties["port"] = static_cast<int>(address.port());
}

// Yields an empty string when the key is missing or its value cannot be converted. OnButton passes
// such an empty host on to SetClientAddress unchecked.
std::string TextProperty(const z::GUIView* view, const std::string& key)
{
    const auto it = view->properties.find(key);
    if (it == view->properties.end())
        return {};
    try
    {
        return it->second.convert<std::string>();
    }
    catch (const Poco::Exception&)
    {
        return {};
    }
}

// Yields 0 on a missing or unconvertible value, and that port also reaches SetClientAddress
// without a range check.
int IntProperty(const z::GUIView* view, const std::string& key)
{
    const auto it = view->properties.find(key);
    if (it == view->properties.end())
        return 0;
    try
    {
        return it->second.convert<int>();
    }
    catch (const Poco::Exception&)
    {
        return 0;
    }
}

void NewCurrentDocument()
{
    BVEditorShell::Get().NewDocument();
}

} // namespace

// Adds the help note, the manual section and the server section in that order. The browser is
// created here but only starts searching once SetBrowsing(true) is called.
BVEditorNetworkClientView::BVEditorNetworkClientView()
{
    BVDialogLook::BuildConnectionsPage(this);

    auto* note = new BVInfoTextView("help.editor.network.client.general",
                                    "The editor network feature allows to broadcast an editing session from one "
                                    "server to multiple clients.\nSelect a discovered server below or manually "
                                    "enter a server host address to connect.");
    AddView(note);
    note->release();

    auto* manual = new z::GUISection();
    manual->title->SetText("Manual Connect");
    AddView(manual);
    manual->release();
    z::GUIView* row = AddRow(manual->content, 30.0f, false);
    row->backgroundColor = BVDialogLook::kTransparent;
    hostField = new z::GUITextField();
    hostField->SetFlag(z::GUIViewFlag::ROUNDED, true);
    hostField->SetTextAlignment({3, 2});
    hostField->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    hostField->placeholder = "Host";
    row->AddView(hostField);
    hostField->release();
    portField = new z::GUITextField();
    portField->SetFlag(z::GUIViewFlag::ROUNDED, true);
    portField->SetTextAlignment({2, 2});
    portField->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::DEFAULT, 1.0f, 1.0f});
    portField->SetWidth(50.0f);
    portField->placeholder = "Port";
    // Pre-filled with the client's own default port, so a user who only types a host can connect
    // at once.
    portField->SetText("6666");
    row->AddView(portField);
    portField->release();
    AddConnectButton(row, "manual", this);
    // Keeps the row's right edge in line with the list's expand buttons.
    auto* spacer = new z::GUIView();
    spacer->backgroundColor = BVDialogLook::kTransparent;
    spacer->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::DEFAULT, 1.0f, 1.0f});
    spacer->SetWidth(23.0f);
    row->AddView(spacer);
    spacer->release();

    section = new z::GUISection();
    section->title->SetText("Available Servers");
    auto* busy = new z::GUIStandardIcon(z::GUIStandardIcon::SPINNER);
    busy->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    busy->SetSize(15.0f, 15.0f);
    section->header->InsertViewAtFront(busy);
    busy->release();
    // The list stays hidden until RebuildServerList finds at least one service with an address.
    section->content->SetVisible(false);
    AddView(section);
    section->release();

    browser = std::make_unique<z::ZeroConfBrowser>("_bveditor._tcp");
    // One handler is shared by the found, updated and removed events, so any change rebuilds the
    // full list.
    const EditorNetworkClientViewServiceHandler handler(this, &BVEditorNetworkClientView::OnServicesChanged);
    browser->foundEvent.AddHandler(handler);
    browser->updatedEvent.AddHandler(handler);
    browser->removedEvent.AddHandler(handler);
}

// Stops the browser and unhooks its events before destroying it, so no service event can reach a
// page being torn down.
BVEditorNetworkClientView::~BVEditorNetworkClientView()
{
    browser->Stop();
    const EditorNetworkClientViewServiceHandler handler(this, &BVEditorNetworkClientView::OnServicesChanged);
    browser->foundEvent.RemoveHandler(handler);
    browser->updatedEvent.RemoveHandler(handler);
    browser->removedEvent.RemoveHandler(handler);
    browser.reset();
    // The dialog exists only if a connect was tried while serving, and its handler is removed
    // then.
    if (confirmDialog)
        confirmDialog->buttonEvent.RemoveHandler(z::EventHandler<BVEditorNetworkClientView, z::GUIDialogButton::Type>(
            this, &BVEditorNetworkClientView::OnConfirmDialogButton));
}

// Hides the list on both start and stop. It reappears with the next service event's rebuild.
void BVEditorNetworkClientView::SetBrowsing(bool on)
{
    section->content->SetVisible(false);
    if (on)
        browser->Start();
    else
        browser->Stop();
}

// Rebuilds from scratch. With three services and one expanded with two addresses, the list gets
// three name rows, two address rows and two separators, since no separator follows the last
// service.
void BVEditorNetworkClientView::RebuildServerList()
{
    z::GUIView* list = section->content;
    list->SetVisible(false);
    list->RemoveAllViews();
    std::vector<z::ZeroConfServiceInfo> services = browser->GetServices();
    // A listed service always has an address to connect to.
    std::erase_if(services, [](const z::ZeroConfServiceInfo& service) { return service.addresses.empty(); });
    // Trimming after the filter means services without an address never take one of the
    // kMaxServices places.
    if (services.size() > kMaxServices)
        services.resize(kMaxServices);
    for (std::size_t i = 0; i < services.size(); ++i)
    {
        const z::ZeroConfServiceInfo& service = services[i];
        // Expansion is matched by name, so a server that disappears and returns keeps its expanded
        // state.
        const bool expanded = service.name == expandedServer;
        z::GUIView* row = AddRow(list, 30.0f, true);
        auto* name = new z::GUILabel(BVDialogLook::PrintableName(service.name));
        name->backgroundColor = BVDialogLook::kTransparent;
        name->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
        row->AddView(name);
        name->release();
        // A collapsed service connects to its first address only. Expanding it offers one connect
        // button per address.
        if (!expanded)
            SetAddress(AddConnectButton(row, "connect", this), service.addresses.front());
        z::GUIButton* expand = AddButton(row, "expand", this);
        expand->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
        expand->SetSize(23.0f, 23.0f);
        expand->properties["name"] = service.name;
        expand->label->SetVisible(false);
        auto* chevron =
            new z::GUIStandardIcon(expanded ? z::GUIStandardIcon::CHEVRON_UP : z::GUIStandardIcon::CHEVRON_DOWN);
        chevron->name = "icon";
        chevron->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
        chevron->SetSize(8.0f, 8.0f);
        expand->AddView(chevron);
        chevron->release();
        if (expanded)
            for (const Poco::Net::SocketAddress& address : service.addresses)
            {
                z::GUIView* addressRow = AddRow(list, 30.0f, true);
                auto* text = new z::GUILabel(z::ZeroConfAddressText(address));
                text->backgroundColor = BVDialogLook::kTransparent;
                text->foregroundColor = BVDialogLook::kSecondaryText;
                text->textAlignment = {3, 2};
                text->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
                addressRow->AddView(text);
                text->release();
                SetAddress(AddConnectButton(addressRow, "connect", this), address);
            }
        if (i + 1 < services.size())
        {
            auto* separator = new z::GUIView();
            separator->name = "separator";
            separator->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1.0f, 1.0f});
            separator->SetHeight(1.0f);
            separator->backgroundColor = z::ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f);
            list->AddView(separator);
            separator->release();
        }
    }
    // The list is shown only when at least one service survives filtering.
    list->SetVisible(!services.empty());
}

// Example: host "[::1]" with port "6,666" gives host "::1" and port 6666, because ',' is accepted
// as a thousands separator. "[]" leaves an empty host and fails. The host output is written even
// when false is returned; the port output is written only on success.
bool BVEditorNetworkClientView::ParseManualAddress(const std::string& hostText, const std::string& portText,
                                                   std::string& host, int& port)
{
    host = hostText;
    // An IPv6 literal may be typed as in a URL; the client brackets it itself.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (host.empty())
        return false;
    int value = 0;
    if (!Poco::NumberParser::tryParse(portText, value, ','))
        return false;
    // A port outside TCP's range would only fail later, out of the user's sight.
    if (value < 1 || value > 65535)
        return false;
    port = value;
    return true;
}

bool BVEditorNetworkClientView::OnButton(const void* sender, const bool& pressed)
{
    // Buttons act on release. The press itself is accepted and ignored.
    if (pressed)
        return true;
    const auto* button = static_cast<const z::GUIView*>(sender);
    std::string host;
    int port = 0;
    if (button->name == "expand")
    {
        const std::string serviceName = TextProperty(button, "name");
        // Clicking the expanded server's button again collapses it, and clicking another server
        // moves the expansion to that server.
        expandedServer = serviceName == expandedServer ? std::string() : serviceName;
        RebuildServerList();
        return true;
    }
    if (button->name == "connect")
    {
        host = TextProperty(button, "host");
        port = IntProperty(button, "port");
    }
    else if (button->name == "manual")
    {
        // Bad manual input returns false before anything in the network is touched.
        if (!ParseManualAddress(hostField->GetText(), portField->GetText(), host, port))
            return false;
    }
    else
        return true;

    BVEditorNetwork& network = BVEditorShell::Get().GetEditorNetwork();
    // The address is stored before the mode check, so a declined confirmation still leaves this
    // address set for the next connect.
    network.SetClientAddress(host, port);
    if (network.GetMode() == BVEditorNetworkState::SERVER)
    {
        // The alert is built and hooked once, then reused on later attempts while serving.
        if (!confirmDialog)
        {
            confirmDialog = new z::GUIDialogAlert();
            confirmDialog->otherButton->SetVisible(false);
            confirmDialog->textArea->SetText("This action will stop the editor network server.\nDo you want to "
                                             "continue and connect to another editor server?");
            confirmDialog->buttonEvent.AddHandler(z::EventHandler<BVEditorNetworkClientView, z::GUIDialogButton::Type>(
                this, &BVEditorNetworkClientView::OnConfirmDialogButton));
        }
        if (z::GUI* gui = BVDialogLook::GetRootGUI(this))
        {
            gui->ShowModal(confirmDialog.get(), false, true);
            gui->CloseModal();
        }
        return true;
    }
    Connect();
    return true;
}

// Replaces the document before switching the network to client mode, and only then calls
// ToggleEditor.
void BVEditorNetworkClientView::Connect()
{
    NewCurrentDocument();
    BVEditorShell::Get().GetEditorNetwork().SetMode(BVEditorNetworkState::CLIENT);
    BVEditorShell::Get().ToggleEditor();
}

bool BVEditorNetworkClientView::OnServicesChanged(const void*, const z::ZeroConfServiceInfo&)
{
    RebuildServerList();
    return true;
}

// OK connects to the address OnButton already stored. Any other button queues a dialog
// notification instead.
bool BVEditorNetworkClientView::OnConfirmDialogButton(const void*, const z::GUIDialogButton::Type& button)
{
    // Stopping the server is left to the client-mode switch inside Connect.
    if (button == z::GUIDialogButton::OK)
        Connect();
    else
        BVEditorShell::Get().GetNotificationQueue().Enqueue(new BVEditorNetworkDialogNotification());
    return true;
}
