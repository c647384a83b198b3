#pragma once
#include "z_ZeroConf.h"

#include <Poco/Event.h>
#include <Poco/Mutex.h>
#include <Poco/Runnable.h>
#include <Poco/Thread.h>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/simple-watch.h>

#include <atomic>
#include <string>
#include <vector>

namespace Poco
{
class Logger;
}

namespace z
{

// Loads the avahi client library at run time and resolves the functions the back ends call.
// Runs on the main thread; once loaded, the library stays loaded. Without it every back end
// does nothing.
void LoadAvahiLibrary();
bool IsAvahiLibraryLoaded();
// The library names tried in order ("libavahi-client.so", then "libavahi-client.so.3").
// Setting other names forgets the loaded table, so the next back end loads again; tests use
// this to load a stand-in library.
void SetAvahiLibraryNames(const std::vector<std::string>& names);

// The avahi back end of a browser: client, service browser and a thread that polls them every
// 30 ms between Start and Stop. The callbacks run on that thread and report to the owner, each
// announcement with the interface and protocol it was heard on.
class PdrZeroConfBrowser : public Poco::Runnable
{
public:
    explicit PdrZeroConfBrowser(ZeroConfBrowser& owner);
    ~PdrZeroConfBrowser() override;
    PdrZeroConfBrowser(const PdrZeroConfBrowser&) = delete;
    PdrZeroConfBrowser& operator=(const PdrZeroConfBrowser&) = delete;

    void run() override;

    // Start runs under the owner's lock; Stop must not (the callbacks take that lock), and is
    // called after the owner's running flag went false.
    void Start();
    void Stop();

    static void BrowseCallback(AvahiServiceBrowser* serviceBrowser, AvahiIfIndex interface,
                               AvahiProtocol protocol, AvahiBrowserEvent event, const char* name, const char* type,
                               const char* domain, AvahiLookupResultFlags flags, void* userData);
    static void ResolveCallback(AvahiServiceResolver* resolver, AvahiIfIndex interface, AvahiProtocol protocol,
                                AvahiResolverEvent event, const char* name, const char* type, const char* domain,
                                const char* hostName, const AvahiAddress* address, uint16_t port,
                                AvahiStringList* txt, AvahiLookupResultFlags flags, void* userData);

private:
    // A resolver that has not answered yet, for one announcement.
    struct Pending
    {
        ZeroConfServiceInfo service;
        ZeroConfOrigin origin;
        AvahiServiceResolver* resolver;
    };

    void Release();
    // Frees the resolver still waiting for that announcement, if any (polling thread).
    void CancelResolver(const ZeroConfServiceInfo& service, const ZeroConfOrigin& origin);
    // The announcement a resolver was made for; reported when it is not known.
    ZeroConfOrigin OriginOf(AvahiServiceResolver* resolver, const ZeroConfOrigin& reported) const;
    void ForgetResolver(AvahiServiceResolver* resolver);

    ZeroConfBrowser& owner;
    Poco::Thread thread;
    Poco::Logger& logger;
    AvahiClient* client;
    AvahiSimplePoll* poll;
    AvahiServiceBrowser* serviceBrowser;
    // Touched by the callbacks, and by Release once the polling thread is gone.
    std::vector<Pending> resolving;
    Poco::Event wake;
};

// The avahi back end of an advertiser: client and entry group from construction to
// destruction. While published, a thread polls the client so that the entry group's callback
// sees a name collision on the network and renames the service.
class PdrZeroConfAdvertiser : public Poco::Runnable
{
public:
    explicit PdrZeroConfAdvertiser(ZeroConfAdvertiser& owner);
    ~PdrZeroConfAdvertiser() override;
    PdrZeroConfAdvertiser(const PdrZeroConfAdvertiser&) = delete;
    PdrZeroConfAdvertiser& operator=(const PdrZeroConfAdvertiser&) = delete;

    void run() override;

    void Start();
    void Stop();

    static void EntryGroupCallback(AvahiEntryGroup* group, AvahiEntryGroupState state, void* userData);

    // Names tried after the base name before giving up.
    static constexpr int kMaxRenames = 32;

private:
    // Adds the service under the next free name and commits; false when that failed.
    bool Publish();
    void OnCollision(AvahiEntryGroup* group);

    ZeroConfAdvertiser& owner;
    Poco::Logger& logger;
    AvahiClient* client;
    AvahiEntryGroup* group;
    AvahiSimplePoll* poll;
    // Serialises the client between the main thread and the polling thread.
    Poco::Mutex clientMutex;
    Poco::Thread thread;
    Poco::Event wake;
    std::atomic<bool> polling;
    std::string baseName;
    int renames;
};

}
