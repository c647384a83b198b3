#pragma once
#include "BVOSCConnection.h"
#include "BVServiceList.h"
#include "BVServiceSubmenus.h"

#include "z_Event.h"
#include "z_GUIView.h"
#include "z_ZeroConf.h"

#include <memory>
#include <vector>

class BVOSCConnectionView;

namespace z
{
class GUIMenu;
}

// The "OSC" page of the connections dialog: five connection rows, and the OSC services found on
// the network (UDP and TCP browsed separately) offered by each row's "Browse" button to fill its
// host and send port. Browses only between StartBrowsing and StopBrowsing. Built once with the
// dialog; main thread only (the browsers' events arrive through the application's event queue).
class BVConnectionsOSCView : public z::GUIView
{
public:
    BVConnectionsOSCView();
    ~BVConnectionsOSCView() override;

    // ---- Page contract ----

    void SetConnections(const std::vector<BVOSCConnection>& connections);
    std::vector<BVOSCConnection> GetConnections() const;
    void StartBrowsing();
    void StopBrowsing();

    // ---- Handlers ----

    bool OnBrowse(const void* sender, const bool& pressed);
    bool OnServiceChosen(const void* sender, const z::VoidEventArg& arg);
    bool OnServicesChanged(const void* sender, const z::ZeroConfServiceInfo& info);

    // ---- Parts (for the dialog's owner and tests) ----

    BVOSCConnectionView* GetRow(std::size_t index) const { return index < rows.size() ? rows[index] : nullptr; }
    z::GUIMenu* GetUDPMenu() const { return udpMenu; }
    z::GUIMenu* GetTCPMenu() const { return tcpMenu; }
    z::ZeroConfBrowser& GetUDPBrowser() { return udpServices.GetBrowser(); }
    z::ZeroConfBrowser& GetTCPBrowser() { return tcpServices.GetBrowser(); }
    std::size_t GetSubmenuCount(bool udp) const { return udp ? udpSubmenus.GetCount() : tcpSubmenus.GetCount(); }
    unsigned long GetBrowseRow() const { return browseRow; }

private:
    z::GUIMenu* NewSubmenu();
    void RebuildMenu(const BVServiceList& services, z::GUIMenu* menu, BVServiceSubmenus& submenus);

    BVServiceList udpServices;
    BVServiceList tcpServices;
    // They outlive the menus, which point at them.
    BVServiceSubmenus udpSubmenus;
    BVServiceSubmenus tcpSubmenus;
    // One reference each.
    z::GUIMenu* udpMenu = nullptr;
    z::GUIMenu* tcpMenu = nullptr;
    std::vector<BVOSCConnectionView*> rows;
    unsigned long browseRow = 0;
};
