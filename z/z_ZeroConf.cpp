/*
 * Browses and advertises network services through a zero-configuration back end, and keeps one
 * merged view of each service however many origins report it. The back end reports announcements,
 * resolutions and removals per origin. The browser keeps one Announcement per service and origin,
 * and one entry per service whose addresses are gathered over all of that service's origins.
 * Found, updated and removed events are raised under the browser's lock, and a removal stays in
 * removedServices until its done event comes back. The advertiser adds this app's instance ID to
 * its TXT record, and the browser leaves out any service that carries the same ID.
 */
#include "z_ZeroConf.h"

#include "z_App.h"
#include "z_Log.h"
#include "z_ZeroConf_AVAHI.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>

#include <algorithm>

#include <net/if.h>

namespace z
{
namespace
{

// TXT key for the app instance ID: the advertiser sets it, and the browser uses it to leave out
// this app's own services.
const std::string kInstanceKey = "IID";

const std::string& InstanceID()
{
    App* app = App::GetInstance();
    // Throws rather than answering without an application.
    if (app == nullptr)
        throw Poco::NullPointerException("No application: its instance id is needed");
    return app->GetInstanceID();
}

// Type, name and domain only: what names the service.
ZeroConfServiceInfo IdentityOf(const ZeroConfServiceInfo& info)
{
    // Addresses and TXT stay empty, so stored announcements and removals carry only what
    // IsSameService compares.
    ZeroConfServiceInfo identity;
    identity.type = info.type;
    identity.name = info.name;
    identity.domain = info.domain;
    return identity;
}

template <class Arg>
void DeliverOnAppQueue(Event<Arg>& event)
{
    event.SetQueue(RequireAppEventQueue());
}

}

bool ZeroConfServiceInfo::IsSameService(const ZeroConfServiceInfo& other) const
{
    return type == other.type && name == other.name && domain == other.domain;
}

std::string ZeroConfHostText(const Poco::Net::IPAddress& host)
{
    // IPv4 and unscoped IPv6 addresses use Poco's text unchanged.
    if (host.family() != Poco::Net::IPAddress::IPv6 || host.scope() == 0)
        return host.toString();
    // Poco writes the interface's name in lower case, which names no interface when the real
    // name has capitals; its text of the bare address is safe.
    const std::string bare = Poco::Net::IPAddress(host.addr(), host.length()).toString();
    char interfaceName[IF_NAMESIZE] = {};
    // Example: fe80::1 with scope 3 on an interface named Eth0 reads fe80::1%Eth0, or fe80::1%3
    // when index 3 names no interface.
    if (if_indextoname(host.scope(), interfaceName) == nullptr)
        return bare + "%" + std::to_string(host.scope());
    return bare + "%" + interfaceName;
}

std::string ZeroConfAddressText(const Poco::Net::SocketAddress& address)
{
    const std::string host = ZeroConfHostText(address.host());
    const std::string port = std::to_string(address.port());
    return address.family() == Poco::Net::SocketAddress::IPv6 ? "[" + host + "]:" + port : host + ":" + port;
}

// --- Browser ---

ZeroConfBrowser::ZeroConfBrowser(const std::string& type)
    : type(type), running(false), logger(GetLogger("z.ZeroConfBrowser(" + type + ")"))
{
    DeliverOnAppQueue(foundEvent);
    DeliverOnAppQueue(updatedEvent);
    DeliverOnAppQueue(removedEvent);
    DeliverOnAppQueue(removalDoneEvent);
    // The removal-done event comes back to this browser, which drops the removal it recorded. The
    // back end is made last, after every event has its queue and handler.
    removalDoneEvent.AddHandler(
        EventHandler<ZeroConfBrowser, ZeroConfServiceInfo>(this, &ZeroConfBrowser::OnRemovalDone));
    backEnd = std::make_unique<PdrZeroConfBrowser>(*this);
}

ZeroConfBrowser::~ZeroConfBrowser()
{
    // Stops first, so the back end has finished before it is destroyed.
    Stop();
    backEnd.reset();
}

void ZeroConfBrowser::Start()
{
    // running is checked and set before the lock is taken, so a second Start returns at once. It
    // is already true while the back end starts, so reports arriving during Start are accepted
    // once the lock is free.
    if (running.load())
        return;
    LogDebug(logger, "Start...");
    running.store(true);
    Poco::Mutex::ScopedLock scoped(lock);
    backEnd->Start();
    LogDebug(logger, "Start... DONE!");
}

void ZeroConfBrowser::Stop()
{
    if (!running.load())
        return;
    LogDebug(logger, "Stop...");
    // Cleared first, so reports still coming from the back end while it stops return without
    // touching the lists.
    running.store(false);
    // Outside the lock: the polling thread's callbacks take it.
    backEnd->Stop();
    Poco::Mutex::ScopedLock scoped(lock);
    // A later Start begins from empty lists and reports every service as found again.
    services.clear();
    announcements.clear();
    removedServices.clear();
    LogDebug(logger, "Stop... DONE!");
}

std::vector<ZeroConfServiceInfo> ZeroConfBrowser::GetServices() const
{
    Poco::Mutex::ScopedLock scoped(lock);
    return services;
}

void ZeroConfBrowser::OnServiceAnnounced(const ZeroConfServiceInfo& service, const ZeroConfOrigin& origin)
{
    if (!running.load())
        return;
    Poco::Mutex::ScopedLock scoped(lock);
    if (FindAnnouncement(service, origin) != announcements.end())
        return;
    // Each origin's announcement is kept once, and it holds no addresses until resolved.
    announcements.push_back({IdentityOf(service), origin, {}, false});
}

void ZeroConfBrowser::OnServiceResolved(const ZeroConfServiceInfo& info, const ZeroConfOrigin& origin)
{
    if (!running.load())
        return;
    Poco::Mutex::ScopedLock scoped(lock);
    auto heard = FindAnnouncement(info, origin);
    if (heard == announcements.end())
        heard = announcements.insert(announcements.end(), {IdentityOf(info), origin, {}, false});
    // Example: resolved on origin A, then B, then A again. A moves to the end once and B goes
    // after it; the later A resolution changes nothing, so A's addresses are gathered first.
    if (!heard->resolved)
    {
        // Addresses are listed in the order they were first resolved, so that the first one stays
        // first while others arrive.
        heard->resolved = true;
        std::rotate(heard, heard + 1, announcements.end());
        // rotate shifts everything after it one place left, so the moved entry is now the last.
        heard = announcements.end() - 1;
    }
    heard->addresses = info.addresses;
    auto known = std::find_if(services.begin(), services.end(),
                              [&info](const ZeroConfServiceInfo& entry) { return entry.IsSameService(info); });
    // A known service is updated and notified on every resolution, even when nothing changed.
    if (known != services.end())
    {
        known->addresses = GatherAddresses(info);
        known->txt = info.txt;
        updatedEvent.Notify(this, *known);
        return;
    }
    auto iid = info.txt.find(kInstanceKey);
    // Checked only for new services and after the announcement is recorded; a service carrying
    // this app's ID is kept out of services.
    if (iid != info.txt.end() && iid->second == InstanceID())
    {
        LogDebug(logger, "Skipping ZeroConfServiceInfo with own app instance ID!");
        return;
    }
    ZeroConfServiceInfo entry = info;
    entry.addresses = GatherAddresses(info);
    services.push_back(entry);
    foundEvent.Notify(this, entry);
}

void ZeroConfBrowser::OnServiceRemoved(const ZeroConfServiceInfo& info, const ZeroConfOrigin& origin)
{
    if (!running.load())
        return;
    Poco::Mutex::ScopedLock scoped(lock);
    // Only this origin's announcement goes; the service stays while another origin still announces
    // it.
    auto heard = FindAnnouncement(info, origin);
    if (heard != announcements.end())
        announcements.erase(heard);
    auto known = std::find_if(services.begin(), services.end(),
                              [&info](const ZeroConfServiceInfo& entry) { return entry.IsSameService(info); });
    if (known == services.end())
        return;
    if (IsAnnounced(info))
    {
        // Still heard elsewhere: only this interface's addresses go.
        std::vector<Poco::Net::SocketAddress> gathered = GatherAddresses(info);
        // No update event when the remaining origins give the same addresses.
        if (gathered == known->addresses)
            return;
        known->addresses = std::move(gathered);
        updatedEvent.Notify(this, *known);
        return;
    }
    // removed is raised before removal-done, and removedServices holds the removal until the done
    // handler drops it.
    services.erase(known);
    const ZeroConfServiceInfo removal = IdentityOf(info);
    removedServices.push_back(removal);
    removedEvent.Notify(this, removal);
    removalDoneEvent.Notify(this, removal);
}

std::vector<ZeroConfBrowser::Announcement>::iterator ZeroConfBrowser::FindAnnouncement(
    const ZeroConfServiceInfo& service, const ZeroConfOrigin& origin)
{
    return std::find_if(announcements.begin(), announcements.end(), [&](const Announcement& heard) {
        return heard.origin == origin && heard.service.IsSameService(service);
    });
}

bool ZeroConfBrowser::IsAnnounced(const ZeroConfServiceInfo& service) const
{
    return std::any_of(announcements.begin(), announcements.end(),
                       [&](const Announcement& heard) { return heard.service.IsSameService(service); });
}

std::vector<Poco::Net::SocketAddress> ZeroConfBrowser::GatherAddresses(const ZeroConfServiceInfo& service) const
{
    // An address resolved on several interfaces (IPv4 over both protocols, say) is listed once.
    std::vector<Poco::Net::SocketAddress> gathered;
    // Origins are walked in the order of the announcements, which OnServiceResolved keeps as the
    // order of first resolution.
    for (const Announcement& heard : announcements)
    {
        if (!heard.service.IsSameService(service))
            continue;
        for (const Poco::Net::SocketAddress& address : heard.addresses)
            if (std::find(gathered.begin(), gathered.end(), address) == gathered.end())
                gathered.push_back(address);
    }
    return gathered;
}

bool ZeroConfBrowser::OnRemovalDone(const void* /*sender*/, const ZeroConfServiceInfo& info)
{
    // Drops one matching removal; a removal already gone, as after Stop cleared the list, is
    // ignored.
    Poco::Mutex::ScopedLock scoped(lock);
    auto done = std::find_if(removedServices.begin(), removedServices.end(),
                             [&info](const ZeroConfServiceInfo& entry) { return entry.IsSameService(info); });
    if (done != removedServices.end())
        removedServices.erase(done);
    return true;
}

// --- Advertiser ---

ZeroConfAdvertiser::ZeroConfAdvertiser(const std::string& type, int port, const std::string& name,
                                       const std::string& domain,
                                       const std::unordered_map<std::string, std::string>& txt)
    : type(type),
      port(port),
      name(name),
      domain(domain),
      logger(GetLogger("z.ZeroConfAdvertiser(" + type + ":" + std::to_string(port) + ")")),
      txt(txt)
{
    // emplace does not replace an existing key, so an IID already in the given TXT record stays as
    // given.
    this->txt.emplace(kInstanceKey, InstanceID());
    backEnd = std::make_unique<PdrZeroConfAdvertiser>(*this);
}

ZeroConfAdvertiser::~ZeroConfAdvertiser()
{
    Stop();
    backEnd.reset();
}

// There is no running flag here, so each call goes to the back end.
void ZeroConfAdvertiser::Start()
{
    LogDebug(logger, "Start...");
    backEnd->Start();
    LogDebug(logger, "Start... DONE!");
}

// Also called from the destructor, so it reaches the back end again even after an explicit Stop.
void ZeroConfAdvertiser::Stop()
{
    LogDebug(logger, "Stop...");
    backEnd->Stop();
    LogDebug(logger, "Stop... DONE!");
}

}
