/*
 * Tests the UDP OSC socket: received datagrams pass through OnReceiveEvent and are parsed, bundles
 * are walked depth first, and each message is raised through receiveEvent on the test's
 * EventQueue. Most tests call OnReceiveEvent directly with bytes built by Msg and Bundle. Others
 * use real ports with the oscsend and oscdump tools or helper peer processes. Parse faults are
 * checked through the single line each logs via LogCapture; stuck or destroyed sockets are checked
 * through what reaches the queue and the log.
 */
#include "z_NetTestSupport.h"
#include "z_OSCUDPSocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

using quorbel::test::ChildProcess;
using quorbel::test::FreeUDPPort;
using quorbel::test::LogCapture;
using quorbel::test::PumpUntil;

namespace
{

using MessagePtr = Poco::SharedPtr<z::OSCReceivedMessage>;

// Routes receiveEvent through the queue from construction on and keeps every raised message, so
// order and sender can be checked after DispatchAll.
class UDPListener
{
public:
    UDPListener(z::OSCSocket& socket, z::EventQueue& queue)
    {
        socket.receiveEvent.SetQueue(&queue);
        socket.receiveEvent.AddHandler(z::EventHandler<UDPListener, MessagePtr>(this, &UDPListener::OnReceive));
    }

    bool OnReceive(const void* sender, const MessagePtr& message)
    {
        messages.push_back(message);
        return true;
    }

    std::vector<std::string> Addresses() const
    {
        std::vector<std::string> out;
        for (const MessagePtr& m : messages)
            out.push_back(m->message.AddressPattern());
        return out;
    }

