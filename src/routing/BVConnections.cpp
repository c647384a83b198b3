#include "BVConnections.h"

#include "BVAppServices.h"
#include "BVConnectionSettings.h"
#include "BVDocumentHooks.h"
#include "BVEnumTexts.h"
#include "BVGamePadInputData.h"
#include "BVRouter.h"
#include "z_Config.h"

#include "z_App.h"
#include "z_EventHandler.h"
#include "z_File.h"
#include "z_GamePad.h"
#include "z_GamePadEventAdapter.h"
#include "z_GUILogView.h"
#include "z_Log.h"
#include "z_MIDI.h"
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"
#include "z_OSCTCPClientSocket.h"
#include "z_OSCTCPServerSocket.h"
#include "z_OSCUDPSocket.h"
#include "z_Text.h"
#include "z_ZeroConf.h"

#include <Poco/Environment.h>
#include <Poco/Format.h>
#include <Poco/Logger.h>
#include <Poco/Mutex.h>
#include <Poco/NumberFormatter.h>

#include <osc/OscReceivedElements.h>

#include <cstring>

namespace
{

// What a connection received goes to the current document's router, the document held
// meanwhile: a delivery may replace the current document.
template <typename Deliver>
void DeliverToDocument(Deliver&& deliver)
{
    // With no current document the received data is dropped.
    BVDocumentHooks* document = BVAppServices::Get().GetDocumentHooks();
    if (document == nullptr)
        return;
    // Passing true makes the AutoPtr take its own reference instead of adopting one, so its
    // release at scope end balances it and the shared object outlives a replacement made during
    // delivery.
    const Poco::AutoPtr<z::RefCounted> held(&document->GetShared(), true);
    deliver(document->GetRouter());
}

// Chosen by Advertise from the connection type: TCP servers advertise the TCP type, every other
// advertised connection the UDP type.
const char* const kUDPServiceType = "_osc._udp.";
const char* const kTCPServiceType = "_osc._tcp.";
// Every socket is IPv6 with IPv4-mapped addresses, so both families arrive.
constexpr int kAddressFamily = 1;
// Entry i is the MIDI port name under which bridge i's received MIDI arrives and by which a MIDI
// connection's send interface selects bridge i; every name starts with '<', which
// IsBridgeHostPortName tests.
const char* const kBridgePortNames[BVConnections::kBridgeCount] = {"<Bridge 1>", "<Bridge 2>", "<Bridge 3>",
                                                                   "<Bridge 4>", "<Bridge 5>"};

// Guards only the lazy creation in GetInstance; the instance then lives until static destruction,
// when its destructor stops everything.
Poco::Mutex instanceMutex;
std::unique_ptr<BVConnections> instance;

using OSCMessageHandler = z::EventHandler<BVConnections, Poco::SharedPtr<z::OSCReceivedMessage>>;
using VoidHandler = z::EventHandler<BVConnections, z::VoidEventArg>;
using MIDIMessageHandler = z::EventHandler<BVConnections, Poco::SharedPtr<z::MIDIMessage>>;
using MIDIEndpointHandler = z::EventHandler<BVConnections, z::MIDIEndpoint*>;
using GamePadInputHandler = z::EventHandler<BVConnections, z::GamePadInput::Type>;
using ConnectionsConfigHandler = z::NotificationHandler<BVConnections, z::ConfigNotification>;

// Copied or loaded records must not carry socket pointers or destinations from elsewhere; Start
// fills both again.
template <class Record>
void ResetRunTimeFields(std::vector<Record>& records)
{
    for (Record& record : records)
    {
        record.socket = nullptr;
        record.destination = Poco::Net::SocketAddress();
    }
}

// A missing application or a missing key reads as false.
bool ReadConfigBool(const std::string& key)
{
    z::App* app = z::App::GetInstance();
    return app != nullptr && app->GetConfig().Get<bool>(key, false);
}

// The service name a preset advertises; empty means the machine's node name.
std::string ServiceName(const BVOSCConnection& connection)
{
    // DISABLED and DEFAULT both give the empty name; PAD and PHONE append a fixed suffix to the
    // machine's node name.
    switch (connection.zeroconfPreset)
    {
    case BVZeroconfPreset::CUSTOM:
        return connection.zeroconfCustom;
    case BVZeroconfPreset::PAD:
        return Poco::Environment::nodeName() + " [Pad] (Quorbel)";
    case BVZeroconfPreset::PHONE:
        return Poco::Environment::nodeName() + " [Phone] (Quorbel)";
    default:
        return std::string();
    }
}

// "<Bridge 2>" gives true, "" and "studio" give false.
bool IsBridgeHostPortName(const std::string& host)
{
    return !host.empty() && host[0] == '<';
}

// Bit i is set for connection i (of the first N) when it is enabled and matches.
template <std::size_t N, class Record, class Match>
BVConnectionBits<N> MaskOf(const std::vector<Record>& records, Match match)
{
    // Starts with no bit set; for example, with connections 0 and 2 enabled and matching the
    // result has bits 0 and 2, and records beyond N are never looked at.
    BVConnectionBits<N> mask;
    const std::size_t count = std::min(records.size(), N);
    for (std::size_t i = 0; i < count; ++i)
    {
        if (records[i].enabled && match(records[i]))
            mask.Set(i, true);
    }
    return mask;
}

// Visits, in order, the enabled connections among the first N that the mask selects, with
// their indices.
template <std::size_t N, class Record, class Visit>
void ForEachSelected(const std::vector<Record>& records, const BVConnectionBits<N>& mask, Visit visit)
{
    const std::size_t count = std::min(records.size(), N);
    for (std::size_t i = 0; i < count; ++i)
    {
        if (records[i].enabled && mask.Get(i))
            visit(i, records[i]);
    }
}

// Why a started OSC connection delivered nothing.
BVConnections::Undelivered WhyUndelivered(const BVOSCConnection& connection)
{
    using Undelivered = BVConnections::Undelivered;
    // A negative receive port means StartOSC never opened the server; otherwise the server exists
    // and the send failed, which is reported as no client.
    if (connection.type == BVOSCConnectionType::TCP_SERVER)
        return connection.portIn < 0 ? Undelivered::NO_LISTEN_PORT : Undelivered::NO_CLIENT;
    // Missing host or send port is checked before any type-specific reason, so a UDP or TCP client
    // connection with host "" and send port 0 reports NO_HOST_NO_PORT.
    const bool noHost = connection.host.empty();
    // Port 0 is no port a datagram or a connection can be sent to.
    const bool noPort = connection.portOut <= 0;
    if (noHost || noPort)
        return noHost && noPort ? Undelivered::NO_HOST_NO_PORT : noHost ? Undelivered::NO_HOST : Undelivered::NO_PORT;
    if (connection.type == BVOSCConnectionType::TCP_CLIENT)
        return Undelivered::NOT_CONNECTED;
    // StartOSC leaves a default address, whose port is 0, when the host could not be resolved or
    // was never resolved; a resolved destination with a failing send means the socket itself did
    // not work.
    return connection.destination.port() == 0 ? Undelivered::UNRESOLVED : Undelivered::NOT_OPEN;
}

// "Connection 1 has no destination (no host, no send port)": the connection as the user
// numbers it, then what keeps it from delivering.
std::string DescribeUndelivered(std::size_t index, const BVOSCConnection& connection, BVConnections::Undelivered why)
{
    using Undelivered = BVConnections::Undelivered;
    // index + 1 turns the zero-based index into the user's numbering, so index 0 reads "Connection
    // 1".
    std::string text = "Connection " + std::to_string(index + 1) + " ";
    switch (why)
    {
    case Undelivered::NO_HOST_NO_PORT:
        return text + "has no destination (no host, no send port)";
    case Undelivered::NO_HOST:
        return text + "has no destination (no host)";
    case Undelivered::NO_PORT:
        return text + "has no destination (no send port)";
    case Undelivered::UNRESOLVED:
        return text + "has no destination (host '" + z::GUILogView::ShortenItem(connection.host) +
               "' could not be resolved)";
    case Undelivered::NOT_CONNECTED:
        return text + "is not connected to '" + z::GUILogView::ShortenItem(connection.host) + ":" +
               std::to_string(connection.portOut) + "'";
    case Undelivered::NO_LISTEN_PORT:
        return text + "has no receive port to listen on";
    case Undelivered::NO_CLIENT:
        return text + "has no client connected";
    default:
        return text + "could not open its socket";
    }
}

template <std::size_t N>
bool IsEmpty(const BVConnectionBits<N>& mask)
{
    // Equal to a default-constructed mask exactly when no Set call gave a bit, which is how MaskOf
    // reports that nothing matched.
    return mask == BVConnectionBits<N>();
}

}

