#include "z_ZeroConf.h"

#include "z_App.h"
#include "z_Log.h"
#include "z_ZeroConf_AVAHI.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>

#include <algorithm>

namespace z
{
namespace
{

const std::string kInstanceKey = "IID";

const std::string& InstanceID()
{
    App* app = App::GetInstance();
    if (app == nullptr)
        throw Poco::NullPointerException("No application: its instance id is needed");
    return app->GetInstanceID();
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

// --- Browser ---

ZeroConfBrowser::ZeroConfBrowser(const std::string& type)
    : type(type), running(false), logger(GetLogger("z.ZeroConfBrowser(" + type + ")"))
{
    DeliverOnAppQueue(foundEvent);
    DeliverOnAppQueue(updatedEvent);
    DeliverOnAppQueue(removedEvent);
    DeliverOnAppQueue(removalDoneEvent);
    removalDoneEvent.AddHandler(
        EventHandler<ZeroConfBrowser, ZeroConfServiceInfo>(this, &ZeroConfBrowser::OnRemovalDone));
    backEnd = std::make_unique<PdrZeroConfBrowser>(*this);
}

ZeroConfBrowser::~ZeroConfBrowser()
{
    Stop();
    backEnd.reset();
}

void ZeroConfBrowser::Start()
{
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
    running.store(false);
    // Outside the lock: the polling thread's callbacks take it.
    backEnd->Stop();
    Poco::Mutex::ScopedLock scoped(lock);
    services.clear();
    removedServices.clear();
    LogDebug(logger, "Stop... DONE!");
}

std::vector<ZeroConfServiceInfo> ZeroConfBrowser::GetServices() const
{
    Poco::Mutex::ScopedLock scoped(lock);
    return services;
}

void ZeroConfBrowser::OnServiceResolved(const ZeroConfServiceInfo& info)
{
    if (!running.load())
        return;
    Poco::Mutex::ScopedLock scoped(lock);
    auto known = std::find_if(services.begin(), services.end(),
                              [&info](const ZeroConfServiceInfo& entry) { return entry.IsSameService(info); });
    if (known != services.end())
    {
        known->addresses = info.addresses;
        known->txt = info.txt;
        updatedEvent.Notify(this, *known);
        return;
    }
    auto iid = info.txt.find(kInstanceKey);
    if (iid != info.txt.end() && iid->second == InstanceID())
    {
        LogDebug(logger, "Skipping ZeroConfServiceInfo with own app instance ID!");
        return;
    }
    services.push_back(info);
    foundEvent.Notify(this, info);
}

void ZeroConfBrowser::OnServiceRemoved(const ZeroConfServiceInfo& info)
{
    if (!running.load())
        return;
    Poco::Mutex::ScopedLock scoped(lock);
    auto known = std::find_if(services.begin(), services.end(),
                              [&info](const ZeroConfServiceInfo& entry) { return entry.IsSameService(info); });
    if (known == services.end())
        return;
    services.erase(known);
    ZeroConfServiceInfo removal;
    removal.type = info.type;
    removal.name = info.name;
    removal.domain = info.domain;
    removedServices.push_back(removal);
    removedEvent.Notify(this, removal);
    removalDoneEvent.Notify(this, removal);
}

bool ZeroConfBrowser::OnRemovalDone(const void* /*sender*/, const ZeroConfServiceInfo& info)
{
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
    this->txt.emplace(kInstanceKey, InstanceID());
    backEnd = std::make_unique<PdrZeroConfAdvertiser>(*this);
}

ZeroConfAdvertiser::~ZeroConfAdvertiser()
{
    Stop();
    backEnd.reset();
}

void ZeroConfAdvertiser::Start()
{
    LogDebug(logger, "Start...");
    backEnd->Start();
    LogDebug(logger, "Start... DONE!");
}

void ZeroConfAdvertiser::Stop()
{
    LogDebug(logger, "Stop...");
    backEnd->Stop();
    LogDebug(logger, "Stop... DONE!");
}

}
