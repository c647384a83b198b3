/*
 * Makes a TCPClientSocket an OSC client. The inner socket's receive, connect and disconnect events
 * run at once on its receive thread, where frames are decoded and messages queued. connectEvent
 * and disconnectEvent are passed on to the application's queue, and sending checks for a
 * connection before framing packets through the shared TCP code.
 */
#include "z_OSCTCPClientSocket.h"

#include <Poco/Exception.h>
#include "z_App.h"

namespace z
{

OSCTCPClientSocket::OSCTCPClientSocket(int addressFamily, int framing) : OSCTCPSocket(framing)
{
    connectEvent.SetQueue(GetAppEventQueue());
    socket = std::make_unique<TCPClientSocket>(addressFamily);
    using Handler = EventHandler<OSCTCPClientSocket, VoidEventArg>;
    // With no queue, the handler runs on the thread that raises the event, so the receive buffer
    // is decoded before the next read.
    socket->receiveEvent.SetQueue(nullptr);
    socket->receiveEvent.AddHandler(Handler(this, &OSCTCPClientSocket::OnSocketReceiveEvent));
    socket->connectEvent.SetQueue(nullptr);
    socket->connectEvent.AddHandler(Handler(this, &OSCTCPClientSocket::OnSocketConnectEvent));
    socket->disconnectEvent.SetQueue(nullptr);
    socket->disconnectEvent.AddHandler(EventHandler<OSCTCPSocket, VoidEventArg>(this, &OSCTCPSocket::OnSocketDisconnectEvent));
}

OSCTCPClientSocket::~OSCTCPClientSocket()
{
    if (!socket->StopReceiving())
    {
        // A receive thread stuck in this socket's decoding may still come back through the inner
        // socket, which then stays; its disconnect must not reach this object.
        socket->disconnectEvent.SetEnabled(false);
        // Ownership is given up without deleting, so a thread that did not stop never touches a
        // freed socket; the reset below then has nothing to destroy.
        KeepForever(socket.release());
    }
    socket.reset();
}

void OSCTCPClientSocket::Connect(const std::string& host, int port)
{
    socket->Connect(host, port);
}

void OSCTCPClientSocket::Connect(const Poco::Net::SocketAddress& address)
{
    socket->Connect(address);
}

void OSCTCPClientSocket::Disconnect()
{
    socket->Disconnect();
}

void OSCTCPClientSocket::Send(const OSCOutboundPacket& packet)
{
    SendFramed(packet, [this](const char* bytes, unsigned length) { socket->Send(bytes, length); });
}

bool OSCTCPClientSocket::SendPacket(const OSCOutboundPacket& packet, const Poco::Net::SocketAddress&)
{
    // Checked first, so an unconnected socket returns false and writes no framing bytes.
    if (!socket->IsConnected())
        return false;
    Send(packet);
    return true;
}

Poco::Net::SocketAddress OSCTCPClientSocket::GetSendPeer(const Poco::Net::SocketAddress&)
{
    try
    {
        return socket->GetPeerAddress();
    }
    catch (const Poco::Exception&)
    {
        // If the peer cannot be read, the empty address is returned instead of letting the
        // exception reach traffic logging.
        return Poco::Net::SocketAddress();
    }
}

TCPClientSocket& OSCTCPClientSocket::GetSocket()
{
    return *socket;
}

bool OSCTCPClientSocket::OnSocketReceiveEvent(const void* sender, const VoidEventArg& arg)
{
    // This runs on the receive thread; OnReceiveEvent locks the inner buffer while it takes frames
    // out.
    OnReceiveEvent(socket->receiveBuffer, socket->GetPeerAddress());
    return true;
}

bool OSCTCPClientSocket::OnSocketConnectEvent(const void* sender, const VoidEventArg& arg)
{
    // Raised before the connection's receive loop starts, so the decoder is not in use.
    ResetDecoder();
    connectEvent.Notify(this, arg);
    return true;
}

}
