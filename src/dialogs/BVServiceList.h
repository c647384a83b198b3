#pragma once
#include "z_Event.h"
#include "z_ZeroConf.h"

#include <memory>
#include <string>
#include <vector>

// One browsed service type of a dialog page: the browser, one handler of the page on its found,
// updated and removed events (the browser is the sender), and a copy of what it found that is
// safe to show. A member of its page; main thread only (the browser's events arrive through the
// application's event queue).
class BVServiceList
{
public:
    // Services beyond this many are left out: any host on the network may announce.
    static constexpr std::size_t kMaxServices = 64;

    // The handler is cloned and removed again by the destructor.
    BVServiceList(const std::string& type, const z::AbstractEventHandler<z::ZeroConfServiceInfo>& handler);
    ~BVServiceList();
    BVServiceList(const BVServiceList&) = delete;
    BVServiceList& operator=(const BVServiceList&) = delete;

    // ---- Browsing ----

    void Start();
    // Also forgets the services found.
    void Stop();
    bool IsRunning() const { return browser.IsRunning(); }

    // ---- Reading ----

    // The first kMaxServices services in order of discovery, as the network names them: shown,
    // a name needs BVDialogLook::PrintableName (an ESC would start colour markup).
    std::vector<z::ZeroConfServiceInfo> GetServices() const;
    bool IsSender(const void* sender) const { return sender == &browser; }
    z::ZeroConfBrowser& GetBrowser() { return browser; }

private:
    z::ZeroConfBrowser browser;
    std::unique_ptr<z::AbstractEventHandler<z::ZeroConfServiceInfo>> handler;
};
