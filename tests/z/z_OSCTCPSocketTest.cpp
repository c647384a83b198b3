/*
 * Tests the OSC-over-TCP client and server sockets under both framings, 0 for length prefixes and
 * 1 for SLIP. Some tests run against helper peer processes and others feed bytes straight into
 * OnReceiveEvent. TCPListener turns each received message into a text line and counts disconnects.
 * Its handlers run from the test's EventQueue, so results appear only when PumpUntil or
 * DispatchAll drains it. Fill, Message and Prefix build outgoing bytes, PeerLines builds the lines
 * a peer's messages should become, and faults are checked through the log lines LogCapture
 * collects.
 */
#include "z_NetTestSupport.h"
#include "z_OSCTCPClientSocket.h"
#include "z_OSCTCPServerSocket.h"

#include <Poco/Net/StreamSocket.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

using quorbel::test::FreeTCPPort;
using quorbel::test::LogCapture;
using quorbel::test::PumpUntil;
using quorbel::test::StartPeer;

namespace
{

using MessagePtr = Poco::SharedPtr<z::OSCReceivedMessage>;
// Stands in for the remote end when a test calls OnReceiveEvent itself, so no network is involved.
const Poco::Net::SocketAddress kTCPSender("127.0.0.1", 5000);

// Collects what an OSC TCP socket raises, delivered by the test's queue.
class TCPListener
{
public:
    // A template so one listener fits both the client and the server socket. All three events are
    // routed through the queue, but only receive and disconnect get handlers here; the server test
    // adds its own connect handler, which then also runs from the queue.
    template <class Socket>
    void Attach(Socket& socket, z::EventQueue& queue)
    {
        socket.receiveEvent.SetQueue(&queue);
        socket.disconnectEvent.SetQueue(&queue);
        socket.connectEvent.SetQueue(&queue);
        socket.receiveEvent.AddHandler(z::EventHandler<TCPListener, MessagePtr>(this, &TCPListener::OnMessage));
        socket.disconnectEvent.AddHandler(z::EventHandler<TCPListener, z::VoidEventArg>(this, &TCPListener::OnDisconnect));
    }

    // Builds "address tags args" from the parsed message; the expected lines read "isb", not
    // ",isb". Int and string arguments are written out, and a blob as its size and "B" while its
    // bytes go to blobs; any other argument type is left out of the line.
    bool OnMessage(const void*, const MessagePtr& m)
    {
        std::string line = std::string(m->message.AddressPattern()) + " " + m->message.TypeTags();
        for (auto it = m->message.ArgumentsBegin(); it != m->message.ArgumentsEnd(); ++it)
        {
            if (it->IsInt32())
                line += " " + std::to_string(it->AsInt32());
            else if (it->IsString())
                line += std::string(" ") + it->AsString();
            else if (it->IsBlob())
            {
                const void* data = nullptr;
                osc::osc_bundle_element_size_t size = 0;
                it->AsBlob(data, size);
                line += " " + std::to_string(size) + "B";
                // The raw bytes are kept so a test can compare them exactly, as the split-frames
                // test does with blobs[3].
                blobs.emplace_back(static_cast<const char*>(data), size);
            }
        }
        lines.push_back(line);
        return true;
    }

    bool OnDisconnect(const void*, const z::VoidEventArg&)
    {
        // Tests wait on this count to know that a connection has ended and the messages before its
        // end were handled.
        ++disconnects;
        return true;
    }

