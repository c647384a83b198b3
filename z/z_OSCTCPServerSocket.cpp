#include "z_OSCTCPServerSocket.h"

#include "z_App.h"

#include <Poco/Net/StreamSocket.h>

namespace z
{

OSCTCPServerSocket::OSCTCPServerSocket(int port, int addressFamily, int framing) : OSCTCPSocket(framing)
{
    connectEvent.SetQueue(GetAppEventQueue());
    socket = std::make_unique<TCPServerSocket>(port, addressFamily);
    socket->receiveEvent.SetQueue(nullptr);
    socket->receiveEvent.AddHandler(
        EventHandler<OSCTCPServerSocket, VoidEventArg>(this, &OSCTCPServerSocket::OnSocketReceiveEvent));
    socket->connectEvent.SetQueue(nullptr);
    socket->connectEvent.AddHandler(EventHandler<OSCTCPServerSocket, Poco::Net::SocketAddress>(
        this, &OSCTCPServerSocket::OnSocketConnectEvent));
    socket->disconnectEvent.SetQueue(nullptr);
    socket->disconnectEvent.AddHandler(
        EventHandler<OSCTCPSocket, VoidEventArg>(this, &OSCTCPSocket::OnSocketDisconnectEvent));
}

OSCTCPServerSocket::~OSCTCPServerSocket()
{
    if (!socket->StopReceiving())
    {
        // A receive thread stuck in this socket's decoding may still come back through the inner
        // socket, which then stays; its disconnect must not reach this object.
        socket->disconnectEvent.SetEnabled(false);
        KeepForever(socket.release());
    }
    socket.reset();
}

void OSCTCPServerSocket::Send(const OSCOutboundPacket& packet)
{
    SendFramed(packet, [this](const char* bytes, unsigned length) { socket->Send(bytes, length); });
}

bool OSCTCPServerSocket::SendPacket(const OSCOutboundPacket& packet, const Poco::Net::SocketAddress&)
{
    if (!socket->HasClient())
        return false;
    Send(packet);
    return true;
}

Poco::Net::SocketAddress OSCTCPServerSocket::GetSendPeer(const Poco::Net::SocketAddress&)
{
    return socket->GetClientAddress();
}

TCPServerSocket& OSCTCPServerSocket::GetSocket()
{
    return *socket;
}

bool OSCTCPServerSocket::OnSocketReceiveEvent(const void* sender, const VoidEventArg& arg)
{
    // Runs on the receive thread, the only writer of clientSocket.
    const Poco::Net::SocketAddress peer =
        socket->clientSocket ? socket->clientSocket->peerAddress() : Poco::Net::SocketAddress();
    OnReceiveEvent(socket->receiveBuffer, peer);
    return true;
}

bool OSCTCPServerSocket::OnSocketConnectEvent(const void* sender, const Poco::Net::SocketAddress& address)
{
    // Raised on the receive thread before the client's first read.
    ResetDecoder();
    connectEvent.Notify(this, address);
    return true;
}

}
