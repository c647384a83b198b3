/*
 * Loads the avahi client library at run time into a table of function pointers and builds the
 * browsing and advertising back ends on it. Every avahi call goes through the table from Avahi(),
 * so each back end first makes sure the library is loaded and does nothing when it is not. Each
 * back end opens a simple poll object and a client on it; a worker thread then iterates that poll
 * without blocking and waits up to 30 ms on its wake event between rounds, so the avahi callbacks
 * run on that thread. The browser resolves each announcement and reports to its owner; the
 * advertiser publishes an entry group and renames on collisions.
 */
#include "z_ZeroConf_AVAHI.h"

#include "z_Log.h"
#include "z_ZeroConf.h"

#include <Poco/Exception.h>
#include <Poco/Format.h>
#include <Poco/Logger.h>
#include <Poco/SharedLibrary.h>

#include <avahi-common/address.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>

#include <sys/utsname.h>

#include <algorithm>
#include <memory>

namespace z
{
namespace
{

// The functions looked up by name, in lookup order; all are needed for the table to count.
#define Z_AVAHI_FUNCTIONS(X)                                                                                 \
    X(avahi_free)                                                                                            \
    X(avahi_client_new)                                                                                      \
    X(avahi_client_free)                                                                                     \
    X(avahi_client_errno)                                                                                    \
    X(avahi_entry_group_new)                                                                                 \
    X(avahi_entry_group_is_empty)                                                                            \
    X(avahi_entry_group_add_service)                                                                         \
    X(avahi_entry_group_add_service_strlst)                                                                  \
    X(avahi_entry_group_get_client)                                                                          \
    X(avahi_entry_group_commit)                                                                              \
    X(avahi_entry_group_reset)                                                                               \
    X(avahi_strerror)                                                                                        \
    X(avahi_simple_poll_new)                                                                                 \
    X(avahi_simple_poll_get)                                                                                 \
    X(avahi_simple_poll_loop)                                                                                \
    X(avahi_simple_poll_iterate)                                                                             \
    X(avahi_simple_poll_quit)                                                                                \
    X(avahi_simple_poll_free)                                                                                \
    X(avahi_service_browser_new)                                                                             \
    X(avahi_service_browser_free)                                                                            \
    X(avahi_service_browser_get_client)                                                                      \
    X(avahi_service_resolver_new)                                                                            \
    X(avahi_service_resolver_get_client)                                                                     \
    X(avahi_service_resolver_free)                                                                           \
    X(avahi_address_snprint)                                                                                 \
    X(avahi_string_list_new)                                                                                 \
    X(avahi_string_list_free)                                                                                \
    X(avahi_string_list_add_pair)                                                                            \
    X(avahi_string_list_get_next)                                                                            \
    X(avahi_string_list_get_pair)

// One pointer per listed function, typed from avahi's own declaration so every call is checked
// against its real signature; all stay null until a complete lookup copies a filled table in.
struct AvahiTable
{
#define Z_AVAHI_MEMBER(fn) decltype(&::fn) fn = nullptr;
    Z_AVAHI_FUNCTIONS(Z_AVAHI_MEMBER)
#undef Z_AVAHI_MEMBER
};

// Process-wide loader state: the published table, whether it is complete, the file names to try,
// and every library opened so far.
struct AvahiLibrary
{
    AvahiTable table;
    std::atomic<bool> loaded{false};
    std::vector<std::string> names{"libavahi-client.so", "libavahi-client.so.3"};
    // Loaded libraries are kept: the library is never unloaded.
    std::vector<std::unique_ptr<Poco::SharedLibrary>> kept;
};

// A function-local static, built on first use and shared by every back end in the process.
AvahiLibrary& Library()
{
    static AvahiLibrary library;
    return library;
}

const AvahiTable& Avahi()
{
    return Library().table;
}

// Returns the first name that opens; a name whose open throws a Poco exception is skipped, and
// null comes back when none of them opens.
std::unique_ptr<Poco::SharedLibrary> OpenFirst(const std::vector<std::string>& names, Poco::Logger& log)
{
    for (const std::string& name : names)
    {
        LogDebug(log, "Trying '" + name + "'...");
        try
        {
            return std::make_unique<Poco::SharedLibrary>(name);
        }
        catch (const Poco::Exception&)
        {
        }
    }
    return nullptr;
}

// Fills the table in list order and returns false at the first missing symbol, leaving the later
// entries null; the caller then throws this table away.
bool LookUp(Poco::SharedLibrary& library, AvahiTable& table)
{
#define Z_AVAHI_LOOKUP(fn)                                                                                   \
    if (!library.hasSymbol(#fn))                                                                             \
        return false;                                                                                        \
    table.fn = reinterpret_cast<decltype(table.fn)>(library.getSymbol(#fn));
    Z_AVAHI_FUNCTIONS(Z_AVAHI_LOOKUP)
#undef Z_AVAHI_LOOKUP
    return true;
}

// The host name from uname, used as the advertised name when the owner gives none; empty when
// uname fails.
std::string NodeName()
{
    struct utsname info
    {
    };
    if (uname(&info) != 0)
        return std::string();
    return info.nodename;
}

// avahi's text for an error code, or empty when it returns null; it calls through the table, so it
// needs the library loaded.
std::string ErrorText(int error)
{
    const char* text = Avahi().avahi_strerror(error);
    return text ? text : "";
}

std::string Text(const char* text)
{
    return text ? text : "";
}

// The identity of a service as a browse event names it.
ZeroConfServiceInfo Identity(const char* name, const char* type, const char* domain)
{
    ZeroConfServiceInfo service;
    service.type = Text(type);
    service.name = Text(name);
    service.domain = Text(domain);
    return service;
}

// A link-local IPv6 address reaches its host only through the interface it was resolved on, so
// it takes that interface as its scope; any other address goes as it is.
Poco::Net::SocketAddress ResolvedAddress(const std::string& text, uint16_t port, AvahiIfIndex interface)
{
    // Example: fe80::1 resolved on interface 3 comes back with scope 3; a global IPv6 address, an
    // IPv4 address, or an interface index of 0 or less is returned exactly as parsed.
    const Poco::Net::SocketAddress address(text, port);
    const Poco::Net::IPAddress host = address.host();
    if (host.family() != Poco::Net::IPAddress::IPv6 || !host.isLinkLocal() || interface <= 0)
        return address;
    return Poco::Net::SocketAddress(
        Poco::Net::IPAddress(host.addr(), host.length(), static_cast<Poco::UInt32>(interface)), port);
}

// The poll object and a client on it, as browser and advertiser both start; false after logging
// what failed, with whatever was made left in place for the caller's clean-up.
bool OpenClient(Poco::Logger& logger, AvahiSimplePoll*& poll, AvahiClient*& client)
{
    const AvahiTable& avahi = Avahi();
    poll = avahi.avahi_simple_poll_new();
    if (!poll)
    {
        LogError(logger, "Failed to create simple poll object.");
        return false;
    }
    int error = 0;
    // No custom allocator, flags 0 and no state callback; error receives the reason when no client
    // comes back.
    client = avahi.avahi_client_new(avahi.avahi_simple_poll_get(poll), static_cast<AvahiClientFlags>(0), nullptr,
                                    nullptr, &error);
    if (!client)
    {
        LogError(logger, "Failed to create client: %s", ErrorText(error));
        return false;
    }
    return true;
}

}

// Tries each configured name, looks up all functions, and only after a complete lookup publishes
// the table and sets the loaded flag. The opened library is kept whether or not the lookup
// succeeded, which is why nothing is ever unloaded.
void LoadAvahiLibrary()
{
    Poco::Logger& log = GetFrameworkLogger();
    AvahiLibrary& state = Library();
    LogInformation(log, "Loading avahi shared library...");
    std::unique_ptr<Poco::SharedLibrary> library = OpenFirst(state.names, log);
    if (!library)
    {
        LogInformation(log, "FAILED!");
        return;
    }
    LogInformation(log, "SUCCESS!");
    LogInformation(log, "Loading avahi functions...");
    // Filled locally so that a partial lookup never reaches the shared table.
    AvahiTable table;
    const bool complete = LookUp(*library, table);
    state.kept.push_back(std::move(library));
    if (!complete)
    {
        LogInformation(log, "FAILED!");
        return;
    }
    // Table before flag: a thread that reads loaded as true then finds the complete table.
    state.table = table;
    state.loaded.store(true);
    LogInformation(log, "Loading avahi shared library... DONE!");
}

bool IsAvahiLibraryLoaded()
{
    return Library().loaded.load();
}

// Clears the flag but keeps the old table and the opened libraries; the next back end constructed
// calls LoadAvahiLibrary again with the new names.
void SetAvahiLibraryNames(const std::vector<std::string>& names)
{
    AvahiLibrary& state = Library();
    state.loaded.store(false);
    state.names = names;
}

// --- Browser back end ---

PdrZeroConfBrowser::PdrZeroConfBrowser(ZeroConfBrowser& owner)
    : owner(owner),
      logger(GetLogger("z.avahi.PdrZeroConfBrowser(" + owner.GetType() + ")")),
      client(nullptr),
      poll(nullptr),
      serviceBrowser(nullptr)
{
    // A failed load is not remembered, so each new back end tries again.
    if (!IsAvahiLibraryLoaded())
        LoadAvahiLibrary();
}

PdrZeroConfBrowser::~PdrZeroConfBrowser()
{
    // The owner stopped first; this only covers a back end that was never stopped.
    wake.set();
    if (thread.isRunning())
        thread.join();
    // After Stop the pointers are already null and the list empty, so this Release frees nothing
    // twice.
    if (IsAvahiLibraryLoaded())
        Release();
}

// Opens the client and the service browser, then starts polling. Any failure logs and returns with
// no thread started, leaving what was made for Stop or the destructor to release.
void PdrZeroConfBrowser::Start()
{
    LogDebug(logger, "Start...");
    if (!IsAvahiLibraryLoaded())
        return;
    if (!OpenClient(logger, poll, client))
        return;
    const AvahiTable& avahi = Avahi();
    // Every interface and protocol, the owner's type and the default domain; BrowseCallback
    // receives this object as its user data.
    serviceBrowser = avahi.avahi_service_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                     owner.GetType().c_str(), nullptr,
                                                     static_cast<AvahiLookupFlags>(0), &BrowseCallback, this);
    if (!serviceBrowser)
    {
        LogError(logger, "Failed to create service browser: %s", ErrorText(avahi.avahi_client_errno(client)));
        return;
    }
    // The thread runs run() until the owner stops running or an iteration reports quit or error.
    thread.start(*this);
}

void PdrZeroConfBrowser::Stop()
{
    LogDebug(logger, "Stop...");
    if (IsAvahiLibraryLoaded())
    {
        // The thread polls without waiting, so ending it needs no quit request from here; the
        // objects are released only after it is gone.
        wake.set();
        if (thread.isRunning())
            thread.join();
        Release();
    }
    LogDebug(logger, "Stop... DONE!");
}

// The browser and client are built on the poll object, so it is freed last; nulling the pointers
// lets a second call, as Stop followed by the destructor, do nothing.
void PdrZeroConfBrowser::Release()
{
    const AvahiTable& avahi = Avahi();
    if (serviceBrowser)
        avahi.avahi_service_browser_free(serviceBrowser);
    // Frees the resolvers still open as well.
    if (client)
        avahi.avahi_client_free(client);
    if (poll)
        avahi.avahi_simple_poll_free(poll);
    serviceBrowser = nullptr;
    client = nullptr;
    poll = nullptr;
    // Entries left here would name resolvers that no longer exist.
    resolving.clear();
}

// Matches on origin and on the same service, and frees only the first match. The entry is erased
// before the free, so the list never holds a freed pointer.
void PdrZeroConfBrowser::CancelResolver(const ZeroConfServiceInfo& service, const ZeroConfOrigin& origin)
{
    auto waiting = std::find_if(resolving.begin(), resolving.end(), [&](const Pending& pending) {
        return pending.origin == origin && pending.service.IsSameService(service);
    });
    if (waiting == resolving.end())
        return;
    AvahiServiceResolver* resolver = waiting->resolver;
    resolving.erase(waiting);
    Avahi().avahi_service_resolver_free(resolver);
}

// The stored origin is preferred so the answer is reported under the same interface and protocol
// as its announcement; the callback's own values are only the fallback for a resolver not in the
// list.
ZeroConfOrigin PdrZeroConfBrowser::OriginOf(AvahiServiceResolver* resolver, const ZeroConfOrigin& reported) const
{
    auto waiting = std::find_if(resolving.begin(), resolving.end(),
                                [resolver](const Pending& pending) { return pending.resolver == resolver; });
    return waiting == resolving.end() ? reported : waiting->origin;
}

void PdrZeroConfBrowser::ForgetResolver(AvahiServiceResolver* resolver)
{
    std::erase_if(resolving, [resolver](const Pending& pending) { return pending.resolver == resolver; });
}

// A timeout of 0 makes each iteration dispatch only what is ready; the thread then sleeps up to 30
// ms unless Stop or the destructor sets wake. A non-zero result (quit or error) ends the loop.
void PdrZeroConfBrowser::run()
{
    const AvahiTable& avahi = Avahi();
    while (owner.IsRunning())
    {
        if (avahi.avahi_simple_poll_iterate(poll, 0) != 0)
            break;
        wake.tryWait(30);
    }
}

// Runs on the polling thread and turns browse events into owner calls, each keyed by the service's
// identity and an origin of interface and protocol. Poco exceptions are logged here so that none
// crosses back into avahi's C code.
void PdrZeroConfBrowser::BrowseCallback(AvahiServiceBrowser* serviceBrowser, AvahiIfIndex interface,
                                        AvahiProtocol protocol, AvahiBrowserEvent event, const char* name,
                                        const char* type, const char* domain, AvahiLookupResultFlags /*flags*/,
                                        void* userData)
{
    auto* self = static_cast<PdrZeroConfBrowser*>(userData);
    const AvahiTable& avahi = Avahi();
    Poco::Logger& log = GetFrameworkLogger();
    try
    {
        AvahiClient* client = avahi.avahi_service_browser_get_client(serviceBrowser);
        const ZeroConfServiceInfo service = Identity(name, type, domain);
        const ZeroConfOrigin origin{interface, protocol};
        switch (event)
        {
        case AVAHI_BROWSER_NEW:
        {
            // A repeated announcement starts over: an old answer could carry stale addresses.
            self->CancelResolver(service, origin);
            // Resolves on the announcement's interface and protocol, accepting either address
            // family; ResolveCallback frees it when it answers.
            AvahiServiceResolver* resolver =
                avahi.avahi_service_resolver_new(client, interface, protocol, name, type, domain, AVAHI_PROTO_UNSPEC,
                                                 static_cast<AvahiLookupFlags>(0), &ResolveCallback, self);
            // Without a resolver the announcement is not reported to the owner at all.
            if (!resolver)
            {
                LogDebug(log, "Failed to resolve service '%s': %s", Text(name),
                         ErrorText(avahi.avahi_client_errno(client)));
                break;
            }
            // Kept so a later NEW or REMOVE for the same announcement can cancel it, and so its
            // answer reports this origin.
            self->resolving.push_back({service, origin, resolver});
            self->owner.OnServiceAnnounced(service, origin);
            break;
        }
        case AVAHI_BROWSER_REMOVE:
            // An answer after the withdrawal would bring the announcement back.
            self->CancelResolver(service, origin);
            self->owner.OnServiceRemoved(service, origin);
            break;
        // Only logged; the browser object stays and polling goes on.
        case AVAHI_BROWSER_FAILURE:
            LogDebug(log, "(Browser) %s", ErrorText(avahi.avahi_client_errno(client)));
            break;
        default:
            break;
        }
    }
    catch (const Poco::Exception& e)
    {
        LogError(log, e.displayText());
    }
}

// Called once per resolver, with an answer or a failure. Only a FOUND answer is reported: one
// address with its port, a link-local IPv6 address scoped to its interface, and the TXT records as
// key and value strings. In every case the resolver is dropped from the list and freed here.
void PdrZeroConfBrowser::ResolveCallback(AvahiServiceResolver* resolver, AvahiIfIndex interface, AvahiProtocol protocol,
                                         AvahiResolverEvent event, const char* name, const char* type,
                                         const char* domain, const char* /*hostName*/, const AvahiAddress* address,
                                         uint16_t port, AvahiStringList* txt, AvahiLookupResultFlags /*flags*/,
                                         void* userData)
{
    auto* self = static_cast<PdrZeroConfBrowser*>(userData);
    const AvahiTable& avahi = Avahi();
    if (event == AVAHI_RESOLVER_FOUND)
    {
        try
        {
            ZeroConfServiceInfo info;
            // Zero-filled and sized for the longest address text avahi can print.
            char text[AVAHI_ADDRESS_STR_MAX] = {};
            avahi.avahi_address_snprint(text, sizeof(text), address);
            info.addresses.push_back(ResolvedAddress(text, port, interface));
            info.type = type ? type : "";
            info.name = name ? name : "";
            info.domain = domain ? domain : "";
            // avahi splits each item at its '='; an item that fails to split is skipped, and a key
            // with no value or an empty one gets an empty string. size bounds the value, so it
            // need not end at a terminator. Both parts are avahi allocations, freed each round.
            for (AvahiStringList* item = txt; item; item = avahi.avahi_string_list_get_next(item))
            {
                char* key = nullptr;
                char* value = nullptr;
                size_t size = 0;
                if (avahi.avahi_string_list_get_pair(item, &key, &value, &size) != 0)
                    continue;
                if (key)
                    info.txt[key] = (value && size > 0) ? std::string(value, size) : std::string();
                avahi.avahi_free(key);
                avahi.avahi_free(value);
            }
            self->owner.OnServiceResolved(info, self->OriginOf(resolver, {interface, protocol}));
        }
        catch (const Poco::Exception& e)
        {
            LogError(GetFrameworkLogger(), e.displayText());
        }
    }
    // One answer is all a resolver is for; keeping it open would hold it until Stop.
    self->ForgetResolver(resolver);
    avahi.avahi_service_resolver_free(resolver);
}

// --- Advertiser back end ---

PdrZeroConfAdvertiser::PdrZeroConfAdvertiser(ZeroConfAdvertiser& owner)
    : owner(owner),
      logger(GetLogger("z.avahi.PdrZeroConfAdvertiser(" + owner.GetType() + ":" + std::to_string(owner.GetPort())
                       + ")")),
      client(nullptr),
      group(nullptr),
      poll(nullptr),
      polling(false),
      renames(0)
{
    // The client and entry group are made here rather than in Start, so they live until
    // destruction; if anything fails, group stays null and Start does nothing.
    if (!IsAvahiLibraryLoaded())
        LoadAvahiLibrary();
    if (!IsAvahiLibraryLoaded())
        return;
    if (!OpenClient(logger, poll, client))
        return;
    const AvahiTable& avahi = Avahi();
    // EntryGroupCallback receives this object; collisions and failures arrive there on the polling
    // thread.
    group = avahi.avahi_entry_group_new(client, &EntryGroupCallback, this);
    if (!group)
        LogError(logger, "avahi_entry_group_new() failed: %s", ErrorText(avahi.avahi_client_errno(client)));
}

// The thread is joined before anything it polls is freed, and the poll object goes last because
// the client was created on it.
PdrZeroConfAdvertiser::~PdrZeroConfAdvertiser()
{
    polling.store(false);
    wake.set();
    if (thread.isRunning())
        thread.join();
    if (!IsAvahiLibraryLoaded())
        return;
    // Frees the entry group as well.
    if (client)
        Avahi().avahi_client_free(client);
    if (poll)
        Avahi().avahi_simple_poll_free(poll);
}

// Does nothing without the library, without a group, or while already polling. Under the client
// lock it picks the base name, resets the rename count and publishes; the thread starts only after
// a successful publish.
void PdrZeroConfAdvertiser::Start()
{
    LogDebug(logger, "Start...");
    if (!IsAvahiLibraryLoaded() || !group || polling.load())
        return;
    {
        Poco::Mutex::ScopedLock lock(clientMutex);
        // Example: with no owner name on a host named box, the service is offered as box.
        baseName = owner.GetName().empty() ? NodeName() : owner.GetName();
        renames = 0;
        if (!Publish())
            return;
    }
    LogDebug(logger, "Start... DONE!");
    polling.store(true);
    thread.start(*this);
}

// The join comes before the lock because run takes the same lock each round, and holding it
// through the join could leave run waiting on it. The reset withdraws the service but keeps the
// group for the next Start.
void PdrZeroConfAdvertiser::Stop()
{
    LogDebug(logger, "Stop...");
    if (!IsAvahiLibraryLoaded() || !client)
        return;
    polling.store(false);
    wake.set();
    if (thread.isRunning())
        thread.join();
    Poco::Mutex::ScopedLock lock(clientMutex);
    if (group)
        Avahi().avahi_entry_group_reset(group);
    LogDebug(logger, "Stop... DONE!");
}

// The lock covers one non-blocking iteration, so Start and Stop can take it between rounds, and
// the callbacks fired inside it, including OnCollision's republish, run under it.
void PdrZeroConfAdvertiser::run()
{
    const AvahiTable& avahi = Avahi();
    while (polling.load())
    {
        {
            Poco::Mutex::ScopedLock lock(clientMutex);
            if (avahi.avahi_simple_poll_iterate(poll, 0) != 0)
                break;
        }
        wake.tryWait(30);
    }
}

// Both callers hold clientMutex. Tries the base name, then base-1, base-2 and so on while avahi
// reports a collision, up to kMaxRenames renames; with base box the last try is box-32. The TXT
// list is freed after adding, whatever the result.
bool PdrZeroConfAdvertiser::Publish()
{
    const AvahiTable& avahi = Avahi();
    AvahiStringList* list = nullptr;
    for (const auto& [key, value] : owner.GetTXT())
        list = avahi.avahi_string_list_add_pair(list, key.c_str(), value.c_str());
    // A null domain lets avahi use its default domain.
    const char* domain = owner.GetDomain().empty() ? nullptr : owner.GetDomain().c_str();
    const uint16_t port = static_cast<uint16_t>(owner.GetPort());
    int result = 0;
    for (;;)
    {
        // Poco's %?d formats any integer type.
        const std::string name = renames == 0 ? baseName : Poco::format("%s-%?d", baseName, renames);
        result = avahi.avahi_entry_group_add_service_strlst(group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                            static_cast<AvahiPublishFlags>(0), name.c_str(),
                                                            owner.GetType().c_str(), domain, nullptr, port, list);
        if (result != AVAHI_ERR_COLLISION || renames >= kMaxRenames)
            break;
        ++renames;
    }
    avahi.avahi_string_list_free(list);
    // Running out of renames also lands here, since the collision code is a negative avahi error.
    if (result < 0)
    {
        LogError(logger, "Failed to add service: %s", ErrorText(result));
        return false;
    }
    // Committing starts the announcement on the network; a collision found there later arrives
    // through EntryGroupCallback.
    result = avahi.avahi_entry_group_commit(group);
    if (result < 0)
    {
        LogError(logger, "Failed to commit entry group: %s", ErrorText(result));
        return false;
    }
    return true;
}

// Runs on the polling thread with clientMutex held. Past kMaxRenames it only logs and leaves the
// group as it is; otherwise it counts one more rename, empties the group and publishes again, and
// Publish may raise the count further on immediate collisions.
void PdrZeroConfAdvertiser::OnCollision(AvahiEntryGroup* collided)
{
    Poco::Logger& log = GetFrameworkLogger();
    if (renames >= kMaxRenames)
    {
        LogError(logger, "Failed to add service: %s", ErrorText(AVAHI_ERR_COLLISION));
        return;
    }
    ++renames;
    // Example: base box after its second rename logs box-2, the name Publish tries first.
    LogInformation(log, "Service name collision, renaming to '%s-%?d'", baseName, renames);
    Avahi().avahi_entry_group_reset(collided);
    Publish();
}

// States other than collision and failure are ignored.
void PdrZeroConfAdvertiser::EntryGroupCallback(AvahiEntryGroup* group, AvahiEntryGroupState state, void* userData)
{
    auto* self = static_cast<PdrZeroConfAdvertiser*>(userData);
    try
    {
        if (state == AVAHI_ENTRY_GROUP_COLLISION)
        {
            self->OnCollision(group);
        }
        else if (state == AVAHI_ENTRY_GROUP_FAILURE)
        {
            const AvahiTable& avahi = Avahi();
            LogError(GetFrameworkLogger(), "Entry group failure: %s",
                     ErrorText(avahi.avahi_client_errno(avahi.avahi_entry_group_get_client(group))));
        }
    }
    catch (const Poco::Exception& e)
    {
        LogError(GetFrameworkLogger(), e.displayText());
    }
}

}