// ---- log view defaults

void BVConnections::LogView::LogOSCMessage(const z::OSCReceivedMessage&, bool)
{
}

// The defaults do nothing, so a view overrides only what it shows.
void BVConnections::LogView::LogOSCPacket(const Poco::Net::SocketAddress&, const z::OSCOutboundPacket&, bool)
{
}

void BVConnections::LogView::LogMIDIMessage(const std::string&, const z::MIDIMessage&, bool)
{
}

void BVConnections::LogView::AppendMIDILine(const std::string&)
{
}

bool BVConnections::LogView::AppendOSCLine(const std::string&)
{
    // False tells ExplainUndelivered the line was not shown, so it tries again on the next failure
    // instead of recording it as shown.
    return false;
}

void BVConnections::LogView::LogGamePad(const std::string&)
{
}

// ---- construction

BVConnections& BVConnections::GetInstance()
{
    // The lock makes creation happen once even when the first calls come from several threads.
    Poco::Mutex::ScopedLock lock(instanceMutex);
    if (!instance)
        instance.reset(new BVConnections());
    return *instance;
}

// Hands out the manager through its sender interface, creating it on first use.
BVMessageSender& BVMessageSender::Connections()
{
    return BVConnections::GetInstance();
}

BVConnections::BVConnections() : packet(4096), logger(z::GetLogger("bv.Connections"))
{
    z::App* app = z::App::GetInstance();
    // The queue is set before any gamepad handler below is attached, since those handlers notify
    // GamePadsChanged.
    GamePadsChanged.SetQueue(z::GetAppEventQueue());
    // Read once here and kept current by OnConfigNotification.
    noteOffVelocity = ReadConfigBool("midi.note.off.velocity");

    // Inputs present now are hooked here; endpoints that appear later are hooked by
    // OnMIDIEndpointAdded.
    if (z::MIDI* midi = GetMIDI())
    {
        for (z::MIDIEndpoint* endpoint : midi->GetInputs())
            endpoint->messageEvent.AddHandler(MIDIMessageHandler(this, &BVConnections::OnMIDIEndpointMessage));
        midi->endpointAddedEvent.AddHandler(MIDIEndpointHandler(this, &BVConnections::OnMIDIEndpointAdded));
    }

    // With gamepads switched off every adapter slot stays empty, so FindAdapter never matches and
    // GetGamePadAdapter returns null.
    if (ReadConfigBool("general.gamepad.enable"))
    {
        for (int slot = 0; slot < kGamePadCount; ++slot)
        {
            auto adapter = std::make_unique<z::GamePadEventAdapter>(slot);
            adapter->connectedEvent.AddHandler(VoidHandler(this, &BVConnections::OnGamePadConnected));
            adapter->disconnectedEvent.AddHandler(VoidHandler(this, &BVConnections::OnGamePadDisconnected));
            adapter->inputEvent.AddHandler(GamePadInputHandler(this, &BVConnections::OnReceiveGamePad));
            gamepadAdapters[static_cast<std::size_t>(slot)] = std::move(adapter);
        }
    }

    // The lists get their fixed sizes and the first connection of each kind is enabled before
    // loading; these defaults remain when a settings file is missing or fails, since Load then
    // leaves a list untouched.
    oscConnections.resize(kOSCCount);
    midiConnections.resize(kMIDICount);
    bridgeConnections.resize(kBridgeCount);
    gamepadConnections.resize(kGamePadCount);
    oscConnections[0].enabled = true;
    midiConnections[0].enabled = true;
    bridgeConnections[0].enabled = true;
    gamepadConnections[0].enabled = true;
    LoadSettings();

    // Removed again in the destructor with an equal handler.
    if (app && app->GetQueue())
        app->GetQueue()->AddHandler(ConnectionsConfigHandler(this, &BVConnections::OnConfigNotification));
}

