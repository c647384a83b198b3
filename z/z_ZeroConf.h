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
    // After a resolution exactly one entry; empty in a removal record.
    std::vector<Poco::Net::SocketAddress> addresses;
    std::unordered_map<std::string, std::string> txt;
};

// Browses one service type on the local network. Start, Stop, the destructor and reads of the
// service list run on the main thread; the back end's polling thread reports services, and the
// events carry them to the main thread through the application's event queue. Services that
// carry this process's instance ID are left out.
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
    void OnServiceResolved(const ZeroConfServiceInfo& info);
    void OnServiceRemoved(const ZeroConfServiceInfo& info);

    Event<ZeroConfServiceInfo> foundEvent;
    Event<ZeroConfServiceInfo> updatedEvent;
    Event<ZeroConfServiceInfo> removedEvent;

private:
    bool OnRemovalDone(const void* sender, const ZeroConfServiceInfo& info);

    std::string type;
    std::vector<ZeroConfServiceInfo> services;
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