    std::vector<MessagePtr> messages;
};

// The fake sender given to every injected packet; each resulting message must carry it.
const Poco::Net::SocketAddress kUDPSender("10.1.2.3", 4567);

// For "/a" with one int the result is 12 bytes, the size a bundle element of it declares.
std::string Msg(const char* address, int value)
{
    z::OSCOutboundPacket packet(256);
    packet.stream << osc::BeginMessage(address) << value << osc::EndMessage;
    return std::string(packet.stream.Data(), packet.stream.Size());
}

// Most significant byte first, e.g. 5 gives 00 00 00 05, the order bundle sizes and time tags use.
std::string BigEndian(std::uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// Builds a bundle by hand so its sizes can lie: the 8-byte "#bundle" header, the time tag high
// word first, then each element as its big-endian size and bytes, unpadded. Bundle({a}) with the
// 12-byte message is 8 + 8 + 4 + 12 = 32 bytes.
std::string Bundle(const std::vector<std::string>& elements, std::uint64_t timeTag = 1)
{
    std::string out("#bundle\0", 8);
    out += BigEndian(std::uint32_t(timeTag >> 32)) + BigEndian(std::uint32_t(timeTag));
    for (const std::string& e : elements)
        out += BigEndian(std::uint32_t(e.size())) + e;
    return out;
}

void Deliver(z::OSCUDPSocket& socket, const std::string& bytes)
{
    // Injects the bytes as if received from kUDPSender, with no network and no receive thread.
    socket.OnReceiveEvent(nullptr, new z::UDPReceivedPacket(bytes.data(), bytes.size(), kUDPSender));
}

}

TEST(OSCUDPSocketTest, DispatchesMessagesAndBundles)
{
    struct Case
    {
        std::string name;
        std::string datagram;
        std::vector<std::string> addresses;
        std::string log;
    };
    const std::string a = Msg("/a", 1), b = Msg("/b", 2), c = Msg("/c", 3);
    // Where an outer element size is wrong, as in the not-a-multiple-of-four and past-the-end
    // cases, nothing is delivered, not even "/a"; a zero-length element, a bad message or a bad
    // nested bundle stops only what follows, so "/a" still arrives.
    const std::vector<Case> cases = {
        {"lone message", a, {"/a"}, ""},
        {"bundle of three, future time tag", Bundle({a, b, c}, ~0ull), {"/a", "/b", "/c"}, ""},
        {"nested bundle depth first", Bundle({a, Bundle({b}), c}), {"/a", "/b", "/c"}, ""},
        {"empty bundle", Bundle({}), {}, ""},
        {"six bytes", std::string("/abc\0\0", 6), {}, "element size must be multiple of four"},
        {"zero length element", Bundle({a, ""}), {"/a"}, "zero length elements not permitted"},
        {"element size not a multiple of four", Bundle({a}) + BigEndian(5) + "/x\0\0\0", {}, "Exception"},
        {"element past the end", Bundle({a}) + BigEndian(64) + b, {}, "packet too short for bundle element"},
        // oscpack steps by 4 + size in 32 bits: this size would wrap to no step at all.
        {"element size wraps", Bundle({a}) + BigEndian(0xFFFFFFFC) + b, {}, "packet too short for bundle element"},
        {"element size wraps in a nested bundle", Bundle({a, Bundle({}) + BigEndian(0xFFFFFFFC) + b, c}), {"/a"},
         "packet too short for bundle element"},
        {"bad bundle header", std::string("#bundlX\0", 8) + std::string(8, '\0'), {}, "Exception"},
        {"bad message in bundle after a good one", Bundle({a, std::string("/b\0\0,x\0\0", 8)}), {"/a"},
         "unknown type tag"},
    };
    for (const Case& t : cases)
    {
        z::EventQueue queue;
        z::OSCUDPSocket socket(-1, 1);
        UDPListener listener(socket, queue);
        LogCapture log;
        Deliver(socket, t.datagram);
        queue.DispatchAll();
        EXPECT_EQ(listener.Addresses(), t.addresses) << t.name;
        for (const MessagePtr& m : listener.messages)
            EXPECT_EQ(m->sender, kUDPSender) << t.name;
        if (t.log.empty())
        {
            EXPECT_TRUE(log.Lines().empty()) << t.name;
        }
        else
        {
            ASSERT_EQ(log.Lines().size(), 1u) << t.name;
            // Each failing datagram logs exactly one line, which must start with the socket's
            // prefix; rfind at position 0 is a starts-with check.
            EXPECT_EQ(log.Lines()[0].rfind("z::OSCUDPSocket::OnReceiveEvent: Exception: '", 0), 0u) << t.name;
            EXPECT_TRUE(log.Contains(t.log)) << t.name;
        }
    }
}

TEST(OSCUDPSocketTest, NestingIsCapped)
{
    z::EventQueue queue;
    z::OSCUDPSocket socket(-1, 1);
    UDPListener listener(socket, queue);
    LogCapture log;
    std::string nested = Msg("/deep", 1);
    // Wraps the message in exactly kMaxBundleDepth bundles, the deepest that is still delivered.
    for (int depth = 0; depth < z::OSCSocket::kMaxBundleDepth; ++depth)
        nested = Bundle({nested});
    Deliver(socket, nested);
    queue.DispatchAll();
    EXPECT_EQ(listener.Addresses(), std::vector<std::string>{"/deep"});
    // One level more is refused with a log line, and the message sent after it still arrives.
    Deliver(socket, Bundle({nested}));
    Deliver(socket, Msg("/after", 2));
    queue.DispatchAll();
    EXPECT_EQ(listener.Addresses(), (std::vector<std::string>{"/deep", "/after"}));
    EXPECT_TRUE(log.Contains("bundles nested too deeply"));
}

TEST(OSCUDPSocketTest, WithoutHandlersNothingIsParsedOrLogged)
{
    z::OSCUDPSocket socket(-1, 1);
    LogCapture log;
    // The same six bytes log an error when a handler exists; here the log stays empty, so without
    // handlers the datagram is not parsed.
    Deliver(socket, std::string("/abc\0\0", 6));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(OSCUDPSocketTest, TimeStamps)
{
    z::EventQueue queue;
    z::OSCUDPSocket socket(-1, 1);
    UDPListener listener(socket, queue);
    const std::string lone = Msg("/a", 1);
    Poco::SharedPtr<z::UDPReceivedPacket> datagram(new z::UDPReceivedPacket(lone.data(), lone.size(), kUDPSender));
    const std::string bundle = Bundle({lone});
    Poco::SharedPtr<z::UDPReceivedPacket> bundled(new z::UDPReceivedPacket(bundle.data(), bundle.size(), kUDPSender));
    // Built earlier than the message records, so a record stamped at build time is later.
    Poco::Thread::sleep(2);
    socket.OnReceiveEvent(nullptr, datagram);
    socket.OnReceiveEvent(nullptr, bundled);
    queue.DispatchAll();
    ASSERT_EQ(listener.messages.size(), 2u);
    // A lone message shares its datagram's timestamp exactly, while the bundled one has a later
    // stamp of its own.
    EXPECT_EQ(listener.messages[0]->timestamp, datagram->timestamp);
    EXPECT_GT(listener.messages[1]->timestamp, bundled->timestamp);
}

TEST(OSCUDPSocketTest, QueuedMessagesOfADestroyedSocketAreNotDelivered)
{
    z::EventQueue queue;
    // On the heap so the listener outlives the socket and can be inspected after the socket is
    // gone.
    UDPListener* listener = nullptr;
    {
        z::OSCUDPSocket socket(-1, 1);
        listener = new UDPListener(socket, queue);
        // The message is queued but not dispatched when the socket is destroyed at the end of the
        // block.
        Deliver(socket, Msg("/a", 1));
    }
    queue.DispatchAll();
    EXPECT_TRUE(listener->messages.empty());
    delete listener;
}

TEST(OSCUDPSocketTest, ReceivesEveryTypeFromOscsend)
{
    z::EventQueue queue;
    const int port = FreeUDPPort();
    z::OSCUDPSocket socket(port, 1);
    UDPListener listener(socket, queue);
    // Eleven type tags with eight values, since T, F and N carry no value.
    ChildProcess send("/usr/bin/oscsend", {"127.0.0.1", std::to_string(port), "/all/types", "ihfdsScmTFN", "-7",
                                           "123456789012", "1.5", "2.25", "hello", "sym", "x", "01020304"});
    ASSERT_EQ(send.WaitForExit(), 0);
    // The send has finished, but delivery still runs through the receive thread and the queue,
    // hence the pump.
    ASSERT_TRUE(PumpUntil(queue, [&] { return listener.messages.size() == 1; }));
    const osc::ReceivedMessage& m = listener.messages[0]->message;
    EXPECT_STREQ(m.AddressPattern(), "/all/types");
    EXPECT_STREQ(m.TypeTags(), "ihfdsScmTFN");
    auto it = m.ArgumentsBegin();
    EXPECT_EQ((it++)->AsInt32(), -7);
    EXPECT_EQ((it++)->AsInt64(), 123456789012LL);
    EXPECT_EQ((it++)->AsFloat(), 1.5f);
    EXPECT_EQ((it++)->AsDouble(), 2.25);
    EXPECT_STREQ((it++)->AsString(), "hello");
    EXPECT_STREQ((it++)->AsSymbol(), "sym");
    EXPECT_EQ((it++)->AsChar(), 'x');
    // The MIDI value given as the digits 01020304 reads back as 0x01020304.
    EXPECT_EQ((it++)->AsMidiMessage(), 0x01020304u);
    EXPECT_TRUE((it++)->AsBool());
    EXPECT_FALSE((it++)->AsBool());
    EXPECT_TRUE((it++)->IsNil());
    EXPECT_EQ(z::MapToIPv6(listener.messages[0]->sender.host()), Poco::Net::IPAddress("::ffff:127.0.0.1"));
}

TEST(OSCUDPSocketTest, ReceivesNestedBundlesFromAPeerAndGoesOnAfterGarbage)
{
    z::EventQueue queue;
    const int port = FreeUDPPort();
    z::OSCUDPSocket socket(port, 1);
    UDPListener listener(socket, queue);
    LogCapture log;
    z::UDPSocket garbage(-1, 0);
    // A 10-byte datagram that starts like a bundle but is too short for one; it must be logged
    // without stopping the peer's bundles that follow.
    garbage.SendTo("127.0.0.1", port, "#bundle\0\0\0", 10);
    ASSERT_EQ(quorbel::test::StartPeer({"udp-bundle", std::to_string(port)})->WaitForExit(), 0);
    ASSERT_TRUE(PumpUntil(queue, [&] { return listener.messages.size() == 4; }));
    EXPECT_EQ(listener.Addresses(), (std::vector<std::string>{"/b/1", "/b/2", "/b/3", "/b/4"}));
    const void* blob = nullptr;
    osc::osc_bundle_element_size_t size = 0;
    listener.messages[2]->message.ArgumentsBegin()->AsBlob(blob, size);
    EXPECT_EQ(std::string(static_cast<const char*>(blob), size), std::string("\xC0\xDB\0\1\2", 5));
    EXPECT_EQ(listener.messages[3]->message.ArgumentsBegin()->AsFloat(), 4.5f);
    EXPECT_TRUE(log.Contains("z::OSCUDPSocket::OnReceiveEvent: Exception:"));
}

TEST(OSCUDPSocketTest, BundleElementsThatDoNotFitAreDroppedAndInputGoesOn)
{
    z::EventQueue queue;
    const int port = FreeUDPPort();
    LogCapture log;
    {
        z::OSCUDPSocket socket(port, 1);
        UDPListener listener(socket, queue);
        ASSERT_EQ(quorbel::test::StartPeer({"udp-hostile", std::to_string(port)})->WaitForExit(), 0);
        ASSERT_TRUE(PumpUntil(queue, [&] { return listener.messages.size() == 4; }));
        EXPECT_EQ(listener.Addresses(), (std::vector<std::string>{"/after", "/after", "/first", "/after"}));
    }
    const std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "z::OSCUDPSocket::OnReceiveEvent: Exception: 'packet too short for bundle element'"),
              3);
}

