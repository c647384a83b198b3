/*
 * Tests UDPSocket and its helpers. MapToIPv6 turns IPv4 addresses into the ::ffff: mapped form,
 * and an OSCOutboundPacket writes into its own buffer. A socket bound to a port reads datagrams
 * and raises receiveEvent, which an EventQueue delivers when pumped. ReceiveEvent holds at most
 * kMaxPending undelivered items, refuses the rest and logs how many it dropped. Destroying a
 * socket must wake its blocked read so its thread ends.
 */
#include "z_NetTestSupport.h"
#include "z_OSCOutboundPacket.h"
#include "z_UDPSocket.h"

#include <Poco/Net/DatagramSocket.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quorbel::test::FreeUDPPort;
using quorbel::test::LogCapture;
using quorbel::test::PumpUntil;

namespace
{

// Collects delivered datagrams on the thread that delivers them.
class DatagramReceiver
{
public:
    bool OnReceive(const void* sender, const Poco::SharedPtr<z::UDPReceivedPacket>& packet)
    {
        packets.push_back(packet);
        return true;
    }

    std::vector<Poco::SharedPtr<z::UDPReceivedPacket>> packets;
};

void Listen(z::UDPSocket& socket, z::EventQueue& queue, DatagramReceiver& receiver)
{
    // The queue is set before the handler, so packets are delivered by whoever pumps the queue.
    socket.receiveEvent.SetQueue(&queue);
    socket.receiveEvent.AddHandler(
        z::EventHandler<DatagramReceiver, Poco::SharedPtr<z::UDPReceivedPacket>>(&receiver, &DatagramReceiver::OnReceive));
}

void SendFromPeer(int port, const std::string& bytes)
{
    Poco::Net::DatagramSocket peer(Poco::Net::SocketAddress::IPv4);
    peer.sendTo(bytes.data(), static_cast<int>(bytes.size()), Poco::Net::SocketAddress("127.0.0.1", port));
}

}

TEST(UDPSocketTest, MapToIPv6)
{
    // IPv4 gains the ::ffff: prefix, IPv6 is returned unchanged, and a socket address keeps its
    // port.
    EXPECT_EQ(z::MapToIPv6(Poco::Net::IPAddress("10.0.0.7")).toString(), "::ffff:10.0.0.7");
    EXPECT_EQ(z::MapToIPv6(Poco::Net::IPAddress("fe80::1")), Poco::Net::IPAddress("fe80::1"));
    const Poco::Net::SocketAddress mapped = z::MapToIPv6(Poco::Net::SocketAddress("192.168.1.20", 9000));
    EXPECT_EQ(mapped.host(), Poco::Net::IPAddress("::ffff:192.168.1.20"));
    EXPECT_EQ(mapped.port(), 9000);
    EXPECT_EQ(z::MapToIPv6(Poco::Net::SocketAddress("[::1]:80")), Poco::Net::SocketAddress("[::1]:80"));
}

TEST(UDPSocketTest, OutboundPacketOfCapacityZeroHasNoStorage)
{
    z::OSCOutboundPacket empty(0);
    // With capacity 0 there is no storage, so any write below throws.
    EXPECT_EQ(empty.buffer.capacity(), 0u);
    EXPECT_EQ(empty.stream.Capacity(), 0u);
    z::OSCOutboundPacket packet(64);
    packet.stream << osc::BeginMessage("/x") << 1 << osc::EndMessage;
    EXPECT_EQ(packet.stream.Data(), packet.buffer.begin());
    // An OSC message is padded to 4-byte units: "/x" takes 4 bytes, the type tag ",i" 4 and the
    // int32 4, giving 12.
    EXPECT_EQ(packet.stream.Size(), 12u);
    EXPECT_THROW(empty.stream << osc::BeginMessage("/x") << osc::EndMessage, osc::OutOfBufferMemoryException);
}

TEST(UDPSocketTest, ReceivesDatagramsOnTheQueueAndSkipsEmptyOnes)
{
    z::EventQueue queue;
    DatagramReceiver receiver;
    const int port = FreeUDPPort();
    // Each iteration's socket is destroyed at the end of the loop body, which frees the port for
    // the next family.
    for (int family : {0, 1})
    {
        receiver.packets.clear();
        z::UDPSocket socket(port, family);
        Listen(socket, queue, receiver);
        const Poco::Timestamp before;
        Poco::Net::DatagramSocket peer(Poco::Net::SocketAddress("127.0.0.1", 0));
        // The empty datagram goes first, and only "hello" is expected, so empty ones are not
        // delivered.
        peer.sendTo("", 0, Poco::Net::SocketAddress("127.0.0.1", port));
        peer.sendTo("hello", 5, Poco::Net::SocketAddress("127.0.0.1", port));
        ASSERT_TRUE(PumpUntil(queue, [&] { return receiver.packets.size() == 1; })) << "family " << family;
        const auto& packet = receiver.packets[0];
        EXPECT_EQ(std::string(packet->data.begin(), packet->data.size()), "hello");
        // The packet's buffer is sized to the datagram, 5 bytes.
        EXPECT_EQ(packet->data.capacity(), 5u);
        EXPECT_EQ(packet->sender.port(), peer.address().port());
        // The sender is mapped first because the socket may report it in either IPv4 or mapped
        // IPv6 form.
        EXPECT_EQ(z::MapToIPv6(packet->sender.host()), Poco::Net::IPAddress("::ffff:127.0.0.1"));
        EXPECT_GE(packet->timestamp, before);
    }
}

