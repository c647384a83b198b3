#pragma once
#include "z_Event.h"
#include "z_GUIDialog.h"
#include "z_GUIView.h"
#include "z_ZeroConf.h"

#include <Poco/AutoPtr.h>

#include <memory>
#include <string>

namespace z
{
class GUIDialogAlert;
class GUISection;
class GUITextField;
}

// The "Client" page of the editor network dialog: the editor servers found on the local network,
// each with a Connect button (or one per address when expanded), and a row for a typed host and
// port. Connecting makes a new document current, switches the network to CLIENT and enters play
// mode; while serving it asks first. Owned by the dialog's tab panel; main thread only.
class BVEditorNetworkClientView : public z::GUIView
{
public:
    // The list never shows more services than this.
    static constexpr std::size_t kMaxServices = 64;

    BVEditorNetworkClientView();
    ~BVEditorNetworkClientView() override;

    // ---- Browsing ----

    // Hides the list, then starts or stops browsing; the list comes back with the next service.
    void SetBrowsing(bool on);
    void RebuildServerList();

    // ---- The manual row ----

    // The host as the client takes it (brackets of an IPv6 literal dropped) and the port of the
    // typed texts; false for an empty host, a port that does not parse (',' groups thousands)
    // or one outside 1..65535.
    static bool ParseManualAddress(const std::string& hostText, const std::string& portText, std::string& host,
                                   int& port);

    // ---- Handlers ----

    bool OnButton(const void* sender, const bool& pressed);
    bool OnServicesChanged(const void* sender, const z::ZeroConfServiceInfo& info);
    bool OnConfirmDialogButton(const void* sender, const z::GUIDialogButton::Type& button);

    // ---- Parts (non-owning, except the browser and the dialog) ----

    z::GUITextField* GetHostField() const { return hostField; }
    z::GUITextField* GetPortField() const { return portField; }
    z::GUISection* GetServerSection() const { return section; }
    z::ZeroConfBrowser& GetBrowser() { return *browser; }
    const std::string& GetExpandedServer() const { return expandedServer; }
    z::GUIDialogAlert* GetConfirmDialog() { return confirmDialog.get(); }

private:
    void Connect();

    z::GUITextField* hostField = nullptr;
    z::GUITextField* portField = nullptr;
    z::GUISection* section = nullptr;
    std::unique_ptr<z::ZeroConfBrowser> browser;
    // Survives closing and reopening the dialog.
    std::string expandedServer;
    Poco::AutoPtr<z::GUIDialogAlert> confirmDialog;
};