    std::vector<std::string> lines;
    std::vector<std::string> blobs;
    int disconnects = 0;
};

// Expected lines for a peer's messages; for k = 2 and tag "c0-" the line is "/peer/2 isb 2
// textc0-2 5B".
std::vector<std::string> PeerLines(int count, const std::string& tag = "")
{
    std::vector<std::string> out;
    for (int k = 0; k < count; ++k)
        out.push_back("/peer/" + std::to_string(k) + " isb " + std::to_string(k) + " text" + tag + std::to_string(k) +
                      " 5B");
    return out;
}

// Clearing first lets one packet be refilled for each send. The message is "/prog/k" with int k,
// string "s" and a 4-byte blob whose third byte is k, which a peer prints in hex, e.g. "c0db01c0"
// for k = 1.
void Fill(z::OSCOutboundPacket& packet, int k)
{
    const char blob[] = {'\xC0', '\xDB', static_cast<char>(k), '\xC0'};
    packet.stream.Clear();
    packet.stream << osc::BeginMessage(("/prog/" + std::to_string(k)).c_str()) << k << "s" << osc::Blob(blob, 4)
                  << osc::EndMessage;
}

// Any framing other than 0 maps to "slip", matching the 0 or 1 the loops pass to the sockets.
std::string FramingName(int framing)
{
    return framing == 0 ? "len" : "slip";
}

void Write(Poco::FIFOBuffer& fifo, const std::string& bytes)
{
    fifo.write(bytes.data(), bytes.size());
}

// For "/a" the result is 12 bytes: 4 for the padded address, 4 for ",i" and its padding, 4 for the
// int.
std::string Message(const char* address)
{
    z::OSCOutboundPacket packet(64);
    packet.stream << osc::BeginMessage(address) << 1 << osc::EndMessage;
    return std::string(packet.stream.Data(), packet.stream.Size());
}

// The same 4-byte prefix the socket's length framing reads, so tests can hand-build frames of any
// declared size, valid or not.
std::string Prefix(std::int32_t n)
{
    char b[4];
    z::OSCFraming::WriteLengthPrefix(n, b);
    return std::string(b, 4);
}

}

TEST(OSCTCPSocketTest, ClientReceivesSplitFramesAndReconnects)
{
    for (int framing : {0, 1})
    {
        z::EventQueue queue;
        const int port = FreeTCPPort();
        TCPListener listener;
        z::OSCTCPClientSocket socket(1, framing);
        listener.Attach(socket, queue);
        // The expected lines show the peer tagging its text arguments "c0-" on the first
        // connection and "c1-" on the second.
        auto peer = StartPeer({"tcp-serve-send", std::to_string(port), FramingName(framing), "2", "40", "7"});
        ASSERT_TRUE(peer->WaitForLine("LISTENING"));
        socket.Connect("127.0.0.1", port);
        // Checked right after Connect returns, so Connect with host and port must leave the socket
        // connected, not merely started.
        ASSERT_TRUE(socket.GetSocket().IsConnected());
        // The peer sends 40 messages in random pieces, then closes; the owner reconnects.
        ASSERT_TRUE(PumpUntil(queue, [&] { return listener.disconnects == 1; }));
        EXPECT_EQ(listener.lines, PeerLines(40, "c0-")) << framing;
        // The second connection goes through the SocketAddress overload, so both Connect forms are
        // covered; the listener keeps its state, so the new lines follow the first 40.
        socket.Connect(Poco::Net::SocketAddress("127.0.0.1", port));
        ASSERT_TRUE(PumpUntil(queue, [&] { return listener.disconnects == 2; }));
        ASSERT_EQ(listener.lines.size(), 80u);
        EXPECT_EQ(std::vector<std::string>(listener.lines.begin() + 40, listener.lines.end()), PeerLines(40, "c1-"));
        // blobs[3] comes from message 3 of the first connection; its third byte is that index 3,
        // and its length of 5 matches the "5B" in PeerLines.
        EXPECT_EQ(listener.blobs[3], std::string("\xC0\xDB\x03\xC0\xDB", 5));
        EXPECT_EQ(peer->WaitForExit(), 0);
    }
}

TEST(OSCTCPSocketTest, ClientSendsBothFramings)
{
    for (int framing : {0, 1})
    {
        const int port = FreeTCPPort();
        z::OSCTCPClientSocket socket(1, framing);
        z::OSCOutboundPacket packet(256);
        Fill(packet, 1);
        socket.Send(packet); // not connected: nothing
        auto peer = StartPeer({"tcp-serve-recv", std::to_string(port), FramingName(framing), "3"});
        ASSERT_TRUE(peer->WaitForLine("LISTENING"));
        socket.Connect("127.0.0.1", port);
        for (int k = 0; k < 3; ++k)
        {
            Fill(packet, k);
            socket.Send(packet);
        }
        z::OSCOutboundPacket empty(16);
        // An empty packet goes last; the peer must still exit with 0 having printed exactly the
        // three filled messages.
        socket.Send(empty);
        ASSERT_EQ(peer->WaitForExit(), 0);
        // The peer prints type tags with the leading comma and blobs in hex, unlike TCPListener's
        // lines.
        const std::vector<std::string> expected = {"LISTENING", "/prog/0 ,isb 0 s c0db00c0", "/prog/1 ,isb 1 s c0db01c0",
                                                   "/prog/2 ,isb 2 s c0db02c0"};
        EXPECT_EQ(peer->Lines(), expected) << framing;
    }
}