BVConnections::~BVConnections()
{
    z::App* app = z::App::GetInstance();
    if (app && app->GetQueue())
        app->GetQueue()->RemoveHandler(ConnectionsConfigHandler(this, &BVConnections::OnConfigNotification));
    // Stop runs after the handler is removed and does nothing if the manager was never started.
    Stop();
}

z::MIDI* BVConnections::GetMIDI() const
{
    // The application keeps the MIDI layer only while MIDI is switched on.
    if (!ReadConfigBool("general.midi.enable"))
        return nullptr;
    return z::MIDI::GetInstance();
}

z::GamePadEventAdapter* BVConnections::GetGamePadAdapter(int slot) const
{
    // Out-of-range slots give null instead of indexing the adapter array.
    if (slot < 0 || slot >= kGamePadCount)
        return nullptr;
    return gamepadAdapters[static_cast<std::size_t>(slot)].get();
}

void BVConnections::SetLogView(LogView* view)
{
    // A different view has shown none of the warnings yet, so its reasons are cleared while those
    // already written to the log file are kept; passing the same view again keeps both.
    if (view != logView)
        shownUndelivered.fill(Undelivered::NONE);
    logView = view;
}

void BVConnections::SetBridgePorts(int receivePort, int servicePort, const std::string& broadcastHost)
{
    // Read only by Start, so bridges already started keep the ports they were started with until
    // Restart.
    bridgeReceivePort = receivePort;
    bridgeServicePort = servicePort;
    bridgeBroadcastHost = broadcastHost;
}

// ---- settings

void BVConnections::ApplyOSCConnections(const std::vector<BVOSCConnection>& connections)
{
    // Sockets and destinations of the new records are cleared; they get new ones only on the next
    // Start.
    oscConnections = connections;
    ResetRunTimeFields(oscConnections);
}

void BVConnections::ApplyMIDIConnections(const std::vector<BVMIDIConnection>& connections)
{
    // MIDI records have no run-time fields; SendMIDI and OnReceiveMIDI read the new interfaces on
    // their next call.
    midiConnections = connections;
}

void BVConnections::ApplyBridgeConnections(const std::vector<BVBridgeConnection>& connections)
{
    bridgeConnections = connections;
    ResetRunTimeFields(bridgeConnections);
}

void BVConnections::ApplyGamePadConnections(const std::vector<BVGamePadConnection>& connections)
{
    gamepadConnections = connections;
}

void BVConnections::LoadSettings()
{
    z::App* app = z::App::GetInstance();
    if (!app)
        return;
    // Each file is loaded on its own, so one bad file does not affect the other lists.
    const std::string folder = app->GetConfPath();
    BVConnectionSettings::LoadOSC(z::JoinPath(folder, BVConnectionSettings::kOSCFile), oscConnections, kOSCCount);
    BVConnectionSettings::LoadMIDI(z::JoinPath(folder, BVConnectionSettings::kMIDIFile), midiConnections,
                                   kMIDICount);
    BVConnectionSettings::LoadBridges(z::JoinPath(folder, BVConnectionSettings::kBridgeFile), bridgeConnections,
                                      kBridgeCount);
    BVConnectionSettings::LoadGamePads(z::JoinPath(folder, BVConnectionSettings::kGamePadFile),
                                       gamepadConnections, kGamePadCount);
    // Reset after loading, because the loaded records replaced the whole lists.
    ResetRunTimeFields(oscConnections);
    ResetRunTimeFields(bridgeConnections);
}

