#pragma once
#include "z_Event.h"

#include <Poco/Mutex.h>
#include <Poco/Net/SocketAddress.h>

#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Poco
{
class Logger;
}

namespace z
{

class PdrZeroConfBrowser;
class PdrZeroConfAdvertiser;

// One discovered network service, copied into lists and events. Two records name the same
// service when type, name and domain are equal.
struct ZeroConfServiceInfo
{
    bool IsSameService(const ZeroConfServiceInfo& other) const;

    std::string type;
    std::string name;
    std::string domain;
    // From the back end: the one address of a resolution, a link-local one scoped to the
    // interface it was resolved on. In the browser's list: every address resolved on the
    // interfaces that still announce the service, without repeats, in the order they were first
    // resolved. Empty in a removal record.
    std::vector<Poco::Net::SocketAddress> addresses;
    std::unordered_map<std::string, std::string> txt;
};

// The text of a discovered host that reads back to the same destination: a link-local IPv6
// address keeps the interface it was found on, by the name the system gives it ("fe80::1%eth0"),
// or by number when no interface has that number any more.
std::string ZeroConfHostText(const Poco::Net::IPAddress& host);
// The host's text and the port, an IPv6 host in brackets ("[fe80::1%eth0]:7777").
std::string ZeroConfAddressText(const Poco::Net::SocketAddress& address);

// Where one announcement of a service was heard: a network interface and the protocol it came
// over, as the library numbers them; -1 for either means unspecified. The library announces
// and withdraws a service once per interface and protocol.
struct ZeroConfOrigin
{
    int interfaceIndex = -1;
    int protocol = -1;

    bool operator==(const ZeroConfOrigin& other) const = default;
};

// Browses one service type on the local network. Start, Stop, the destructor and reads of the
// service list run on the main thread; the back end's polling thread reports services, and the
// events carry them to the main thread through the application's event queue. Services that
// carry this process's instance ID are left out. A service stays listed while any interface or
// protocol still announces it; its addresses are those of all its announcements.
class ZeroConfBrowser
{
public:
    explicit ZeroConfBrowser(const std::string& type);
    ~ZeroConfBrowser();
    ZeroConfBrowser(const ZeroConfBrowser&) = delete;
    ZeroConfBrowser& operator=(const ZeroConfBrowser&) = delete;

    // --- Browsing ---
    void Start();
    // Stops browsing and forgets every service; events already queued are still delivered.
    void Stop();
    bool IsRunning() const { return running.load(); }
    const std::string& GetType() const { return type; }

    // A copy of the services found and not removed, in order of discovery.
    std::vector<ZeroConfServiceInfo> GetServices() const;

    // --- Reports from the back end (polling thread only) ---
    // The library announces the service (type, name, domain) on one interface and protocol.
    void OnServiceAnnounced(const ZeroConfServiceInfo& service, const ZeroConfOrigin& origin);
    // A resolution of the announcement at origin (which it implies); its addresses replace that
    // announcement's earlier ones. The first resolution of a service lists it (found), later ones
    // update it.
    void OnServiceResolved(const ZeroConfServiceInfo& info, const ZeroConfOrigin& origin = {});
    // The announcement at origin is withdrawn: its addresses leave the entry (updated), and the
    // last one withdrawn removes the service (removed).
    void OnServiceRemoved(const ZeroConfServiceInfo& info, const ZeroConfOrigin& origin = {});

    Event<ZeroConfServiceInfo> foundEvent;
    Event<ZeroConfServiceInfo> updatedEvent;
    Event<ZeroConfServiceInfo> removedEvent;

private:
    // One announcement heard and not withdrawn, with the addresses its latest resolution gave.
    struct Announcement
    {
        ZeroConfServiceInfo service;
        ZeroConfOrigin origin;
        std::vector<Poco::Net::SocketAddress> addresses;
        bool resolved = false;
    };

    bool OnRemovalDone(const void* sender, const ZeroConfServiceInfo& info);
    // Under the lock.
    std::vector<Announcement>::iterator FindAnnouncement(const ZeroConfServiceInfo& service,
                                                         const ZeroConfOrigin& origin);
    bool IsAnnounced(const ZeroConfServiceInfo& service) const;
    std::vector<Poco::Net::SocketAddress> GatherAddresses(const ZeroConfServiceInfo& service) const;

    std::string type;
    std::vector<ZeroConfServiceInfo> services;
    // Every service announced, listed or not (own services and those not yet resolved too);
    // the resolved ones in the order of their first resolution.
    std::vector<Announcement> announcements;
    std::atomic<bool> running;
    mutable Poco::Mutex lock;
    Poco::Logger& logger;
    // Removal records not yet delivered on the main thread.
    std::vector<ZeroConfServiceInfo> removedServices;
    Event<ZeroConfServiceInfo> removalDoneEvent;
    std::unique_ptr<PdrZeroConfBrowser> backEnd;
};

// Publishes one service (type, port, name, domain, TXT pairs) on the local network; the TXT
// pair "IID" carries this process's instance ID unless the caller set one. Main thread only.
// An empty name means the machine's node name, an empty domain the default domain.
class ZeroConfAdvertiser
{
public:
    ZeroConfAdvertiser(const std::string& type, int port, const std::string& name, const std::string& domain,
                       const std::unordered_map<std::string, std::string>& txt);
    ~ZeroConfAdvertiser();
    ZeroConfAdvertiser(const ZeroConfAdvertiser&) = delete;
    ZeroConfAdvertiser& operator=(const ZeroConfAdvertiser&) = delete;

    // --- Publishing ---
    void Start();
    void Stop();

    // --- Reading ---
    const std::string& GetType() const { return type; }
    int GetPort() const { return port; }
    const std::string& GetName() const { return name; }
    const std::string& GetDomain() const { return domain; }
    const std::unordered_map<std::string, std::string>& GetTXT() const { return txt; }

private:
    std::string type;
    int port;
    std::string name;
    std::string domain;
    Poco::Logger& logger;
    std::unordered_map<std::string, std::string> txt;
    std::unique_ptr<PdrZeroConfAdvertiser> backEnd;
};

}