TEST(OSCTCPSocketTest, ServerReceivesSendsAndServesTheNextClient)
{
    for (int framing : {0, 1})
    {
        z::EventQueue queue;
        const int port = FreeTCPPort();
        TCPListener listener;
        z::OSCTCPServerSocket server(port, 1, framing);
        listener.Attach(server, queue);
        std::vector<Poco::Net::SocketAddress> clients;
        // A local recorder, since TCPListener handles no connect event; it runs when the queue is
        // pumped because Attach gave connectEvent the queue.
        struct Clients
        {
            std::vector<Poco::Net::SocketAddress>* out;
            bool On(const void*, const Poco::Net::SocketAddress& a)
            {
                out->push_back(a);
                return true;
            }
        } recorder{&clients};
        server.connectEvent.AddHandler(
            z::EventHandler<Clients, Poco::Net::SocketAddress>(&recorder, &Clients::On));
        auto sender = StartPeer({"tcp-connect-send", std::to_string(port), FramingName(framing), "30", "11"});
        // The sender closes after its 30 messages, so the first disconnect marks the end of its
        // stream.
        ASSERT_TRUE(PumpUntil(queue, [&] { return listener.disconnects == 1; }));
        EXPECT_EQ(listener.lines, PeerLines(30, ""));
        EXPECT_EQ(sender->WaitForExit(), 0);
        ASSERT_EQ(clients.size(), 1u);
        // MapToIPv6 lets the check hold whether the server saw the peer as plain IPv4 or as an
        // IPv4-mapped IPv6 address.
        EXPECT_EQ(z::MapToIPv6(clients[0].host()), Poco::Net::IPAddress("::ffff:127.0.0.1"));

        auto receiver = StartPeer({"tcp-connect-recv", std::to_string(port), FramingName(framing), "2"});
        // The receiver connects after the first client has gone, so the server must take a new
        // client; sending waits until its connect event is seen.
        ASSERT_TRUE(PumpUntil(queue, [&] { return clients.size() == 2; }));
        z::OSCOutboundPacket packet(256);
        for (int k = 5; k < 7; ++k)
        {
            Fill(packet, k);
            server.Send(packet);
        }
        ASSERT_EQ(receiver->WaitForExit(), 0);
        EXPECT_EQ(receiver->Lines(), (std::vector<std::string>{"CONNECTED", "/prog/5 ,isb 5 s c0db05c0",
                                                               "/prog/6 ,isb 6 s c0db06c0"}));
    }
}

TEST(OSCTCPSocketTest, BundleElementsThatDoNotFitAreDroppedAndTheStreamGoesOn)
{
    for (int framing : {0, 1})
    {
        SCOPED_TRACE(FramingName(framing));
        z::EventQueue queue;
        const int port = FreeTCPPort();
        TCPListener listener;
        LogCapture log;
        {
            z::OSCTCPServerSocket server(port, 1, framing);
            listener.Attach(server, queue);
            auto peer = StartPeer({"tcp-connect-hostile", std::to_string(port), FramingName(framing)});
            ASSERT_TRUE(PumpUntil(queue, [&] { return listener.disconnects == 1; }));
            EXPECT_EQ(peer->WaitForExit(), 0);
        }
        // Each of the three elements that do not fit costs one log line, counted below, while the
        // messages around them still arrive in order.
        EXPECT_EQ(listener.lines, (std::vector<std::string>{"/after i 0", "/after i 1", "/first i 3", "/after i 2"}));
        const std::vector<std::string> lines = log.Lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(),
                             "z::OSCTCPSocket::OnReceiveEvent: Exception: 'packet too short for bundle element'"),
                  3);
    }
}