void BVConnections::SaveSettings()
{
    z::App* app = z::App::GetInstance();
    // Without an application there is no folder and nothing is saved.
    if (!app)
        return;
    const std::string folder = app->GetConfPath();
    BVConnectionSettings::SaveOSC(z::JoinPath(folder, BVConnectionSettings::kOSCFile), oscConnections);
    BVConnectionSettings::SaveMIDI(z::JoinPath(folder, BVConnectionSettings::kMIDIFile), midiConnections);
    BVConnectionSettings::SaveBridges(z::JoinPath(folder, BVConnectionSettings::kBridgeFile), bridgeConnections);
    BVConnectionSettings::SaveGamePads(z::JoinPath(folder, BVConnectionSettings::kGamePadFile),
                                       gamepadConnections);
}

// ---- start and stop

void BVConnections::Start()
{
    int expected = 0;
    // Moves started from 0 to 1 atomically, so a second Start while started returns without
    // touching any socket; Stop makes the reverse move.
    if (!started.compare_exchange_strong(expected, 1))
        return;
    z::LogInformation(logger, "Start...");
    // The settings may have changed since the last start: every reason may be said again.
    loggedUndelivered.fill(Undelivered::NONE);
    shownUndelivered.fill(Undelivered::NONE);

    for (BVOSCConnection& connection : oscConnections)
    {
        if (connection.enabled)
            StartOSC(connection);
    }
    // Advertisers are added only by StartOSC from the loop above, so this starts each of them once
    // they are all known.
    for (const std::unique_ptr<z::ZeroConfAdvertiser>& advertiser : advertisers)
        advertiser->Start();

    for (BVBridgeConnection& bridge : bridgeConnections)
    {
        if (!bridge.enabled || bridge.host.empty())
            continue;
        // Every bridge uses the one UDP socket on bridgeReceivePort, which is also the socket of
        // any UDP OSC connection receiving on that port; OnReceiveOSC then hands its messages to
        // ReceiveFromBridge.
        bridge.socket = GetUDPSocket(bridgeReceivePort);
        bridge.servicePort = bridgeServicePort;
        // On failure the destination stays the default address and the error is logged.
        ResolveDestination(bridge.host, bridgeServicePort, bridge.destination);
        // The shared packet is rebuilt before each send, since other bridge messages overwrite it.
        BuildBridgeMessage("/ping");
        // The ping goes to bridgeBroadcastHost when that is set, otherwise to the resolved
        // destination.
        bridge.Send(bridgeBroadcastHost, packet);
    }
    z::LogInformation(logger, "Start... DONE!");
}

void BVConnections::StartOSC(BVOSCConnection& connection)
{
    switch (connection.type)
    {
    case BVOSCConnectionType::TCP_CLIENT:
    {
        // A client needs a host and a send port of at least 0; without them the socket stays null
        // and sends report why.
        if (connection.portOut < 0 || connection.host.empty())
            return;
        // Connections with the same host and send port share one client socket, created with the
        // framing of the first connection that needs it.
        const TCPClientKey key(connection.host, connection.portOut);
        auto it = tcpClients.find(key);
        if (it == tcpClients.end())
        {
            auto socket = std::make_unique<z::OSCTCPClientSocket>(kAddressFamily, connection.framing);
            socket->connectEvent.AddHandler(VoidHandler(this, &BVConnections::OnTCPClientConnect));
            socket->disconnectEvent.AddHandler(VoidHandler(this, &BVConnections::OnTCPClientDisconnect));
            socket->receiveEvent.AddHandler(OSCMessageHandler(this, &BVConnections::OnReceiveOSC));
            it = tcpClients.emplace(key, std::move(socket)).first;
            // Connect is called only when the socket is created; later attempts come from
            // ReconnectTCPClients.
            it->second->Connect(connection.host, connection.portOut);
            z::LogDebug(logger, "Adding TCP Socket connecting to '%s:%?d'", connection.host, connection.portOut);
        }
        connection.socket = it->second.get();
        return;
    }
    case BVOSCConnectionType::TCP_SERVER:
    {
        if (connection.portIn < 0)
            return;
        // Servers are shared by receive port in the same way.
        auto it = tcpServers.find(connection.portIn);
        if (it == tcpServers.end())
        {
            auto socket = std::make_unique<z::OSCTCPServerSocket>(connection.portIn, kAddressFamily,
                                                                  connection.framing);
            socket->connectEvent.AddHandler(
                z::EventHandler<BVConnections, Poco::Net::SocketAddress>(this, &BVConnections::OnTCPServerConnect));
            socket->disconnectEvent.AddHandler(VoidHandler(this, &BVConnections::OnTCPServerDisconnect));
            socket->receiveEvent.AddHandler(OSCMessageHandler(this, &BVConnections::OnReceiveOSC));
            it = tcpServers.emplace(connection.portIn, std::move(socket)).first;
            z::LogDebug(logger, "Adding TCP Socket listening on '%?d'", connection.portIn);
        }
        connection.socket = it->second.get();
        // Only TCP servers and UDP connections are advertised; TCP clients never are.
        Advertise(connection);
        return;
    }
    default:
        // Connections with the same receive port share one UDP socket and differ only in their own
        // destination.
        connection.socket = GetUDPSocket(connection.portIn);
        // Without a host or with a negative send port the destination stays the default address,
        // which WhyUndelivered reports.
        if (!connection.host.empty() && connection.portOut >= 0)
            ResolveDestination(connection.host, connection.portOut, connection.destination);
        Advertise(connection);
        return;
    }
}