TEST(UDPSocketTest, SendsFromASendOnlySocketToAddressOrHost)
{
    Poco::Net::DatagramSocket peer(Poco::Net::SocketAddress("127.0.0.1", 0));
    peer.setReceiveTimeout(Poco::Timespan(5, 0));
    z::UDPSocket socket(-1, 1);
    socket.SendTo(Poco::Net::SocketAddress("127.0.0.1", peer.address().port()), "abc", 3);
    socket.SendTo("localhost", peer.address().port(), "defg", 4);
    // The host cannot be resolved, so this send is dropped without an error, and the peer receives
    // only two datagrams.
    socket.SendTo("no-such-host.invalid", peer.address().port(), "lost", 4);
    char buffer[16];
    EXPECT_EQ(peer.receiveBytes(buffer, sizeof(buffer)), 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_EQ(peer.receiveBytes(buffer, sizeof(buffer)), 4);
    EXPECT_EQ(std::string(buffer, 4), "defg");
}

TEST(UDPSocketTest, SecondSocketOnTheSamePortBindsToo)
{
    z::EventQueue queue;
    DatagramReceiver first;
    DatagramReceiver second;
    const int port = FreeUDPPort();
    auto a = std::make_unique<z::UDPSocket>(port, 1);
    z::UDPSocket b(port, 1);
    Listen(*a, queue, first);
    Listen(b, queue, second);
    // With the first socket gone, only the second one can receive on the shared port.
    a.reset();
    SendFromPeer(port, "to b");
    ASSERT_TRUE(PumpUntil(queue, [&] { return second.packets.size() == 1; }));
    EXPECT_TRUE(first.packets.empty());
}

TEST(UDPSocketTest, DestroyingAnIdleSocketEndsItsThread)
{
    // Would hang (and time out) if the blocked read were not woken.
    for (int i = 0; i < 20; ++i)
        z::UDPSocket socket(FreeUDPPort(), i % 2);
}

TEST(UDPSocketTest, QueuedItemsAreCappedAndTheDropIsLogged)
{
    z::EventQueue queue;
    z::ReceiveEvent<int> event("test::Owner");
    event.SetQueue(&queue);
    std::vector<int> seen;
    struct Sink
    {
        std::vector<int>* seen;
        bool On(const void*, const int& v)
        {
            seen->push_back(v);
            return true;
        }
    } sink{&seen};
    event.AddHandler(z::EventHandler<Sink, int>(&sink, &Sink::On));
    LogCapture log;
    int accepted = 0;
    // Raise returns false once kMaxPending items are pending, so only that many are accepted.
    for (int i = 0; i < z::ReceiveEvent<int>::kMaxPending + 100; ++i)
        accepted += event.Raise(nullptr, i) ? 1 : 0;
    EXPECT_EQ(accepted, z::ReceiveEvent<int>::kMaxPending);
    queue.DispatchAll();
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(z::ReceiveEvent<int>::kMaxPending));
    // The earliest items are kept, so the last delivered is kMaxPending - 1, and the 100 later
    // ones are the dropped ones.
    EXPECT_EQ(seen.back(), z::ReceiveEvent<int>::kMaxPending - 1);
    EXPECT_TRUE(log.Contains("test::Owner: dropped 100 received items"));
    // Room again after the delivery.
    EXPECT_TRUE(event.Raise(nullptr, -1));
    queue.DispatchAll();
    EXPECT_EQ(seen.back(), -1);
    // A successful Raise adds no log line, so only the drop message is there.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(UDPSocketTest, FloodWhileTheMainThreadIsBusyStaysBounded)
{
    z::EventQueue queue;
    DatagramReceiver receiver;
    const int port = FreeUDPPort();
    z::UDPSocket socket(port, 1);
    Listen(socket, queue, receiver);
    Poco::Net::DatagramSocket peer(Poco::Net::SocketAddress("127.0.0.1", 0));
    const Poco::Net::SocketAddress target("127.0.0.1", port);
    // The main thread does not deliver while the flood goes on.
    for (int i = 0; i < 30000; ++i)
    {
        peer.sendTo("flood", 5, target);
        // Yielding every 64 sends gives the receiving thread time to run during the flood.
        if (i % 64 == 0)
            Poco::Thread::yield();
    }
    // One delivery, as one frame of a busy main loop would make.
    queue.DispatchAll();
    // A full queue at delivery time need not mean a drop had happened yet, so the drop log
    // is checked by the test above; here only the bound matters.
    const std::size_t cap = static_cast<std::size_t>(z::ReceiveEvent<int>::kMaxPending);
    // The int instantiation's kMaxPending is taken as the cap for the packet event too, and one
    // dispatch may deliver at most that many.
    EXPECT_LE(receiver.packets.size(), cap);
}
