#pragma once
#include "z_OSCOutboundPacket.h"
#include "z_OSCSocket.h"

#include <memory>

namespace z
{

// OSC over UDP: owns a UDPSocket whose datagrams are parsed on its receive thread; messages
// reach receiveEvent's handlers on the main thread. SendTo sends one packet as one datagram.
class OSCUDPSocket : public OSCSocket, private UDPSocket::Sink
{
public:
    // A negative port gives a send-only socket.
    OSCUDPSocket(int port, int addressFamily);
    // Joins the receive thread within kReceiveStopLimitMs (one that does not stop is logged and
    // left behind with the inner socket); messages still queued are never delivered.
    ~OSCUDPSocket();

    void SendTo(const Poco::Net::SocketAddress& address, const OSCOutboundPacket& packet);
    void SendTo(const std::string& host, int port, const OSCOutboundPacket& packet);
    bool SendPacket(const OSCOutboundPacket& packet, const Poco::Net::SocketAddress& destination) override;
    Poco::Net::SocketAddress GetSendPeer(const Poco::Net::SocketAddress& destination) override;

    // Those of the inner socket.
    bool IsOpen();
    Poco::Net::SocketAddress GetLocalAddress();

    // Runs on the receive thread.
    bool OnReceiveEvent(const void* sender, const Poco::SharedPtr<UDPReceivedPacket>& packet);

private:
    void OnDatagram(const char* bytes, std::size_t length, const sockaddr* from, unsigned fromLength,
                    const Poco::Timestamp& time) override;
    void Receive(const char* bytes, std::size_t length, const Poco::Net::SocketAddress& from,
                 const Poco::Timestamp& time);

    std::unique_ptr<UDPSocket> socket;
    // The last peer, kept so that its datagrams need no new address each (receive thread).
    Poco::Net::SocketAddress lastSender;
};

}