void BVConnections::Advertise(const BVOSCConnection& connection)
{
    // A disabled preset or a negative receive port leaves nothing to advertise.
    if (connection.zeroconfPreset == BVZeroconfPreset::DISABLED || connection.portIn < 0)
        return;
    const std::string name = ServiceName(connection);
    const std::string type = connection.type == BVOSCConnectionType::TCP_SERVER ? kTCPServiceType : kUDPServiceType;
    // Two connections with the same type, port and name are advertised once.
    for (const std::unique_ptr<z::ZeroConfAdvertiser>& advertiser : advertisers)
    {
        if (advertiser->GetType() == type && advertiser->GetPort() == connection.portIn &&
            advertiser->GetName() == name)
            return;
    }
    // Created but not started here; Start starts every advertiser after all OSC connections are
    // set up.
    advertisers.push_back(std::make_unique<z::ZeroConfAdvertiser>(
        type, connection.portIn, name, std::string(), std::unordered_map<std::string, std::string>()));
}

z::OSCUDPSocket* BVConnections::GetUDPSocket(int port)
{
    auto it = udpSockets.find(port);
    // The receive handler is attached only when the socket is created, so a shared socket raises
    // each message once.
    if (it == udpSockets.end())
    {
        auto socket = std::make_unique<z::OSCUDPSocket>(port, kAddressFamily);
        socket->receiveEvent.AddHandler(OSCMessageHandler(this, &BVConnections::OnReceiveOSC));
        it = udpSockets.emplace(port, std::move(socket)).first;
        z::LogDebug(logger, "Adding UDP Socket listening on '%?d'", port);
    }
    return it->second.get();
}

void BVConnections::ResolveDestination(const std::string& host, int port, Poco::Net::SocketAddress& destination)
{
    try
    {
        // Poco resolves a host name here and throws when it cannot, leaving the destination as it
        // was.
        destination = Poco::Net::SocketAddress(host, static_cast<Poco::UInt16>(port));
    }
    catch (const Poco::Exception& e)
    {
        z::LogError(logger, "Error creating destination socket address for '%s': %s", host, e.displayText());
    }
}

void BVConnections::BuildBridgeMessage(const char* address)
{
    // Cleared first, since the buffer still holds the previous bridge message; the message carries
    // only an address.
    packet.stream.Clear();
    packet.stream << osc::BeginMessage(address) << osc::EndMessage;
}

void BVConnections::Stop()
{
    int expected = 1;
    // Moves started from 1 to 0, so Stop when already stopped does nothing.
    if (!started.compare_exchange_strong(expected, 0))
        return;
    z::LogInformation(logger, "Stop...");
    advertisers.clear();
    // Pointers are cleared before the maps below destroy the sockets they point at.
    for (BVOSCConnection& connection : oscConnections)
        connection.socket = nullptr;
    for (BVBridgeConnection& bridge : bridgeConnections)
    {
        // The pong goes to each started bridge's destination, not the broadcast host, and must be
        // sent before udpSockets is cleared.
        if (bridge.enabled && !bridge.host.empty() && bridge.socket)
        {
            BuildBridgeMessage("/pong");
            bridge.Send(std::string(), packet);
        }
    }
    for (BVBridgeConnection& bridge : bridgeConnections)
        bridge.socket = nullptr;
    // Destroying the map entries releases every socket created since Start.
    tcpServers.clear();
    tcpClients.clear();
    udpSockets.clear();
    z::LogInformation(logger, "Stop... DONE!");
}

void BVConnections::Restart()
{
    // Stop does nothing when stopped, so Restart also works as a first start.
    Stop();
    Start();
}

void BVConnections::ReconnectTCPClients()
{
    // Attempts are spaced at least reconnectInterval apart however often this is called.
    if (lastReconnection.elapsed() < reconnectInterval)
        return;
    lastReconnection.update();
    for (BVOSCConnection& connection : oscConnections)
    {
        // Only client connections that Start gave a socket are retried.
        if (connection.type != BVOSCConnectionType::TCP_CLIENT || !connection.socket)
            continue;
        const auto client = tcpClients.find(TCPClientKey(connection.host, connection.portOut));
        // Looked up with the same host and port key StartOSC used; connected clients are left
        // alone.
        if (client == tcpClients.end() || client->second->GetSocket().IsConnected())
            continue;
        client->second->Connect(connection.host, connection.portOut);
        z::LogDebug(logger, "Trying to connect TCP Socket to '%s:%?d'", connection.host, connection.portOut);
    }
}

// ---- notifications and connection events

void BVConnections::OnConfigNotification(z::ConfigNotification* notification)
{
    // Other keys are ignored; the setting is read again from the configuration instead of the
    // notification.
    if (notification->GetKey() == "midi.note.off.velocity")
        noteOffVelocity = ReadConfigBool("midi.note.off.velocity");
}

bool BVConnections::OnMIDIEndpointAdded(const void*, z::MIDIEndpoint* const& endpoint)
{
    // Only input endpoints are hooked, matching the construction loop over GetInputs.
    if (endpoint && endpoint->GetDirection() == z::MIDIEndpoint::Direction::INPUT)
        endpoint->messageEvent.AddHandler(MIDIMessageHandler(this, &BVConnections::OnMIDIEndpointMessage));
    return false;
}

