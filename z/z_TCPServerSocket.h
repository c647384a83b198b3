#pragma once
#include "z_Event.h"

#include <Poco/FIFOBuffer.h>
#include <Poco/Mutex.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Runnable.h>

#include <atomic>
#include <memory>

namespace Poco
{
class Thread;
namespace Net
{
class ServerSocket;
class StreamSocket;
}
}

namespace z
{

// A listening TCP port that serves one client at a time on its own receive thread: accepts,
// appends the client's bytes to receiveBuffer (64 KiB) and raises connectEvent (client address),
// receiveEvent and disconnectEvent, bound to the application's queue until the owner unbinds them.
// Send belongs to the owner's thread; clientSocket is written by the receive thread only.
class TCPServerSocket : public Poco::Runnable
{
public:
    TCPServerSocket(int port, int addressFamily);
    TCPServerSocket(const TCPServerSocket&) = delete;
    TCPServerSocket& operator=(const TCPServerSocket&) = delete;
    // Must not run on the receive thread.
    ~TCPServerSocket() override;

    // Writes every byte to the connected client; errors are ignored.
    void Send(const char* bytes, unsigned length);
    // Whether a client is served, read under the socket mutex (safe on any thread).
    bool HasClient();
    // The served client's address; 0.0.0.0:0 without one or when the system cannot tell it.
    Poco::Net::SocketAddress GetClientAddress();

    // Ends serving for good: shuts the listening socket and the client's reading down and joins
    // the receive thread within kReceiveStopLimitMs (z_UDPSocket.h). False when the thread is
    // still running (logged): it may be inside a handler of these events, so the owner must
    // keep this object (KeepForever) rather than destroy it. The destructor calls it.
    bool StopReceiving();

    void run() override;

    Event<Poco::Net::SocketAddress> connectEvent;
    Event<VoidEventArg> disconnectEvent;
    Event<VoidEventArg> receiveEvent;
    // Set while a client is served; read it from the receive thread's handlers.
    std::unique_ptr<Poco::Net::StreamSocket> clientSocket;
    // Emptied when a client's connection ends, so its leftovers never reach the next client's.
    Poco::FIFOBuffer receiveBuffer;

private:
    void Serve(Poco::Net::StreamSocket& client, const Poco::Net::SocketAddress& address);

    Poco::Mutex socketMutex;
    std::unique_ptr<Poco::Thread> thread;
    std::unique_ptr<Poco::Net::ServerSocket> serverSocket;
    std::atomic<bool> closing;
};

}
