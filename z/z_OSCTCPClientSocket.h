#pragma once
#include "z_OSCTCPSocket.h"
#include "z_TCPClientSocket.h"

#include <memory>
#include <string>

namespace z
{

// An OSC connection to a TCP server over a TCPClientSocket whose events run at once on the
// thread that raises them; messages, connectEvent and disconnectEvent reach the owner on the
// main thread. Connect, Disconnect and Send belong to the owner's thread; it reconnects.
class OSCTCPClientSocket : public OSCTCPSocket
{
public:
    OSCTCPClientSocket(int addressFamily, int framing);
    // Must not run on the inner socket's receive thread. Joins it within kReceiveStopLimitMs;
    // one that does not stop is logged and left behind with the inner socket.
    ~OSCTCPClientSocket();

    void Connect(const std::string& host, int port);
    void Connect(const Poco::Net::SocketAddress& address);
    void Disconnect();
    // Does nothing while not connected; a failed write ends the connection.
    void Send(const OSCOutboundPacket& packet);
    bool SendPacket(const OSCOutboundPacket& packet, const Poco::Net::SocketAddress& destination) override;
    Poco::Net::SocketAddress GetSendPeer(const Poco::Net::SocketAddress& destination) override;
    TCPClientSocket& GetSocket();

    bool OnSocketReceiveEvent(const void* sender, const VoidEventArg& arg);
    bool OnSocketConnectEvent(const void* sender, const VoidEventArg& arg);

    Event<VoidEventArg> connectEvent;

private:
    std::unique_ptr<TCPClientSocket> socket;
};

}