int BVConnections::FindAdapter(const void* sender) const
{
    for (int i = 0; i < kGamePadCount; ++i)
    {
        // A null sender matches no slot, and slots without an adapter hold null, so they never
        // match a real sender.
        if (sender && gamepadAdapters[static_cast<std::size_t>(i)].get() == sender)
            return i;
    }
    return -1;
}

bool BVConnections::OnGamePadConnected(const void* sender, const z::VoidEventArg&)
{
    const int slot = FindAdapter(sender);
    if (slot >= 0 && logView)
    {
        const z::GamePadEventAdapter& adapter = *gamepadAdapters[static_cast<std::size_t>(slot)];
        std::string line = "CONNECT    | ENDPOINT(" + z::GUILogView::ShortenItem(adapter.GetName()) + ")";
        // The warning is added only when a gamepad is present and has no controller mapping.
        if (adapter.GetGamePad() && !adapter.GetGamePad()->hasMapping)
            line += " WARNING(No controller mapping found for GUID '" + z::GUILogView::ShortenItem(adapter.GetGUID()) + "')";
        logView->LogGamePad(line);
    }
    // Listeners are notified whether or not a log view is set.
    GamePadsChanged.Notify(this, z::VoidEventArg());
    return false;
}

bool BVConnections::OnGamePadDisconnected(const void* sender, const z::VoidEventArg&)
{
    const int slot = FindAdapter(sender);
    if (slot >= 0 && logView)
        logView->LogGamePad("DISCONNECT | ENDPOINT(" +
                            z::GUILogView::ShortenItem(gamepadAdapters[static_cast<std::size_t>(slot)]->GetName()) + ")");
    GamePadsChanged.Notify(this, z::VoidEventArg());
    return false;
}

bool BVConnections::OnTCPClientConnect(const void*, const z::VoidEventArg&)
{
    z::LogDebug(logger, "OnTCPClientConnect");
    return false;
}

bool BVConnections::OnTCPClientDisconnect(const void*, const z::VoidEventArg&)
{
    z::LogDebug(logger, "OnTCPClientDisconnect");
    return false;
}

bool BVConnections::OnTCPServerConnect(const void*, const Poco::Net::SocketAddress&)
{
    z::LogDebug(logger, "OnTCPServerConnect");
    return false;
}

bool BVConnections::OnTCPServerDisconnect(const void*, const z::VoidEventArg&)
{
    z::LogDebug(logger, "OnTCPServerDisconnect");
    return false;
}

// ---- sending

void BVConnections::SendOSC(const z::OSCOutboundPacket& outbound, const BVConnectionBits<5>& mask)
{
    // A description whose address came out empty leaves nothing worth a datagram.
    if (outbound.stream.Size() == 0)
        return;
    // Stopped, no connection is open: nothing goes out and there is nothing to explain.
    if (!IsStarted())
        return;
    // Each enabled connection whose bit is set is tried; a missing socket or a failed send leads
    // to an explanation instead.
    ForEachSelected(oscConnections, mask, [&](std::size_t index, const BVOSCConnection& connection) {
        if (!connection.socket || !connection.socket->SendPacket(outbound, connection.destination))
        {
            ExplainUndelivered(index, connection);
            return;
        }
        // A successful send clears both reasons, so a later failure is reported again even if it
        // is the same.
        loggedUndelivered[index] = Undelivered::NONE;
        shownUndelivered[index] = Undelivered::NONE;
        if (!logView)
            return;
        try
        {
            // The log shows the peer the socket actually sent to.
            logView->LogOSCPacket(connection.socket->GetSendPeer(connection.destination), outbound, false);
        }
        catch (...)
        {
            // The log must never stop the traffic.
        }
    });
}

void BVConnections::ExplainUndelivered(std::size_t index, const BVOSCConnection& connection)
{
    // Said once to the log file and once to the log view for each reason, so that a fader
    // moved on a connection without a destination does not flood either.
    const Undelivered why = WhyUndelivered(connection);
    // Reasons are compared per connection: a connection stuck at NO_HOST warns once, a change to
    // NO_PORT warns again, and a successful send resets both to NONE.
    const bool log = loggedUndelivered[index] != why;
    const bool show = logView && shownUndelivered[index] != why;
    if (!log && !show)
        return;
    const std::string text = DescribeUndelivered(index, connection, why) + ": its messages are not sent";
    if (log)
    {
        loggedUndelivered[index] = why;
        z::LogWarning(logger, "OSC %s", text);
    }
    // Recorded as shown only when the view accepted the line, so a refused line is offered again
    // next time.
    if (show && logView->AppendOSCLine("WARNING    | " + text))
        shownUndelivered[index] = why;
}

