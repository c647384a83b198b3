#pragma once
#include "z_Event.h"

#include <Poco/FIFOBuffer.h>
#include <Poco/Mutex.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Runnable.h>

#include <memory>
#include <string>

namespace Poco
{
class Thread;
namespace Net
{
class StreamSocket;
}
}

namespace z
{

// An outgoing TCP connection with a receive thread that appends what arrives to receiveBuffer
// (64 KiB) and raises receiveEvent; connectEvent and disconnectEvent tell the outcome of
// Connect and the end of a connection. Events are bound to the application's queue until the
// owner unbinds them. Operations belong to the owner's thread; none reconnects by itself.
class TCPClientSocket : public Poco::Runnable
{
public:
    explicit TCPClientSocket(int addressFamily);
    TCPClientSocket(const TCPClientSocket&) = delete;
    TCPClientSocket& operator=(const TCPClientSocket&) = delete;
    // Must not run on the receive thread.
    ~TCPClientSocket() override;

    // --- Connection ---

    // Ends any current connection, then tries the address for up to 1 second.
    void Connect(const Poco::Net::SocketAddress& address);
    void Connect(const std::string& host, int port);
    void Disconnect();
    bool IsConnected();
    // 0.0.0.0:0 when not connected; throws when the system cannot tell the peer.
    Poco::Net::SocketAddress GetPeerAddress();

    // --- Data ---

    // Writes every byte; a failed write ends the connection.
    void Send(const char* bytes, unsigned length);

    // Disconnects and joins the receive thread within kReceiveStopLimitMs (z_UDPSocket.h).
    // False when the thread is still running (logged): it may be inside a handler of these
    // events, so the owner must keep this object (KeepForever) rather than destroy it. The
    // destructor calls it.
    bool StopReceiving();

    void run() override;

    Event<VoidEventArg> connectEvent;
    Event<VoidEventArg> disconnectEvent;
    Event<VoidEventArg> receiveEvent;
    // Emptied when a connection ends, so its leftovers never precede the next one's bytes.
    Poco::FIFOBuffer receiveBuffer;

private:
    // Joins the thread of the previous connection unless called on it; one that does not end
    // in time is left running and the next connection gets a new thread object.
    bool JoinThread();

    Poco::Mutex socketMutex;
    std::unique_ptr<Poco::Thread> thread;
    // The receive loop holds its own handle on the connection it reads, so releasing this one
    // never frees the socket under a blocked read.
    std::unique_ptr<Poco::Net::StreamSocket> socket;
    int addressFamily;
};

}
