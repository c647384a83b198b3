#pragma once
#include "BVBridgeConnection.h"
#include "BVConnectionBits.h"
#include "BVGamePadConnection.h"
#include "BVMIDIConnection.h"
#include "BVMessageSender.h"
#include "BVOSCConnection.h"

#include "z_Event.h"
#include "z_GamePadInput.h"
#include "z_OSCOutboundPacket.h"

#include <Poco/Net/SocketAddress.h>
#include <Poco/SharedPtr.h>
#include <Poco/Timestamp.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Poco
{
class Logger;
}

namespace z
{
class ConfigNotification;
class GamePadEventAdapter;
class MIDI;
class MIDIEndpoint;
class MIDIMessage;
class OSCReceivedMessage;
class OSCTCPClientSocket;
class OSCTCPServerSocket;
class OSCUDPSocket;
class ZeroConfAdvertiser;
}

// The application's connection manager: the settings of five OSC, five MIDI, five bridge and
// four gamepad connections, the sockets, advertisements and subscriptions that Start opens,
// sending by connection mask, and the handlers that hand received traffic to the current
// document's router. One per process (GetInstance); every operation runs on the main thread.
class BVConnections final : public BVMessageSender
{
public:
    static constexpr int kOSCCount = 5;
    static constexpr int kMIDICount = 5;
    static constexpr int kBridgeCount = 5;
    static constexpr int kGamePadCount = 4;

    // Why a selected OSC connection of a started manager sent nothing.
    enum class Undelivered
    {
        NONE,
        NO_HOST_NO_PORT,
        NO_HOST,
        NO_PORT,
        UNRESOLVED,
        NOT_CONNECTED,
        NO_LISTEN_PORT,
        NO_CLIENT,
        NOT_OPEN
    };

    // Where traffic is shown while the application's log view exists. Every operation has an
    // empty default.
    class LogView
    {
    public:
        virtual ~LogView() = default;
        virtual void LogOSCMessage(const z::OSCReceivedMessage& message, bool received);
        virtual void LogOSCPacket(const Poco::Net::SocketAddress& peer, const z::OSCOutboundPacket& packet,
                                  bool received);
        virtual void LogMIDIMessage(const std::string& port, const z::MIDIMessage& message, bool received);
        virtual void AppendMIDILine(const std::string& line);
        // The manager's own line in the OSC log; false when the log did not take it (paused).
        virtual bool AppendOSCLine(const std::string& line);
        virtual void LogGamePad(const std::string& line);
    };

    // Created on the first call; needs the application object.
    static BVConnections& GetInstance();
    ~BVConnections();
    BVConnections(const BVConnections&) = delete;
    BVConnections& operator=(const BVConnections&) = delete;

    // --- settings (the apply operations drop socket pointers: call them while stopped or
    // right before Restart)
    const std::vector<BVOSCConnection>& GetOSCConnections() const { return oscConnections; }
    const std::vector<BVMIDIConnection>& GetMIDIConnections() const { return midiConnections; }
    const std::vector<BVBridgeConnection>& GetBridgeConnections() const { return bridgeConnections; }
    const std::vector<BVGamePadConnection>& GetGamePadConnections() const { return gamepadConnections; }
    void ApplyOSCConnections(const std::vector<BVOSCConnection>& connections);
    void ApplyMIDIConnections(const std::vector<BVMIDIConnection>& connections);
    void ApplyBridgeConnections(const std::vector<BVBridgeConnection>& connections);
    void ApplyGamePadConnections(const std::vector<BVGamePadConnection>& connections);
    // The four files in the configuration folder; failures keep the old settings or file.
    void LoadSettings();
    void SaveSettings();

    // --- lifecycle
    void Start();
    void Stop();
    void Restart();
    bool IsStarted() const { return started.load() != 0; }
    // Each frame: reconnects lost TCP clients once per reconnection interval.
    void ReconnectTCPClients();

    // --- sending
    // A connection that cannot deliver (no destination, a TCP peer missing) sends nothing and
    // is not logged as sent: the reason is said once, to app.log and to the log view, until
    // the connection delivers or the manager starts again.
    void SendOSC(const z::OSCOutboundPacket& packet, const BVConnectionBits<5>& mask) override;
    void SendMIDI(const z::MIDIMessage& message, const BVConnectionBits<5>& mask) override;
    void SendMIDIMessages(const std::vector<z::MIDIMessage>& messages, const BVConnectionBits<5>& mask) override;
    // Enabled bridges with a host that names no port ("<...>").
    int CountActiveBridges() const;
    // Empty for a message that may be sent, else why it is refused.
    static std::string ValidateMIDIMessage(const z::MIDIMessage& message);
    // "<Bridge 1>" for index 0 ... "<Bridge 5>"; -1 from the index lookup for any other text.
    static std::string GetBridgePortName(int index);
    static int FindBridgePort(const std::string& name);