TEST(OSCUDPSocketTest, AReceiveThreadThatCannotStopIsLoggedAndLeftBehind)
{
    // Static: they outlive the thread that is left behind.
    static Poco::Event entered;
    static Poco::Event release;
    // Stands for a bundle walk that never ends.
    class StuckSocket : public z::OSCUDPSocket
    {
    public:
        using OSCUDPSocket::OSCUDPSocket;
        void ProcessBundle(const osc::ReceivedBundle&, const Poco::Net::SocketAddress&) override
        {
            entered.set();
            release.wait();
        }
    };
    z::EventQueue queue;
    LogCapture log;
    const int port = FreeUDPPort();
    auto socket = std::make_unique<StuckSocket>(port, 1);
    // The listener is attached so that the datagram is parsed at all, since with no handler
    // nothing is.
    UDPListener listener(*socket, queue);
    const std::string bundle = Bundle({Msg("/a", 1)});
    // A temporary UDPSocket sends the bundle once from outside.
    z::UDPSocket(-1, 0).SendTo("127.0.0.1", port, bundle.data(), static_cast<unsigned>(bundle.size()));
    ASSERT_TRUE(entered.tryWait(5000));
    // Destroyed on a thread of its own, so that an unbounded join fails here instead of hanging.
    Poco::Event destroyed;
    std::thread destroyer([&] {
        socket.reset();
        destroyed.set();
    });
    // Bounded by the stop limit plus 10 s, so a hanging destructor fails the check instead of
    // blocking the test.
    const bool returned = destroyed.tryWait(z::kReceiveStopLimitMs + 10000);
    release.set();
    destroyer.join();
    EXPECT_TRUE(returned);
    EXPECT_TRUE(log.Contains("z::UDPSocket: the receive thread did not stop within 3000 ms; it is left running"));
}

