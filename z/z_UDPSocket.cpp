/*
 * A UDP socket built on a Poco multicast socket. When a port is bound, a receive thread reads up
 * to 16 datagrams per recvmmsg call and passes each one to the sink. Without a sink, it raises
 * receiveEvent on the app's event queue with a UDPReceivedPacket. Sends go out at once under
 * socketMutex. While a UDPSendBatch is open on the calling thread, they are instead copied into
 * held buffers that SendHeldLocked writes with sendmmsg. Helpers for stopping receive threads and
 * for mapping IPv4 addresses into IPv6 sit alongside.
 */
#include "z_UDPSocket.h"

#include "z_App.h"
#include "z_Log.h"
#include "z_UDPSendBatch.h"

#include <Poco/Logger.h>
#include <Poco/Mutex.h>
#include <Poco/Net/MulticastSocket.h>
#include <Poco/Thread.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace z
{
namespace
{

// Datagrams one read may take; each has room for the largest UDP payload.
constexpr int kReadBatch = 16;
constexpr std::size_t kReadSlot = 65536;
// A batch writes a socket's held sends once this many, or this many bytes, are waiting.
constexpr std::size_t kMaxHeld = 64;
// Hold writes before adding a datagram that would take the held bytes past this, unless nothing is
// held, so one larger datagram is still held alone.
constexpr std::size_t kMaxHeldBytes = 65536;

}

void LogDroppedReceiveItems(const char* owner, long count)
{
    Poco::Logger& logger = GetFrameworkLogger();
    LogNotice(logger, "%s: dropped %ld received items while the main thread was busy", std::string(owner), count);
}

// True when there is no thread or it joined within kReceiveStopLimitMs. Either way the pointer
// ends empty, so a later start makes a new thread.
bool JoinReceiveThread(std::unique_ptr<Poco::Thread>& thread, const char* owner)
{
    if (!thread)
        return true;
    if (thread->tryJoin(kReceiveStopLimitMs))
    {
        // A joined Poco::Thread cannot be joined again; the next one is a new object.
        thread.reset();
        return true;
    }
    Poco::Logger& logger = GetFrameworkLogger();
    LogError(logger, "%s: the receive thread did not stop within %ld ms; it is left running", std::string(owner),
             kReceiveStopLimitMs);
    // The running thread refers to its own object.
    KeepForever(thread.release());
    return false;
}

void KeepForever(const void* object)
{
    static Poco::FastMutex mutex;
    // Never destroyed, so the objects stay reachable (and unfreed) through process exit.
    static auto* kept = new std::vector<const void*>();
    Poco::FastMutex::ScopedLock lock(mutex);
    kept->push_back(object);
}

Poco::Net::IPAddress MapToIPv6(const Poco::Net::IPAddress& address)
{
    if (address.family() == Poco::Net::IPAddress::IPv6)
        return address;
    return Poco::Net::IPAddress("::FFFF:" + address.toString());
}

Poco::Net::SocketAddress MapToIPv6(const Poco::Net::SocketAddress& address)
{
    if (address.family() == Poco::Net::SocketAddress::IPv6)
        return address;
    return Poco::Net::SocketAddress(MapToIPv6(address.host()), address.port());
}

UDPReceivedPacket::UDPReceivedPacket(const char* bytes, std::size_t length, const Poco::Net::SocketAddress& sender)
    : data(bytes, length), sender(sender)
{
}

UDPSocket::UDPSocket(int port, int addressFamily) : receiveEvent("z::UDPSocket"), sink(nullptr), stopping(false)
{
    receiveEvent.SetQueue(GetAppEventQueue());
    try
    {
        const bool v6 = addressFamily == 1;
        socket = std::make_unique<Poco::Net::MulticastSocket>(v6 ? Poco::Net::SocketAddress::IPv6
                                                                 : Poco::Net::SocketAddress::IPv4);
        if (v6)
            socket->impl()->setOption(IPPROTO_IPV6, IPV6_V6ONLY, 0);
        socket->setReusePort(true);
        socket->setBroadcast(true);
        // A negative port leaves the socket unbound with no receive thread; it can still send.
        if (port >= 0)
        {
            const Poco::Net::IPAddress wildcard =
                Poco::Net::IPAddress::wildcard(v6 ? Poco::Net::IPAddress::IPv6 : Poco::Net::IPAddress::IPv4);
            socket->bind(Poco::Net::SocketAddress(wildcard, static_cast<Poco::UInt16>(port)), false);
            thread = std::make_unique<Poco::Thread>();
            thread->start(*this);
        }
    }
    catch (const Poco::Exception&)
    {
        // Any Poco failure during setup leaves socket null, which later calls check before using
        // it.
        socket.reset();
    }
}

UDPSocket::~UDPSocket()
{
    // Order matters: held sends are written while the socket is still open. The batch is then told
    // to forget this socket, so it never writes through a destroyed object, and the reader is
    // stopped before close.
    SendHeld();
    if (UDPSendBatch* batch = UDPSendBatch::Current())
        batch->Leave(*this);
    StopReceiving();
    if (socket)
    {
        try
        {
            socket->close();
        }
        catch (const Poco::Exception&)
        {
        }
    }
    socket.reset();
}

bool UDPSocket::StopReceiving()
{
    // Shutting down wakes the blocked read; the socket is closed only after the reader is gone.
    stopping.store(true);
    if (socket)
    {
        try
        {
            socket->impl()->shutdown();
        }
        catch (const Poco::Exception&)
        {
        }
    }
    return JoinReceiveThread(thread, "z::UDPSocket");
}

void UDPSocket::SendTo(const Poco::Net::SocketAddress& address, const char* bytes, unsigned length)
{
    if (UDPSendBatch* batch = UDPSendBatch::Current())
    {
        // Join writes another socket's held sends first, so datagrams leave in call order across
        // sockets.
        batch->Join(*this);
        Hold(address, bytes, length);
        return;
    }
    Poco::Mutex::ScopedLock lock(socketMutex);
    if (!socket)
        return;
    try
    {
        socket->sendTo(bytes, static_cast<int>(length), address, 0);
    }
    catch (const Poco::Exception&)
    {
    }
}

void UDPSocket::SendTo(const std::string& host, int port, const char* bytes, unsigned length)
{
    Poco::Net::SocketAddress address;
    try
    {
        // An unresolvable host or bad address is dropped silently; nothing is sent.
        address = Poco::Net::SocketAddress(host, static_cast<Poco::UInt16>(port));
    }
    catch (const Poco::Exception&)
    {
        return;
    }
    SendTo(address, bytes, length);
}

void UDPSocket::Hold(const Poco::Net::SocketAddress& address, const char* bytes, unsigned length)
{
    Poco::Mutex::ScopedLock lock(socketMutex);
    if (!socket)
        return;
    // Example: with 60000 bytes held, a 6000-byte datagram makes 66000 > 65536, so the held ones
    // are written first. With 64 already held, the next send also triggers a write before it is
    // added.
    if (held.size() >= kMaxHeld || (!held.empty() && heldBytes.size() + length > kMaxHeldBytes))
        SendHeldLocked();
    // Reserved once to the write limits so typical holds do not reallocate.
    if (held.capacity() < kMaxHeld)
    {
        held.reserve(kMaxHeld);
        heldBytes.reserve(kMaxHeldBytes);
        heldAddresses.reserve(kMaxHeld * sizeof(sockaddr_storage));
    }
    const auto addressLength = static_cast<unsigned>(address.length());
    // Offsets, not pointers, are kept because heldBytes and heldAddresses may reallocate;
    // SendHeldLocked turns them into pointers just before writing.
    held.push_back({heldBytes.size(), length, heldAddresses.size(), addressLength});
    heldBytes.insert(heldBytes.end(), bytes, bytes + length);
    // The raw sockaddr bytes are copied so each held datagram carries its own destination for
    // msg_name.
    const auto* raw = reinterpret_cast<const char*>(address.addr());
    heldAddresses.insert(heldAddresses.end(), raw, raw + addressLength);
}

void UDPSocket::SendHeld()
{
    Poco::Mutex::ScopedLock lock(socketMutex);
    SendHeldLocked();
}

void UDPSocket::SendHeldLocked()
{
    if (held.empty())
        return;
    if (socket)
    {
        // Hold writes whenever 64 are held before adding another, so count never exceeds kMaxHeld
        // and these stack arrays suffice.
        mmsghdr messages[kMaxHeld];
        iovec vectors[kMaxHeld];
        const std::size_t count = held.size();
        for (std::size_t i = 0; i < count; ++i)
        {
            vectors[i] = {heldBytes.data() + held[i].offset, held[i].length};
            messages[i] = {};
            messages[i].msg_hdr.msg_name = heldAddresses.data() + held[i].addressOffset;
            messages[i].msg_hdr.msg_namelen = held[i].addressLength;
            messages[i].msg_hdr.msg_iov = &vectors[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        const int fd = socket->impl()->sockfd();
        std::size_t sent = 0;
        while (sent < count)
        {
            // sendmmsg may send only some of the messages; the loop resumes at the first unsent
            // one.
            const int n = sendmmsg(fd, messages + sent, static_cast<unsigned>(count - sent), 0);
            if (n < 0 && errno == EINTR)
                continue;
            // A send that fails is dropped, as a single send's failure is, and the rest go on.
            sent += n > 0 ? static_cast<std::size_t>(n) : 1;
        }
    }
    // Cleared even without a socket; clear keeps the reserved capacity for the next batch.
    held.clear();
    heldBytes.clear();
    heldAddresses.clear();
}

void UDPSocket::SetSink(Sink* newSink)
{
    // Atomic because the receive thread reads it for each datagram; a change takes effect from the
    // next datagram.
    sink.store(newSink);
}

bool UDPSocket::IsOpen()
{
    Poco::Mutex::ScopedLock lock(socketMutex);
    return socket != nullptr;
}

Poco::Net::SocketAddress UDPSocket::GetLocalAddress()
{
    Poco::Mutex::ScopedLock lock(socketMutex);
    if (socket)
    {
        try
        {
            return socket->address();
        }
        catch (const Poco::Exception&)
        {
        }
    }
    return Poco::Net::SocketAddress();
}

void UDPSocket::run()
{
    if (!socket)
        return;
    // Allocated once: the reads themselves allocate nothing.
    std::vector<char> buffers(kReadBatch * kReadSlot);
    mmsghdr messages[kReadBatch];
    iovec vectors[kReadBatch];
    sockaddr_storage senders[kReadBatch];
    const int fd = socket->impl()->sockfd();
    while (!stopping.load())
    {
        // Rebuilt on every read because recvmmsg overwrites msg_namelen and msg_len.
        for (int i = 0; i < kReadBatch; ++i)
        {
            vectors[i] = {buffers.data() + i * kReadSlot, kReadSlot};
            messages[i] = {};
            messages[i].msg_hdr.msg_name = &senders[i];
            messages[i].msg_hdr.msg_namelen = sizeof(senders[i]);
            messages[i].msg_hdr.msg_iov = &vectors[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        // Blocks for the first datagram only, then takes what is already waiting.
        const int count = recvmmsg(fd, messages, kReadBatch, MSG_WAITFORONE, nullptr);
        if (count < 0 && errno == EINTR)
            continue;
        // A failed read, an empty result (as after shutdown) or stopping set ends the thread.
        if (count <= 0 || stopping.load())
            break;
        // Every datagram of one read shares this timestamp.
        const Poco::Timestamp time;
        for (int i = 0; i < count; ++i)
        {
            const std::size_t length = messages[i].msg_len;
            if (length == 0)
                continue;
            const char* bytes = buffers.data() + i * kReadSlot;
            const auto* from = reinterpret_cast<const sockaddr*>(&senders[i]);
            const unsigned fromLength = messages[i].msg_hdr.msg_namelen;
            // The sink sees bytes in the read buffer, which the next read overwrites, so anything
            // it keeps must be copied during the call.
            if (Sink* target = sink.load())
            {
                target->OnDatagram(bytes, length, from, fromLength, time);
                continue;
            }
            // Without handlers, no packet is built.
            if (receiveEvent.GetHandlerCount() == 0)
                continue;
            try
            {
                Poco::SharedPtr<UDPReceivedPacket> packet(
                    new UDPReceivedPacket(bytes, length, Poco::Net::SocketAddress(from, fromLength)));
                packet->timestamp = time;
                receiveEvent.Raise(this, packet);
            }
            catch (const Poco::Exception&)
            {
                // An address of a family Poco does not know: the datagram is skipped.
            }
        }
    }
}

}