std::string BVConnections::ValidateMIDIMessage(const z::MIDIMessage& message)
{
    const auto type = static_cast<unsigned>(message.type);
    // Type 0 is rejected; an empty return value means the message is valid.
    if (type == 0)
        return "Invalid MIDI message";
    if (type == z::MIDIMessageType::SYSTEMEXCLUSIVE)
    {
        const std::string& bytes = message.sysex;
        // System exclusive data must hold at least two bytes and begin with 0xF0 and end with
        // 0xF7, so exactly those two bytes pass.
        if (bytes.size() >= 2 && static_cast<unsigned char>(bytes.front()) == 0xF0 &&
            static_cast<unsigned char>(bytes.back()) == 0xF7)
            return std::string();
        return "Invalid MIDI system exclusive data";
    }
    // Casting to unsigned makes the one upper bound also reject negative values.
    if (static_cast<unsigned>(message.channel) > 15)
        return "Invalid MIDI channel value";
    const auto data1 = static_cast<unsigned>(message.data1);
    const auto data2 = static_cast<unsigned>(message.data2);
    switch (type)
    {
    case z::MIDIMessageType::NOTE_OFF:
    case z::MIDIMessageType::NOTE_ON:
    case z::MIDIMessageType::POLYPRESSURE:
    case z::MIDIMessageType::CONTROLCHANGE:
        return data1 <= 127 && data2 <= 127 ? std::string() : "Invalid MIDI data value";
    case z::MIDIMessageType::PROGRAMCHANGE:
    case z::MIDIMessageType::CHANNELPRESSURE:
    case z::MIDIMessageType::SONGSELECT:
        return data1 <= 127 ? std::string() : "Invalid MIDI data value";
    // Pitch bend carries its 14-bit value in data1 alone, 0 to 16383.
    case z::MIDIMessageType::PITCHBEND:
        return data1 <= 16383 ? std::string() : "Invalid MIDI data value";
    // Other types pass without further checks.
    default:
        return std::string();
    }
}

std::string BVConnections::GetBridgePortName(int index)
{
    // Out-of-range indices give the empty name; index 0 gives "<Bridge 1>".
    if (index < 0 || index >= kBridgeCount)
        return std::string();
    return kBridgePortNames[index];
}

int BVConnections::FindBridgePort(const std::string& name)
{
    // Exact match only; any other name gives -1.
    for (int i = 0; i < kBridgeCount; ++i)
    {
        if (name == kBridgePortNames[i])
            return i;
    }
    return -1;
}

void BVConnections::SendMIDI(const z::MIDIMessage& message, const BVConnectionBits<5>& mask)
{
    // An empty mask returns before validation, so nothing is reported for messages sent nowhere.
    if (IsEmpty(mask))
        return;
    // Without the MIDI layer nothing is sent, bridges included.
    z::MIDI* midi = GetMIDI();
    if (!midi)
        return;
    const std::string reason = ValidateMIDIMessage(message);
    // An invalid message is dropped for every selected connection at once.
    if (!reason.empty())
    {
        if (logView)
        {
            logView->AppendMIDILine("WARNING    | Discarding message: " + reason);
            logView->LogMIDIMessage("DISCARDED", message, false);
        }
        return;
    }
    ForEachSelected(midiConnections, mask, [&](std::size_t, const BVMIDIConnection& connection) {
        // A real output with the send interface's name takes precedence over the bridge names.
        if (z::MIDIEndpoint* output = midi->GetOutput(connection.sendInterface))
        {
            midi->Send(output, message);
            if (logView)
                logView->LogMIDIMessage(connection.sendInterface, message, false);
            return;
        }
        // Interfaces that are neither an output nor a known bridge name are dropped without a
        // message.
        if (IsBridgeHostPortName(connection.sendInterface))
        {
            const int bridge = FindBridgePort(connection.sendInterface);
            if (bridge >= 0)
                SendToBridge(message, bridge, connection.sendInterface);
        }
    });
}

void BVConnections::SendToBridge(const z::MIDIMessage& message, int index, const std::string& port)
{
    const BVBridgeConnection& bridge = bridgeConnections[static_cast<std::size_t>(index)];
    // Bridges that were not started have no socket and are skipped silently.
    if (!bridge.enabled || bridge.host.empty() || !bridge.socket)
        return;
    packet.stream.Clear();
    if (message.type == z::MIDIMessageType::SYSTEMEXCLUSIVE)
    {
        // System exclusive data travels as a hex text argument under /sysex, everything else as
        // one packed OSC MIDI argument under /midi; ReceiveFromBridge decodes both forms.
        const std::string hex = z::HexEncode(message.sysex);
        packet.stream << osc::BeginMessage("/sysex") << hex.c_str() << osc::EndMessage;
    }
    else
    {
        packet.stream << osc::BeginMessage("/midi") << osc::MidiMessage(static_cast<osc::uint32>(message.GetPacked()))
                      << osc::EndMessage;
    }
    // An empty host sends to the bridge's resolved destination.
    bridge.Send(std::string(), packet);
    if (logView)
        logView->LogMIDIMessage(port, message, false);
}

void BVConnections::SendMIDIMessages(const std::vector<z::MIDIMessage>& messages, const BVConnectionBits<5>& mask)
{
    // Each message is validated on its own, so an invalid one does not stop the rest.
    for (const z::MIDIMessage& message : messages)
        SendMIDI(message, mask);
}

int BVConnections::CountActiveBridges() const
{
    int count = 0;
    for (const BVBridgeConnection& bridge : bridgeConnections)
    {
        // Counts enabled bridges whose host is set and is not a "<...>" name, from the settings
        // alone whether started or not.
        if (bridge.enabled && !bridge.host.empty() && !IsBridgeHostPortName(bridge.host))
            ++count;
    }
    return count;
}

// ---- receiving