    // --- receiving (handlers; none consumes its event)
    bool OnReceiveOSC(const void* sender, const Poco::SharedPtr<z::OSCReceivedMessage>& message);
    void OnReceiveMIDI(const std::string& port, const Poco::SharedPtr<z::MIDIMessage>& message);
    bool OnMIDIEndpointMessage(const void* sender, const Poco::SharedPtr<z::MIDIMessage>& message);
    bool OnMIDIEndpointAdded(const void* sender, z::MIDIEndpoint* const& endpoint);
    bool OnReceiveGamePad(const void* sender, const z::GamePadInput::Type& input);
    bool OnGamePadConnected(const void* sender, const z::VoidEventArg& arg);
    bool OnGamePadDisconnected(const void* sender, const z::VoidEventArg& arg);
    bool OnTCPClientConnect(const void* sender, const z::VoidEventArg& arg);
    bool OnTCPClientDisconnect(const void* sender, const z::VoidEventArg& arg);
    bool OnTCPServerConnect(const void* sender, const Poco::Net::SocketAddress& client);
    bool OnTCPServerDisconnect(const void* sender, const z::VoidEventArg& arg);
    void OnConfigNotification(z::ConfigNotification* notification);

    // --- the application's log view; null while it does not exist
    // A new view is told again why connections deliver nothing.
    void SetLogView(LogView* view);

    // --- gamepads; the adapters are null without a gamepad back end
    z::GamePadEventAdapter* GetGamePadAdapter(int slot) const;
    z::Event<z::VoidEventArg> GamePadsChanged;

    // --- timing and bridge addresses; the defaults are the program's, tests set others
    void SetReconnectInterval(Poco::Timestamp::TimeDiff microseconds) { reconnectInterval = microseconds; }
    void SetBridgePorts(int receivePort, int servicePort, const std::string& broadcastHost);

private:
    using TCPClientKey = std::pair<std::string, int>;

    BVConnections();

    z::MIDI* GetMIDI() const;
    void StartOSC(BVOSCConnection& connection);
    void Advertise(const BVOSCConnection& connection);
    z::OSCUDPSocket* GetUDPSocket(int port);
    void ResolveDestination(const std::string& host, int port, Poco::Net::SocketAddress& destination);
    void BuildBridgeMessage(const char* address);
    void ExplainUndelivered(std::size_t index, const BVOSCConnection& connection);
    void SendToBridge(const z::MIDIMessage& message, int bridge, const std::string& port);
    void ReceiveFromBridge(const void* socket, const z::OSCReceivedMessage& message);
    void LogGamePadLine(const void* sender, const std::string& prefix);
    int FindAdapter(const void* sender) const;

    std::vector<BVOSCConnection> oscConnections;
    std::vector<BVMIDIConnection> midiConnections;
    std::vector<BVBridgeConnection> bridgeConnections;
    std::vector<BVGamePadConnection> gamepadConnections;
    std::array<std::unique_ptr<z::GamePadEventAdapter>, kGamePadCount> gamepadAdapters;
    std::unordered_map<int, std::unique_ptr<z::OSCTCPServerSocket>> tcpServers;
    std::map<TCPClientKey, std::unique_ptr<z::OSCTCPClientSocket>> tcpClients;
    std::unordered_map<int, std::unique_ptr<z::OSCUDPSocket>> udpSockets;
    std::vector<std::unique_ptr<z::ZeroConfAdvertiser>> advertisers;
    bool noteOffVelocity = false;
    Poco::Timestamp lastReconnection;
    Poco::Timestamp::TimeDiff reconnectInterval = 5000000;
    std::atomic<int> started{0};
    z::OSCOutboundPacket packet;
    int bridgeReceivePort = 12102;
    int bridgeServicePort = 12101;
    std::string bridgeBroadcastHost = "255.255.255.255";
    LogView* logView = nullptr;
    // The reason last said for each OSC connection, to the log file and to the log view.
    std::array<Undelivered, kOSCCount> loggedUndelivered{};
    std::array<Undelivered, kOSCCount> shownUndelivered{};
    Poco::Logger& logger;
};
