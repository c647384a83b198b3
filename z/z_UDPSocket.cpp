#include "z_UDPSocket.h"

#include "z_App.h"
#include "z_Log.h"

#include <Poco/Logger.h>
#include <Poco/Mutex.h>
#include <Poco/Net/MulticastSocket.h>
#include <Poco/Thread.h>

#include <netinet/in.h>

#include <cstring>
#include <vector>

namespace z
{

void LogDroppedReceiveItems(const char* owner, long count)
{
    Poco::Logger& logger = GetFrameworkLogger();
    LogNotice(logger, "%s: dropped %ld received items while the main thread was busy", std::string(owner), count);
}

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

UDPSocket::UDPSocket(int port, int addressFamily) : receiveEvent("z::UDPSocket"), stopping(false)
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
        socket.reset();
    }
}

UDPSocket::~UDPSocket()
{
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
        address = Poco::Net::SocketAddress(host, static_cast<Poco::UInt16>(port));
    }
    catch (const Poco::Exception&)
    {
        return;
    }
    SendTo(address, bytes, length);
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
    char buffer[65536];
    try
    {
        while (!stopping.load())
        {
            Poco::Net::SocketAddress sender;
            const int count = socket->receiveFrom(buffer, sizeof(buffer), sender, 0);
            if (count < 0 || stopping.load())
                break;
            if (count == 0 || receiveEvent.GetHandlerCount() == 0)
                continue;
            Poco::SharedPtr<UDPReceivedPacket> packet(
                new UDPReceivedPacket(buffer, static_cast<std::size_t>(count), sender));
            receiveEvent.Raise(this, packet);
        }
    }
    catch (const Poco::Exception&)
    {
    }
}

}
