#pragma once
#include "z_OSCTCPSocket.h"
#include "z_TCPServerSocket.h"

#include <memory>

namespace z
{

// A listening OSC port over a TCPServerSocket, serving one client at a time; frames are decoded
// on the inner receive thread, and messages, connectEvent (client address) and disconnectEvent
// reach the owner on the main thread. Send belongs to the owner's thread.
class OSCTCPServerSocket : public OSCTCPSocket
{
public:
    OSCTCPServerSocket(int port, int addressFamily, int framing);
    // Must not run on the inner socket's receive thread. Joins it within kReceiveStopLimitMs;
    // one that does not stop is logged and left behind with the inner socket.
    ~OSCTCPServerSocket();

    // Writes to the connected client; nothing without one; errors are ignored.
    void Send(const OSCOutboundPacket& packet);
    bool SendPacket(const OSCOutboundPacket& packet, const Poco::Net::SocketAddress& destination) override;
    Poco::Net::SocketAddress GetSendPeer(const Poco::Net::SocketAddress& destination) override;
    TCPServerSocket& GetSocket();

    bool OnSocketReceiveEvent(const void* sender, const VoidEventArg& arg);
    bool OnSocketConnectEvent(const void* sender, const Poco::Net::SocketAddress& address);

    Event<Poco::Net::SocketAddress> connectEvent;

private:
    std::unique_ptr<TCPServerSocket> socket;
};

}