TEST(OSCUDPSocketTest, PacketsSentAreDecodedByOscdump)
{
    const int port = FreeUDPPort();
    ChildProcess dump("/usr/bin/oscdump", {"-L", std::to_string(port)});
    z::OSCUDPSocket socket(-1, 1);
    z::OSCOutboundPacket probe(64);
    probe.stream << osc::BeginMessage("/probe") << osc::EndMessage;
    // oscdump listens once it prints what it receives; probe until it does.
    bool ready = false;
    // Up to 100 probes of 50 ms each, about 5 s, until oscdump echoes one back.
    for (int i = 0; i < 100 && !ready; ++i)
    {
        socket.SendTo("127.0.0.1", port, probe);
        ready = dump.WaitForLine("/probe", 50);
    }
    ASSERT_TRUE(ready);
    z::OSCOutboundPacket packet(512);
    const char blob[] = {'\xC0', '\x01'};
    // The expected tag string "ifsTFNbhdS" follows this argument order one to one: int, float,
    // string, true, false, nil, blob, int64, double, symbol.
    packet.stream << osc::BeginMessage("/sent/types") << 42 << 2.5f << "text" << true << false << osc::Nil
                  << osc::Blob(blob, 2) << static_cast<osc::int64>(-5) << 0.125 << osc::Symbol("sy")
                  << osc::EndMessage;
    socket.SendTo(Poco::Net::SocketAddress("127.0.0.1", port), packet);
    z::OSCOutboundPacket bundle(512);
    bundle.stream << osc::BeginBundleImmediate << osc::BeginMessage("/in/bundle") << 7 << osc::EndMessage
                  << osc::EndBundle;
    socket.SendTo("127.0.0.1", port, bundle);
    ASSERT_TRUE(dump.WaitForLine("/in/bundle"));
    bool typesSeen = false;
    for (const std::string& line : dump.Lines())
    {
        if (line.find("/sent/types") == std::string::npos)
            continue;
        typesSeen = true;
        EXPECT_NE(line.find("/sent/types ifsTFNbhdS 42 2.500000 \"text\" #T #F Nil [2b 0xc0 0x1] -5 0.125000 'sy"),
                  std::string::npos)
            << line;
    }
    EXPECT_TRUE(typesSeen);
    EXPECT_TRUE(dump.WaitForLine("/in/bundle i 7"));

    // The connections' path refuses a destination without a port (an unset one is 0.0.0.0:0).
    z::OSCOutboundPacket last(64);
    last.stream << osc::BeginMessage("/last") << osc::EndMessage;
    EXPECT_FALSE(socket.SendPacket(last, Poco::Net::SocketAddress()));
    // The same packet to a real address succeeds and arrives.
    EXPECT_TRUE(socket.SendPacket(last, Poco::Net::SocketAddress("127.0.0.1", static_cast<Poco::UInt16>(port))));
    EXPECT_TRUE(dump.WaitForLine("/last"));
}
