#pragma once
#include "z_Event.h"
#include "z_GUIView.h"

#include <Poco/Net/SocketAddress.h>
#include <Poco/SharedPtr.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace z
{

class GUILogView;
class OSCOutboundPacket;
class OSCReceivedMessage;
class OSCUDPSocket;
class SyntaxHighlighting;
class ZeroConfAdvertiser;

// The OSC traffic monitor: one coloured line per message in its only child, a read-only log.
// Fed by its owner (LogMessage, LogPacket), by the OSC UDP sockets it is told to watch (not
// owned) and, built to listen, by a socket of its own that it may advertise. Owns its log,
// highlighter, own socket and advertiser; main thread only (socket messages are queued there).
class GUIOSCLogView : public GUIView
{
public:
    explicit GUIOSCLogView(bool listen);
    ~GUIOSCLogView() override;

    // ---- State ----

    // Subscribes to (or leaves) the watched sockets with CONNECT (DISCONNECT) lines and, when
    // listening, opens (closes) the own socket. A real change raises enabledEvent.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled; }
    bool IsListening() const { return listen; }
    void SetShowTimestamps(bool show);
    // Bit 0 CONNECT, 1 DISCONNECT, 2 RECEIVE, 3 SEND lines.
    void SetEventFilter(unsigned bit, bool shown);
    GUILogView* GetLogView() const { return log; }
    SyntaxHighlighting* GetHighlighter() const { return highlighter.get(); }

    // ---- Own socket (listen mode) ----

    // Ports outside 1 to 65535 leave the monitor without a socket.
    void SetPort(int port);
    int GetPort() const { return port; }
    // Advertises the own socket as "_osc._udp." while it is open.
    void SetAdvertise(bool advertise);
    bool GetAdvertise() const { return advertise; }
    // Null unless listening, enabled and given a valid port.
    OSCUDPSocket* GetOwnSocket() const { return ownSocket.get(); }
    // Closes and reopens the own socket with the current settings; nothing unless listening.
    void RestartListener();

    // ---- Watched sockets (not owned; the same socket may be listed twice) ----

    void AddSocket(OSCUDPSocket* socket);
    // Erases the first entry equal to socket.
    void RemoveSocket(OSCUDPSocket* socket);
    void RemoveAllSockets();

    // ---- Lines ----

    // One RECEIVE or SEND line with the message's time, when enabled and that kind is shown.
    void LogMessage(const OSCReceivedMessage& message, bool received);
    // The packet, which must hold one message, read as a message from the endpoint.
    void LogPacket(const Poco::Net::SocketAddress& endpoint, const OSCOutboundPacket& packet, bool received);
    // The line LogMessage writes, without the filters.
    static std::string FormatMessage(const OSCReceivedMessage& message, bool received);
    // An empty message throws Poco::NullPointerException. Never consumes the message.
    bool OnReceiveMessage(const void* sender, const Poco::SharedPtr<OSCReceivedMessage>& message);

    Event<bool> enabledEvent;

private:
    void AppendSocketLine(const char* prefix, OSCUDPSocket& socket);

    bool enabled = false;
    const bool listen;
    bool advertise = false;
    int port = 8000;
    unsigned eventMask = 15;
    GUILogView* log = nullptr;
    std::unique_ptr<SyntaxHighlighting> highlighter;
    std::vector<OSCUDPSocket*> sockets;
    std::unique_ptr<OSCUDPSocket> ownSocket;
    std::unique_ptr<ZeroConfAdvertiser> advertiser;
};

}