bool BVConnections::OnReceiveOSC(const void* sender, const Poco::SharedPtr<z::OSCReceivedMessage>& message)
{
    if (!message)
        return false;
    // Logged even when no connection ends up matching.
    if (logView)
        logView->LogOSCMessage(*message, true);
    // Sharing sockets makes several bits possible: OSC connections 0 and 2 receiving on the same
    // UDP port both match that socket and get bits 0 and 2.
    const BVConnectionBits<5> mask = MaskOf<kOSCCount>(oscConnections, [sender](const BVOSCConnection& connection) {
        return connection.socket && static_cast<const void*>(connection.socket) == sender;
    });
    if (!IsEmpty(mask))
        DeliverToDocument([&](BVRouter& router) { router.OnReceiveOSC(message, mask); });
    // Every message is also offered to bridge decoding, which keeps only the bridge messages.
    ReceiveFromBridge(sender, *message);
    return false;
}

void BVConnections::ReceiveFromBridge(const void* sender, const z::OSCReceivedMessage& received)
{
    const osc::ReceivedMessage& message = received.message;
    const char* address = message.AddressPattern();
    // Only /midi and /sysex with exactly one argument are bridge MIDI.
    if ((std::strcmp(address, "/midi") != 0 && std::strcmp(address, "/sysex") != 0) ||
        message.ArgumentCount() != 1)
        return;
    // Sender and bridge destination both go through z::MapToIPv6, so they are compared in one
    // form.
    const Poco::Net::IPAddress from = z::MapToIPv6(received.sender.host());
    const osc::ReceivedMessageArgument argument = *message.ArgumentsBegin();
    // Several bridges share one socket and are told apart by host; two bridges with the same host
    // would each deliver the message.
    for (std::size_t n = 0; n < bridgeConnections.size() && n < static_cast<std::size_t>(kBridgeCount); ++n)
    {
        const BVBridgeConnection& bridge = bridgeConnections[n];
        if (!bridge.enabled || !bridge.socket || static_cast<const z::OSCSocket*>(bridge.socket) != sender)
            continue;
        // MIDI input is taken only from the bridge's own host, whatever the number of bridges.
        if (z::MapToIPv6(bridge.destination.host()) != from)
            continue;
        z::MIDIMessage decoded;
        // A packed MIDI argument and a hex string are decoded; any other argument type is skipped
        // for this bridge.
        if (argument.IsMidiMessage())
            decoded = z::MIDIMessage::FromPacked(static_cast<std::int32_t>(argument.AsMidiMessageUnchecked()));
        else if (argument.IsString())
            decoded = z::MIDIMessage::FromHexString(argument.AsStringUnchecked());
        else
            continue;
        // Undecodable messages are dropped; bridge n arrives as port "<Bridge n+1>", and the
        // SharedPtr parameter takes ownership of the new message.
        if (decoded.type != z::MIDIMessageType::UNKNOWN)
            OnReceiveMIDI(GetBridgePortName(static_cast<int>(n)), new z::MIDIMessage(decoded));
    }
}

void BVConnections::OnReceiveMIDI(const std::string& port, const Poco::SharedPtr<z::MIDIMessage>& message)
{
    if (!message)
        return;
    // The change is made on the shared message, so the endpoint's later handlers see it too.
    if (!noteOffVelocity && message->type == z::MIDIMessageType::NOTE_OFF)
        const_cast<z::MIDIMessage*>(message.get())->data2 = 0;
    // Logged after the note-off velocity change, so the log shows what is routed.
    if (logView)
        logView->LogMIDIMessage(port, *message, true);
    // Selects the MIDI connections whose receive interface is this port; a receive interface of
    // "<Bridge 2>" takes MIDI from bridge index 1.
    const BVConnectionBits<5> mask = MaskOf<kMIDICount>(
        midiConnections, [&port](const BVMIDIConnection& connection) { return connection.receiveInterface == port; });
    if (!IsEmpty(mask))
        DeliverToDocument([&](BVRouter& router) { router.OnReceiveMIDI(message, mask); });
}

bool BVConnections::OnMIDIEndpointMessage(const void* sender, const Poco::SharedPtr<z::MIDIMessage>& message)
{
    // The sender is the endpoint that raised the event, whose name is the port.
    const auto* endpoint = static_cast<const z::MIDIEndpoint*>(sender);
    if (endpoint)
        OnReceiveMIDI(endpoint->GetName(), message);
    return false;
}

bool BVConnections::OnReceiveGamePad(const void* sender, const z::GamePadInput::Type& input)
{
    const int slot = FindAdapter(sender);
    // Events from adapters not in the slots are ignored.
    if (slot < 0)
        return false;
    const z::GamePadEventAdapter& adapter = *gamepadAdapters[static_cast<std::size_t>(slot)];
    // Events from disconnected or absent gamepads are ignored.
    if (!adapter.IsConnected() || !adapter.GetGamePad() || !adapter.GetGamePad()->present)
        return false;
    const float value = adapter.GetValue(input);
    if (logView)
    {
        logView->LogGamePad("INPUT      | ENDPOINT(" + z::GUILogView::ShortenItem(adapter.GetName()) + ") TYPE(" + GamePadInputTypeToString(input) +
                            ") VALUE(" + Poco::NumberFormatter::format(value) + ")");
    }
    // Matched by GUID, so several gamepad connections with the same ID all receive the input.
    const BVConnectionBits<4> mask = MaskOf<kGamePadCount>(gamepadConnections, [&adapter](const BVGamePadConnection& c) {
        return c.ID == adapter.GetGUID();
    });
    if (!IsEmpty(mask))
        DeliverToDocument(
            [&](BVRouter& router) { router.OnReceiveGamepad(BVGamePadInputData{slot, input, value}, mask); });
    return false;
}

