#pragma once
#include "BVBridgeConnection.h"
#include "BVServiceList.h"
#include "BVServiceSubmenus.h"

#include "z_Event.h"
#include "z_GUIView.h"
#include "z_ZeroConf.h"

#include <vector>

class BVBridgeConnectionView;

namespace z
{
class GUIMenu;
}

// The "BRIDGE" page of the connections dialog: a note, five bridge rows, and the bridge services
// found on the network (IPv4 addresses only) offered by each row's "Browse" button as its host.
// Browses only between StartBrowsing and StopBrowsing. Built once with the dialog; main thread
// only (the browser's events arrive through the application's event queue).
class BVConnectionsBridgeView : public z::GUIView
{
public:
    BVConnectionsBridgeView();
    ~BVConnectionsBridgeView() override;

    void SetConnections(const std::vector<BVBridgeConnection>& connections);
    std::vector<BVBridgeConnection> GetConnections() const;
    void StartBrowsing();
    void StopBrowsing();

    bool OnServicesChanged(const void* sender, const z::ZeroConfServiceInfo& info);
    bool OnBrowse(const void* sender, const bool& pressed);
    bool OnServiceChosen(const void* sender, const z::VoidEventArg& arg);

    BVBridgeConnectionView* GetRow(std::size_t index) const { return index < rows.size() ? rows[index] : nullptr; }
    z::GUIMenu* GetServiceMenu() const { return serviceMenu; }
    z::ZeroConfBrowser& GetBrowser() { return services.GetBrowser(); }
    std::size_t GetSubmenuCount() const { return submenus.GetCount(); }

private:
    z::GUIMenu* NewSubmenu();

    BVServiceList services;
    // They outlive the service menu, which points at them.
    BVServiceSubmenus submenus;
    // One reference, kept for the page's life.
    z::GUIMenu* serviceMenu = nullptr;
    std::vector<BVBridgeConnectionView*> rows;
    unsigned long currentRow = 0;
};
