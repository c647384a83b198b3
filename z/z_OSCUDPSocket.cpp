/*
 * Connects a UDPSocket to the OSC parser. The inner socket hands each datagram to OnDatagram as
 * this object's sink, and the sender address is rebuilt only when it changes. The bytes go through
 * DispatchPacket, whose parse errors are logged rather than thrown. Sending writes a packet's
 * bytes as one datagram.
 */
#include "z_OSCUDPSocket.h"

#include <cstring>

namespace z
{

OSCUDPSocket::OSCUDPSocket(int port, int addressFamily) : socket(std::make_unique<UDPSocket>(port, addressFamily))
{
    socket->receiveEvent.SetQueue(nullptr);
    // From here on, datagrams arrive through OnDatagram on the receive thread; the null queue
    // keeps receive-event handlers on that thread too.
    socket->SetSink(this);
}

bool OSCUDPSocket::IsOpen()
{
    return socket->IsOpen();
}

Poco::Net::SocketAddress OSCUDPSocket::GetLocalAddress()
{
    return socket->GetLocalAddress();
}

OSCUDPSocket::~OSCUDPSocket()
{
    // A receive thread stuck in this socket's parsing may still come back through the inner
    // socket, which then stays.
    if (!socket->StopReceiving())
        KeepForever(socket.release());
    socket.reset();
}

void OSCUDPSocket::SendTo(const Poco::Net::SocketAddress& address, const OSCOutboundPacket& packet)
{
    socket->SendTo(address, packet.stream.Data(), static_cast<unsigned>(packet.stream.Size()));
}

void OSCUDPSocket::SendTo(const std::string& host, int port, const OSCOutboundPacket& packet)
{
    socket->SendTo(host, port, packet.stream.Data(), static_cast<unsigned>(packet.stream.Size()));
}

bool OSCUDPSocket::SendPacket(const OSCOutboundPacket& packet, const Poco::Net::SocketAddress& destination)
{
    // Port 0 is no destination: an unset or unresolved address, which no datagram reaches.
    if (destination.port() == 0)
        return false;
    SendTo(destination, packet);
    return true;
}

Poco::Net::SocketAddress OSCUDPSocket::GetSendPeer(const Poco::Net::SocketAddress& destination)
{
    return destination;
}

bool OSCUDPSocket::OnReceiveEvent(const void*, const Poco::SharedPtr<UDPReceivedPacket>& packet)
{
    Receive(packet->data.begin(), packet->data.size(), packet->sender, packet->timestamp);
    return true;
}

void OSCUDPSocket::OnDatagram(const char* bytes, std::size_t length, const sockaddr* from, unsigned fromLength,
                              const Poco::Timestamp& time)
{
    // With no handlers nothing would be raised, so not even the sender address is built.
    if (receiveEvent.GetHandlerCount() == 0)
        return;
    // The raw address bytes are compared first, so a steady peer reuses lastSender without a new
    // SocketAddress per datagram.
    if (lastSender.length() != fromLength || std::memcmp(lastSender.addr(), from, fromLength) != 0)
    {
        try
        {
            lastSender = Poco::Net::SocketAddress(from, fromLength);
        }
        catch (const Poco::Exception&)
        {
            // An address Poco cannot represent drops the datagram, and lastSender keeps the
            // previous peer.
            return;
        }
    }
    Receive(bytes, length, lastSender, time);
}

void OSCUDPSocket::Receive(const char* bytes, std::size_t length, const Poco::Net::SocketAddress& from,
                           const Poco::Timestamp& time)
{
    // This check is repeated because OnReceiveEvent enters without OnDatagram's check.
    if (receiveEvent.GetHandlerCount() == 0)
        return;
    try
    {
        DispatchPacket(bytes, length, from, time);
    }
    catch (const osc::Exception& e)
    {
        // Messages raised before the fault have already gone out; only the rest of the packet is
        // lost.
        LogParseFailure("z::OSCUDPSocket::OnReceiveEvent", e);
    }
}

}