TEST(OSCTCPSocketTest, BadLengthPrefixEmptiesTheBufferAndKeepsTheConnection)
{
    struct Case
    {
        std::string prefix;
        std::string log;
    };
    // Two prefixes the length framing rejects in different ways, one as an invalid size and one as
    // too long; each is sent with eight zero bytes after it.
    const std::vector<Case> cases = {
        {"fbffffff", "z::OSCTCPSocket::OnReceiveEvent: Exception: 'invalid packet size'"},
        {"00000010", "z::OSCTCPSocket::OnReceiveEvent: Exception: 'frame length 268435456 exceeds 65532 bytes'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.prefix);
        z::EventQueue queue;
        const int port = FreeTCPPort();
        TCPListener listener;
        LogCapture log;
        z::OSCTCPServerSocket server(port, 1, 0);
        listener.Attach(server, queue);
        auto peer = StartPeer({"tcp-connect-raw-then-send", std::to_string(port), "len", c.prefix + "0000000000000000",
                               "3"});
        // The go packet is sent only after the exception is logged, so the bad bytes are handled
        // before any good frame exists.
        ASSERT_TRUE(PumpUntil(queue, [&] { return log.Contains(c.log); }));
        // The peer sends its frames only once this reaches it over the same connection.
        z::OSCOutboundPacket go(64);
        Fill(go, 0);
        server.Send(go);
        // Three good frames over the same connection, and the peer printing GO, show that the
        // emptied buffer did not cost the connection in either direction.
        ASSERT_TRUE(PumpUntil(queue, [&] { return listener.disconnects == 1; }));
        EXPECT_EQ(listener.lines, PeerLines(3));
        EXPECT_EQ(peer->WaitForExit(), 0);
        EXPECT_EQ(peer->Lines(), (std::vector<std::string>{"CONNECTED", "GO"}));
    }
}

TEST(OSCTCPSocketTest, AReceiveThreadThatCannotStopIsLoggedAndLeftBehind)
{
    // Static: they outlive the thread that is left behind.
    static Poco::Event entered;
    static Poco::Event release;
    // Stands for a bundle walk that never ends.
    class StuckServer : public z::OSCTCPServerSocket
    {
    public:
        using OSCTCPServerSocket::OSCTCPServerSocket;
        // Signals that the receive thread is inside the bundle walk, then blocks it until the test
        // releases it after the destruction attempt.
        void ProcessBundle(const osc::ReceivedBundle&, const Poco::Net::SocketAddress&) override
        {
            entered.set();
            release.wait();
        }
    };
    z::EventQueue queue;
    LogCapture log;
    const int port = FreeTCPPort();
    TCPListener listener;
    auto server = std::make_unique<StuckServer>(port, 1, 0);
    listener.Attach(*server, queue);
    z::OSCOutboundPacket bundle(64);
    // A bundle, so that the overridden ProcessBundle is the path taken.
    bundle.stream << osc::BeginBundleImmediate << osc::BeginMessage("/a") << 1 << osc::EndMessage << osc::EndBundle;
    // A plain Poco socket, so the frame is built by hand with Prefix as framing 0 expects.
    Poco::Net::StreamSocket peer(Poco::Net::SocketAddress("127.0.0.1", static_cast<Poco::UInt16>(port)));
    const std::string frame = Prefix(static_cast<std::int32_t>(bundle.stream.Size())) +
                              std::string(bundle.stream.Data(), bundle.stream.Size());
    peer.sendBytes(frame.data(), static_cast<int>(frame.size()));
    // Up to 5 s for the receive thread to reach the stuck walk before destruction is tried.
    ASSERT_TRUE(entered.tryWait(5000));
    // Destroyed on a thread of its own, so that an unbounded join fails here instead of hanging.
    Poco::Event destroyed;
    std::thread destroyer([&] {
        server.reset();
        destroyed.set();
    });
    // Destruction must return within the stop limit plus 10 s of slack; if it hangs, returned is
    // false and the test still ends.
    const bool returned = destroyed.tryWait(z::kReceiveStopLimitMs + 10000);
    // Released only after the wait, so the thread stays stuck for the whole destruction;
    // afterwards the left-behind thread can finish and touch the static events.
    release.set();
    destroyer.join();
    EXPECT_TRUE(returned);
    EXPECT_TRUE(log.Contains("z::TCPServerSocket: the receive thread did not stop within 3000 ms; it is left running"));
}

TEST(OSCTCPSocketTest, LengthPrefixDecodingRules)
{
    // Bytes are fed straight to OnReceiveEvent with framing 0, so each step is synchronous and
    // fifo.used() shows exactly what the socket kept.
    z::EventQueue queue;
    TCPListener listener;
    z::OSCTCPClientSocket socket(1, 0);
    listener.Attach(socket, queue);
    Poco::FIFOBuffer fifo(65536, false);
    LogCapture log;
    const std::string a = Message("/a");
    ASSERT_EQ(a.size(), 12u);

    // 16 bytes in two reads of 8: raised after the second.
    const std::string frame = Prefix(12) + a;
    // The first 8 bytes are the prefix and 4 of the 12 message bytes, too few for the frame.
    Write(fifo, frame.substr(0, 8));
    socket.OnReceiveEvent(fifo, kTCPSender);
    queue.DispatchAll();
    EXPECT_TRUE(listener.lines.empty());
    Write(fifo, frame.substr(8));
    socket.OnReceiveEvent(fifo, kTCPSender);
    queue.DispatchAll();
    EXPECT_EQ(listener.lines, std::vector<std::string>{"/a i 1"});
    EXPECT_EQ(fifo.used(), 0u);

    // A zero length waits for 8 bytes, then takes everything buffered with it.
    Write(fifo, Prefix(0));
    socket.OnReceiveEvent(fifo, kTCPSender);
    // The 4-byte prefix alone stays buffered; once the 16-byte frame joins it all 20 bytes go, so
    // that frame is lost and lines stays at 1.
    EXPECT_EQ(fifo.used(), 4u);
    Write(fifo, frame);
    socket.OnReceiveEvent(fifo, kTCPSender);
    EXPECT_EQ(fifo.used(), 0u);
    EXPECT_TRUE(log.Contains("zero length elements not permitted"));

    // A length not a multiple of four discards that many bytes; the next frame still arrives.
    Write(fifo, Prefix(5) + "abcde" + frame);
    // The 5 declared bytes "abcde" are skipped and the frame right after them is read, giving the
    // second line.
    socket.OnReceiveEvent(fifo, kTCPSender);
    queue.DispatchAll();
    EXPECT_TRUE(log.Contains("element size must be multiple of four"));
    EXPECT_EQ(listener.lines.size(), 2u);

    // Coalesced frames are all taken in one go.
    Write(fifo, frame + frame + frame.substr(0, 5));
    socket.OnReceiveEvent(fifo, kTCPSender);
    queue.DispatchAll();
    EXPECT_EQ(listener.lines.size(), 4u);
    EXPECT_EQ(fifo.used(), 5u);
    fifo.drain(5);

    // Negative or too large: the stream has lost its framing. What is buffered goes; frames
    // that come later are read again.
    for (const std::int32_t bad : {-1, 65533})
    {
        Write(fifo, Prefix(bad) + a);
        socket.OnReceiveEvent(fifo, kTCPSender);
        EXPECT_EQ(fifo.used(), 0u) << bad;
        Write(fifo, frame);
        socket.OnReceiveEvent(fifo, kTCPSender);
    }
    queue.DispatchAll();
    EXPECT_EQ(listener.lines.size(), 6u);
    EXPECT_TRUE(log.Contains("z::OSCTCPSocket::OnReceiveEvent: Exception: 'invalid packet size'"));
    EXPECT_TRUE(log.Contains("frame length 65533 exceeds 65532 bytes"));
}

TEST(OSCTCPSocketTest, SLIPDecodingThroughTheSocket)
{
    z::EventQueue queue;
    TCPListener listener;
    // Framing 1, so the same decoding is checked for SLIP.
    z::OSCTCPClientSocket socket(1, 1);
    listener.Attach(socket, queue);
    Poco::FIFOBuffer fifo(65536, false);
    LogCapture log;
    std::vector<char> encoded;
    // SLIP-encodes the 12-byte "/a" message; only its first 7 encoded bytes are split off below.
    z::OSCFraming::EncodeSLIP(Message("/a").data(), 12, encoded);
    const std::string a(encoded.begin(), encoded.end());
    // Two whole frames, a frame whose six-byte body is not a multiple of four, then the first 7
    // bytes of a third frame.
    Write(fifo, a + a + std::string("\xC0" "abcdef\xC0", 8) + a.substr(0, 7));
    socket.OnReceiveEvent(fifo, kTCPSender);
    queue.DispatchAll();
    EXPECT_EQ(listener.lines.size(), 2u);
    EXPECT_TRUE(log.Contains("z::OSCTCPSocket::OnReceiveEvent: Exception: 'element size must be multiple of four'"));
    // Everything was consumed; the unfinished frame lives on in the decoder.
    EXPECT_EQ(fifo.used(), 0u);
    // The rest of the third frame completes the one the decoder held, giving the third line.
    Write(fifo, a.substr(7));
    socket.OnReceiveEvent(fifo, kTCPSender);
    queue.DispatchAll();
    EXPECT_EQ(listener.lines.size(), 3u);
    for (const std::string& line : listener.lines)
        EXPECT_EQ(line, "/a i 1");
}
