#pragma once
#include "z_Event.h"

#include <Poco/Buffer.h>
#include <Poco/Net/IPAddress.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Runnable.h>
#include <Poco/SharedPtr.h>
#include <Poco/Timestamp.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct sockaddr;

namespace Poco
{
class Thread;
namespace Net
{
class MulticastSocket;
}
}

namespace z
{

// IPv4 addresses as IPv4-mapped IPv6 ones, so that both families compare on IPv6 sockets.
Poco::Net::IPAddress MapToIPv6(const Poco::Net::IPAddress& address);
Poco::Net::SocketAddress MapToIPv6(const Poco::Net::SocketAddress& address);

// Logs on the framework channel how many received items were dropped for the named owner.
void LogDroppedReceiveItems(const char* owner, long count);

// Stopping a socket waits this long for its receive thread. Its handlers parse at most one
// read, so a thread still running by then is stuck: it is logged and left running rather than
// waited on, and what it may still use is never freed.
constexpr long kReceiveStopLimitMs = 3000;

// Joins the thread for at most kReceiveStopLimitMs and empties the pointer either way. A thread
// that has not ended is logged for the owner and its object kept (KeepForever); false then.
// Null, never started or ended: true.
bool JoinReceiveThread(std::unique_ptr<Poco::Thread>& thread, const char* owner);

// Keeps an object that a stuck receive thread may still use for the life of the process.
void KeepForever(const void* object);

// An event for items that receive threads raise faster than the main thread may take them:
// while bound, at most kMaxPending items wait; further ones are dropped, counted, and the count
// is logged on the main thread at the next delivery.
template <class Arg>
class ReceiveEvent : public Event<Arg>
{
public:
    static constexpr int kMaxPending = 4096;

    explicit ReceiveEvent(const char* owner) : owner(owner), waiting(0), dropped(0)
    {
    }

    // Callable from any thread; returns false when the item was dropped.
    bool Raise(const void* sender, const Arg& arg)
    {
        if (this->IsEnabled() && this->GetQueue())
        {
            if (waiting.fetch_add(1) >= kMaxPending)
            {
                waiting.fetch_sub(1);
                dropped.fetch_add(1);
                return false;
            }
        }
        this->Notify(sender, arg);
        return true;
    }

    void DispatchPending() override
    {
        LogDropped();
        Event<Arg>::DispatchPending();
    }

    std::size_t DispatchPendingUpTo(std::size_t limit) override
    {
        LogDropped();
        return Event<Arg>::DispatchPendingUpTo(limit);
    }

protected:
    // The count drops by exactly what a delivery took, so the queue never holds more than
    // kMaxPending items, however the receive thread interleaves with the delivery.
    void OnPendingTaken(std::size_t count) override
    {
        waiting.fetch_sub(static_cast<int>(count));
    }

private:
    void LogDropped()
    {
        const long lost = dropped.exchange(0);
        if (lost > 0)
            LogDroppedReceiveItems(owner, lost);
    }

    const char* owner;
    std::atomic<int> waiting;
    std::atomic<long> dropped;
};

// One received datagram: its bytes, its sender and its wall-clock time of receipt. Built by a
// receive thread, shared by reference counting and never changed afterwards.
class UDPReceivedPacket
{
public:
    UDPReceivedPacket(const char* bytes, std::size_t length, const Poco::Net::SocketAddress& sender);

    Poco::Buffer<char> data;
    Poco::Net::SocketAddress sender;
    Poco::Timestamp timestamp;
};

// A UDP socket (both families; broadcast on, port reuse on). Bound to a port it owns a receive
// thread that reads datagrams in batches and raises every one on receiveEvent, which is bound to
// the application's queue until the owner unbinds it, or hands it to a sink. SendTo may be called
// from any thread; failures are never reported. Within a UDPSendBatch on the sending thread,
// sends are held and written together when the batch ends.
class UDPSocket : public Poco::Runnable
{
public:
    // Takes datagrams on the receive thread in place of receiveEvent, without a record per
    // datagram: bytes and sender are valid only during the call; time is when the read returned.
    class Sink
    {
    public:
        virtual void OnDatagram(const char* bytes, std::size_t length, const sockaddr* sender, unsigned senderLength,
                                const Poco::Timestamp& time) = 0;

    protected:
        ~Sink() = default;
    };

    // A negative port gives a send-only socket.
    UDPSocket(int port, int addressFamily);
    UDPSocket(const UDPSocket&) = delete;
    UDPSocket& operator=(const UDPSocket&) = delete;
    // Must not run on the receive thread.
    ~UDPSocket() override;

    void SendTo(const Poco::Net::SocketAddress& address, const char* bytes, unsigned length);
    void SendTo(const std::string& host, int port, const char* bytes, unsigned length);
    // Writes what a batch holds for this socket; the batch calls it when it ends or fills.
    void SendHeld();

    // Set by the owner before the datagrams it wants arrive; null gives them to receiveEvent.
    void SetSink(Sink* sink);

    // Ends receiving for good: shuts the socket down and joins the receive thread within
    // kReceiveStopLimitMs. False when the thread is still running (logged): it may be inside a
    // handler of receiveEvent, so the owner must keep this object (KeepForever) rather than
    // destroy it. The destructor calls it; calling it again does nothing.
    bool StopReceiving();

    // False when the socket could not be made or bound (a port held by another socket).
    bool IsOpen();
    // The address the system reports for the socket ([::]:8000 for a dual-stack wildcard);
    // 0.0.0.0:0 when it is not open.
    Poco::Net::SocketAddress GetLocalAddress();

    void run() override;

    ReceiveEvent<Poco::SharedPtr<UDPReceivedPacket>> receiveEvent;

private:
    // Sends held by a batch, in order: their bytes end to end and each one's destination.
    struct Held
    {
        std::size_t offset;
        std::size_t length;
        std::size_t addressOffset;
        unsigned addressLength;
    };

    void Hold(const Poco::Net::SocketAddress& address, const char* bytes, unsigned length);
    void SendHeldLocked();

    Poco::Mutex socketMutex;
    std::vector<char> heldBytes;
    std::vector<char> heldAddresses;
    std::vector<Held> held;
    std::atomic<Sink*> sink;
    std::unique_ptr<Poco::Thread> thread;
    std::unique_ptr<Poco::Net::MulticastSocket> socket;
    std::atomic<bool> stopping;
};

}
