/*
 * Runs one outgoing TCP connection at a time, with a receive thread. Connect ends and joins the
 * previous connection, connects a new socket with a one-second timeout, raises connectEvent and
 * starts run on the thread. run takes its own handle on that socket and appends each arrival to
 * receiveBuffer with one receiveEvent. When the connection ends, run empties the buffer and
 * disconnects if the socket is still the one it read. socketMutex guards socket between the
 * owner's calls and the receive thread.
 */
#include "z_TCPClientSocket.h"

#include "z_App.h"
#include "z_UDPSocket.h"

#include <Poco/Net/StreamSocket.h>
#include <Poco/Thread.h>

#include <netinet/in.h>
#include <sys/socket.h>

namespace z
{
namespace
{

// Reading into the buffer holds its lock, so the wait for data happens outside it; otherwise a
// reader on another thread would block until the next bytes arrive.
bool WaitForServerData(Poco::Net::StreamSocket& connection)
{
    // Polls in one-second steps until the socket is readable or in error, which includes a closed
    // or shut-down connection, so it only ever returns true.
    while (!connection.poll(Poco::Timespan(1, 0), Poco::Net::Socket::SELECT_READ | Poco::Net::Socket::SELECT_ERROR))
    {
    }
    return true;
}

}

TCPClientSocket::TCPClientSocket(int addressFamily)
    : receiveBuffer(65536, false), addressFamily(addressFamily)
{
    EventQueue* queue = GetAppEventQueue();
    connectEvent.SetQueue(queue);
    disconnectEvent.SetQueue(queue);
    receiveEvent.SetQueue(queue);
}

TCPClientSocket::~TCPClientSocket()
{
    StopReceiving();
}

bool TCPClientSocket::StopReceiving()
{
    // Disconnect comes first: its shutdown ends the thread's wait, so the join can complete.
    Disconnect();
    return JoinThread();
}

void TCPClientSocket::Connect(const Poco::Net::SocketAddress& address)
{
    Disconnect();
    // The previous connection's loop must have returned before a thread starts again.
    JoinThread();
    Poco::Mutex::ScopedLock lock(socketMutex);
    if (!thread)
        thread = std::make_unique<Poco::Thread>();
    const bool v6 = addressFamily == 1;
    socket = std::make_unique<Poco::Net::StreamSocket>(v6 ? Poco::Net::SocketAddress::IPv6
                                                          : Poco::Net::SocketAddress::IPv4);
    try
    {
        if (v6)
            socket->impl()->setOption(IPPROTO_IPV6, IPV6_V6ONLY, 0);
        const Poco::Net::SocketAddress target =
            v6 && address.family() == Poco::Net::SocketAddress::IPv4 ? MapToIPv6(address) : address;
        socket->connect(target, Poco::Timespan(1000000));
        connectEvent.Notify(this, VoidEventArg());
        // connectEvent is raised before the thread starts, so it precedes any receiveEvent of this
        // connection.
        thread->start(*this);
    }
    catch (const Poco::Exception&)
    {
        socket.reset();
        disconnectEvent.Notify(this, VoidEventArg());
    }
}

void TCPClientSocket::Connect(const std::string& host, int port)
{
    Poco::Net::SocketAddress address;
    try
    {
        // The port is cut to 16 bits, so 70000 becomes 4464; a host that does not resolve throws.
        address = Poco::Net::SocketAddress(host, static_cast<Poco::UInt16>(port));
    }
    catch (const Poco::Exception&)
    {
        // Either way the outcome is one disconnect event and no connection.
        if (IsConnected())
            Disconnect();
        else
            disconnectEvent.Notify(this, VoidEventArg());
        return;
    }
    Connect(address);
}

void TCPClientSocket::Disconnect()
{
    Poco::Mutex::ScopedLock lock(socketMutex);
    if (!socket)
        return;
    try
    {
        socket->shutdown();
    }
    catch (const Poco::Exception&)
    {
    }
    socket.reset();
    disconnectEvent.Notify(this, VoidEventArg());
}

bool TCPClientSocket::IsConnected()
{
    Poco::Mutex::ScopedLock lock(socketMutex);
    return socket != nullptr;
}

Poco::Net::SocketAddress TCPClientSocket::GetPeerAddress()
{
    Poco::Mutex::ScopedLock lock(socketMutex);
    if (!socket)
        return Poco::Net::SocketAddress();
    return socket->peerAddress();
}

void TCPClientSocket::Send(const char* bytes, unsigned length)
{
    Poco::Mutex::ScopedLock lock(socketMutex);
    if (!socket)
        return;
    try
    {
        // MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of raising
        // SIGPIPE.
        socket->sendBytes(bytes, static_cast<int>(length), MSG_NOSIGNAL);
    }
    catch (const Poco::Exception&)
    {
        // Poco::Mutex is recursive, so Disconnect can take socketMutex again while this call holds
        // it.
        Disconnect();
    }
}

void TCPClientSocket::run()
{
    Poco::Net::StreamSocket connection;
    {
        Poco::Mutex::ScopedLock lock(socketMutex);
        if (!socket)
            return;
        connection = *socket;
    }
    try
    {
        // receiveBytes returns 0 when the peer closes or after the local shutdown, which ends the
        // loop; a thrown error ends it the same way.
        while (WaitForServerData(connection) && connection.receiveBytes(receiveBuffer) > 0)
            receiveEvent.Notify(this, VoidEventArg());
    }
    catch (const Poco::Exception&)
    {
    }
    receiveBuffer.drain();
    Poco::Mutex::ScopedLock lock(socketMutex);
    // Only the connection this loop was started for; a newer one is not ours to end.
    if (socket && socket->impl() == connection.impl())
        Disconnect();
}

bool TCPClientSocket::JoinThread()
{
    // The receive thread cannot join itself; it would wait forever.
    if (thread && Poco::Thread::current() == thread.get())
        return true;
    return JoinReceiveThread(thread, "z::TCPClientSocket");
}

}
