/*
 * Listens on a port and serves one client at a time on a single thread. run accepts a connection,
 * and Serve stores it as clientSocket under socketMutex and raises connectEvent with the client's
 * address. Serve then appends arrivals to receiveBuffer with one receiveEvent each. When the
 * client goes, it empties the buffer, clears clientSocket and raises disconnectEvent before the
 * next accept. Further clients wait in the listen backlog of 64. StopReceiving sets closing and
 * shuts the sockets down to end the thread; the destructor closes the listener only after that.
 */
#include "z_TCPServerSocket.h"

#include "z_App.h"
#include "z_UDPSocket.h"

#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Thread.h>

#include <sys/socket.h>

namespace z
{
namespace
{

// Reading into the buffer holds its lock, so the wait for data happens outside it; otherwise a
// reader on another thread would block until the next bytes arrive.
bool WaitForClientData(Poco::Net::StreamSocket& connection)
{
    while (!connection.poll(Poco::Timespan(1, 0), Poco::Net::Socket::SELECT_READ | Poco::Net::Socket::SELECT_ERROR))
    {
    }
    return true;
}

}

TCPServerSocket::TCPServerSocket(int port, int addressFamily) : receiveBuffer(65536, false), closing(false)
{
    EventQueue* queue = GetAppEventQueue();
    connectEvent.SetQueue(queue);
    disconnectEvent.SetQueue(queue);
    receiveEvent.SetQueue(queue);
    try
    {
        serverSocket = std::make_unique<Poco::Net::ServerSocket>();
        if (addressFamily == 1)
        {
            const Poco::Net::IPAddress any = Poco::Net::IPAddress::wildcard(Poco::Net::IPAddress::IPv6);
            // The socket is bound to the IPv6 wildcard with address and port reuse and IPV6_V6ONLY
            // off, so IPv4 clients are accepted too.
            serverSocket->bind6(Poco::Net::SocketAddress(any, static_cast<Poco::UInt16>(port)), true, true, false);
        }
        else
        {
            const Poco::Net::IPAddress any = Poco::Net::IPAddress::wildcard(Poco::Net::IPAddress::IPv4);
            serverSocket->bind(Poco::Net::SocketAddress(any, static_cast<Poco::UInt16>(port)), true, true);
        }
        // Listening before the constructor returns: a client that connects at once is not refused.
        serverSocket->listen(64);
        thread = std::make_unique<Poco::Thread>();
        thread->start(*this);
    }
    catch (const Poco::Exception&)
    {
        // A failed bind or listen leaves no listener and no thread; the object then never has a
        // client.
        serverSocket.reset();
    }
}

TCPServerSocket::~TCPServerSocket()
{
    StopReceiving();
    if (serverSocket)
    {
        try
        {
            serverSocket->close();
        }
        catch (const Poco::Exception&)
        {
        }
    }
    serverSocket.reset();
}

bool TCPServerSocket::StopReceiving()
{
    // Shut down now to wake the accept or the read; close only after the thread is gone, so
    // that it never works on a released socket.
    closing.store(true);
    if (serverSocket)
    {
        try
        {
            // A blocked accept then fails, and run returns.
            serverSocket->impl()->shutdown();
        }
        catch (const Poco::Exception&)
        {
        }
    }
    {
        Poco::Mutex::ScopedLock lock(socketMutex);
        if (clientSocket)
        {
            try
            {
                // Only the receive side is shut down: the client's poll then reports ready and
                // receiveBytes returns 0, which ends Serve.
                clientSocket->shutdownReceive();
            }
            catch (const Poco::Exception&)
            {
            }
        }
    }
    return JoinReceiveThread(thread, "z::TCPServerSocket");
}

void TCPServerSocket::Send(const char* bytes, unsigned length)
{
    Poco::Mutex::ScopedLock lock(socketMutex);
    if (!clientSocket)
        return;
    try
    {
        // Errors are ignored here; the receive loop ends a dead connection.
        clientSocket->sendBytes(bytes, static_cast<int>(length), MSG_NOSIGNAL);
    }
    catch (const Poco::Exception&)
    {
    }
}

bool TCPServerSocket::HasClient()
{
    Poco::Mutex::ScopedLock lock(socketMutex);
    return clientSocket != nullptr;
}

Poco::Net::SocketAddress TCPServerSocket::GetClientAddress()
{
    Poco::Mutex::ScopedLock lock(socketMutex);
    if (!clientSocket)
        return Poco::Net::SocketAddress();
    try
    {
        return clientSocket->peerAddress();
    }
    catch (const Poco::Exception&)
    {
        return Poco::Net::SocketAddress();
    }
}

void TCPServerSocket::run()
{
    // closing is checked once per client, so after a stop the loop ends as soon as the current
    // client is done.
    while (!closing.load())
    {
        Poco::Net::SocketAddress clientAddress;
        Poco::Net::StreamSocket client;
        try
        {
            client = serverSocket->acceptConnection(clientAddress);
        }
        catch (const Poco::Exception&)
        {
            return;
        }
        Serve(client, clientAddress);
    }
}

void TCPServerSocket::Serve(Poco::Net::StreamSocket& client, const Poco::Net::SocketAddress& address)
{
    {
        Poco::Mutex::ScopedLock lock(socketMutex);
        clientSocket = std::make_unique<Poco::Net::StreamSocket>(client);
        // StopReceiving may have run between the accept and this store, while clientSocket was
        // still empty. Shutting the receive side here ends that late client at once.
        if (closing.load())
            client.shutdownReceive();
    }
    try
    {
        connectEvent.Notify(this, address);
        while (WaitForClientData(client) && client.receiveBytes(receiveBuffer) > 0)
            receiveEvent.Notify(this, VoidEventArg());
    }
    catch (const Poco::Exception&)
    {
    }
    receiveBuffer.drain();
    {
        Poco::Mutex::ScopedLock lock(socketMutex);
        // clientSocket is cleared before disconnectEvent is raised, so its handlers see HasClient
        // return false.
        clientSocket.reset();
    }
    disconnectEvent.Notify(this, VoidEventArg());
}

}
