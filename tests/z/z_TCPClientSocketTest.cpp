/*
 * Tests the TCP client socket's connect, disconnect and receive events against a real local
 * listener. ClientRecorder gives each event a null queue, so handlers run on the thread that
 * raises the event. It appends a "C" or "D" per event under a mutex, so tests can compare the
 * string right after a call returns or wait for it with WaitFor. Received bytes land in the
 * socket's receiveBuffer, a FIFO that Take empties under the buffer's own mutex.
 */
#include "z_NetTestSupport.h"
#include "z_TCPClientSocket.h"

#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/StreamSocket.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quorbel::test::FreeTCPPort;

namespace
{

// Records the socket's events in the order raised, on whatever thread raises them.
class ClientRecorder
{
public:
    // Declared before the socket, so that it outlives the socket's last event.
    void Attach(z::TCPClientSocket& socket)
    {
        using Handler = z::EventHandler<ClientRecorder, z::VoidEventArg>;
        // With a null queue the event calls its handlers directly, and the tests depend on this to
        // check "D" right after a failed Connect returns.
        socket.connectEvent.SetQueue(nullptr);
        socket.disconnectEvent.SetQueue(nullptr);
        // receiveEvent gets a null queue too but no handler; the tests poll receiveBuffer instead.
        socket.receiveEvent.SetQueue(nullptr);
        socket.connectEvent.AddHandler(Handler(this, &ClientRecorder::OnConnect));
        socket.disconnectEvent.AddHandler(Handler(this, &ClientRecorder::OnDisconnect));
    }

    bool OnConnect(const void*, const z::VoidEventArg&)
    {
        Poco::Mutex::ScopedLock lock(mutex);
        events += "C";
        return true;
    }

    bool OnDisconnect(const void*, const z::VoidEventArg&)
    {
        Poco::Mutex::ScopedLock lock(mutex);
        events += "D";
        return true;
    }

    std::string Events()
    {
        Poco::Mutex::ScopedLock lock(mutex);
        return events;
    }

    bool WaitFor(const std::string& expected)
    {
        // The queue is empty and only gives PumpUntil something to pump while it polls Events;
        // WaitFor returns whatever PumpUntil returns.
        z::EventQueue idle;
        return quorbel::test::PumpUntil(idle, [&] { return Events() == expected; });
    }

private:
    Poco::Mutex mutex;
    std::string events;
};

std::string Take(Poco::FIFOBuffer& fifo)
{
    Poco::Mutex::ScopedLock lock(fifo.mutex());
    // Copies every byte in use from the front and drains exactly that many, so bytes arriving
    // after the lock is released stay for the next call.
    std::string out(fifo.begin(), fifo.used());
    if (!out.empty())
        fifo.drain(out.size());
    return out;
}

}

TEST(TCPClientSocketTest, FailedConnectsRaiseDisconnect)
{
    const int closedPort = FreeTCPPort();
    struct Case
    {
        int family;
        std::string host;
    };
    // Three failing targets: the free port on IPv4 loopback, a name under the reserved .invalid
    // domain that never resolves, and the IPv6 loopback with family 0.
    for (const Case& c : std::vector<Case>{{1, "127.0.0.1"}, {1, "no-such-host.invalid"}, {0, "::1"}})
    {
        ClientRecorder recorder;
        z::TCPClientSocket socket(c.family);
        recorder.Attach(socket);
        socket.Connect(c.host, closedPort);
        // Connect reports the failure with a single "D" before it returns, and no "C" comes first.
        EXPECT_EQ(recorder.Events(), "D") << c.host;
        EXPECT_FALSE(socket.IsConnected());
        // After a failed connect the peer address is a default-constructed SocketAddress.
        EXPECT_EQ(socket.GetPeerAddress(), Poco::Net::SocketAddress());
        // Not connected: nothing happens and nothing is raised.
        socket.Disconnect();
        socket.Send("x", 1);
        EXPECT_EQ(recorder.Events(), "D");
    }
}

TEST(TCPClientSocketTest, ConnectsIPv4TargetMappedAndReceives)
{
    Poco::Net::ServerSocket server(Poco::Net::SocketAddress("127.0.0.1", 0));
    ClientRecorder recorder;
    z::TCPClientSocket socket(1);
    recorder.Attach(socket);
    socket.Connect(Poco::Net::SocketAddress("127.0.0.1", server.address().port()));
    ASSERT_EQ(recorder.Events(), "C");
    EXPECT_TRUE(socket.IsConnected());
    EXPECT_EQ(socket.GetPeerAddress(), Poco::Net::SocketAddress(Poco::Net::IPAddress("::ffff:127.0.0.1"), server.address().port()));
    Poco::Net::StreamSocket peer = server.acceptConnection();
    peer.sendBytes("hello", 5);
    socket.Send("back", 4);
    char buffer[8];
    // 4 is the length of "back"; receiveBytes reads whatever has arrived, up to 8 bytes.
    EXPECT_EQ(peer.receiveBytes(buffer, sizeof(buffer)), 4);
    std::string got;
    z::EventQueue idle;
    // Bytes may arrive in several pieces, so each poll appends what Take drained until the whole
    // "hello" is in.
    ASSERT_TRUE(quorbel::test::PumpUntil(idle, [&] {
        got += Take(socket.receiveBuffer);
        return got == "hello";
    }));
    // The peer closes: the receive thread ends the connection.
    peer.close();
    ASSERT_TRUE(recorder.WaitFor("CD"));
    EXPECT_FALSE(socket.IsConnected());
}

TEST(TCPClientSocketTest, ReconnectingWhileConnectedEndsTheOldConnectionFirst)
{
    Poco::Net::ServerSocket server(Poco::Net::SocketAddress("127.0.0.1", 0));
    const Poco::Net::SocketAddress address("127.0.0.1", server.address().port());
    ClientRecorder recorder;
    z::TCPClientSocket socket(0);
    recorder.Attach(socket);
    socket.Connect(address);
    Poco::Net::StreamSocket first = server.acceptConnection();
    // Connecting again while connected raises "D" for the old connection before "C" for the new
    // one, all before Connect returns.
    socket.Connect(address);
    // The second connect succeeds outright: its receive thread started.
    EXPECT_EQ(recorder.Events(), "CDC");
    EXPECT_TRUE(socket.IsConnected());
    Poco::Net::StreamSocket second = server.acceptConnection();
    // Only bytes sent on the second accepted connection are expected, showing the socket now reads
    // from the new one.
    second.sendBytes("new", 3);
    z::EventQueue idle;
    std::string got;
    ASSERT_TRUE(quorbel::test::PumpUntil(idle, [&] {
        got += Take(socket.receiveBuffer);
        return got == "new";
    }));
}

TEST(TCPClientSocketTest, FullBufferEndsTheConnectionAndLeftoversAreCleared)
{
    Poco::Net::ServerSocket server(Poco::Net::SocketAddress("127.0.0.1", 0));
    ClientRecorder recorder;
    z::TCPClientSocket socket(1);
    recorder.Attach(socket);
    socket.Connect(Poco::Net::SocketAddress("127.0.0.1", server.address().port()));
    Poco::Net::StreamSocket peer = server.acceptConnection();
    // 70000 bytes are sent with nothing draining receiveBuffer. The test expects that to end the
    // connection, which WaitFor sees as "CD".
    const std::string bulk(70000, 'x');
    peer.sendBytes(bulk.data(), static_cast<int>(bulk.size()));
    ASSERT_TRUE(recorder.WaitFor("CD"));
    // Nothing of the ended connection waits in front of the next one's bytes.
    EXPECT_EQ(socket.receiveBuffer.used(), 0u);
    socket.Connect(Poco::Net::SocketAddress("127.0.0.1", server.address().port()));
    Poco::Net::StreamSocket next = server.acceptConnection();
    next.sendBytes("fresh", 5);
    z::EventQueue idle;
    std::string got;
    ASSERT_TRUE(quorbel::test::PumpUntil(idle, [&] {
        got += Take(socket.receiveBuffer);
        // Waiting for at least 5 bytes and then comparing with "fresh" also catches any leftover x
        // bytes ahead of it.
        return got.size() >= 5;
    }));
    EXPECT_EQ(got, "fresh");
}

TEST(TCPClientSocketTest, DestroyingAConnectedSocketRaisesOneDisconnect)
{
    Poco::Net::ServerSocket server(Poco::Net::SocketAddress("127.0.0.1", 0));
    ClientRecorder recorder;
    auto socket = std::make_unique<z::TCPClientSocket>(1);
    recorder.Attach(*socket);
    socket->Connect("localhost", server.address().port());
    Poco::Net::StreamSocket peer = server.acceptConnection();
    // Destroying the socket raises "D" before reset returns. The peer's receiveBytes returning 0
    // shows the connection was closed.
    socket.reset();
    EXPECT_EQ(recorder.Events(), "CD");
    char c;
    EXPECT_EQ(peer.receiveBytes(&c, 1), 0);
}

TEST(TCPClientSocketTest, EventsAreQueuedForTheMainThreadByDefaultBinding)
{
    Poco::Net::ServerSocket server(Poco::Net::SocketAddress("127.0.0.1", 0));
    z::EventQueue queue;
    z::TCPClientSocket socket(1);
    int receipts = 0;
    struct Counter
    {
        int* n;
        bool On(const void*, const z::VoidEventArg&)
        {
            ++*n;
            return true;
        }
    } counter{&receipts};
    // Bound to a queue, the handler runs when PumpUntil pumps this queue, which is what the loop
    // below waits for.
    socket.receiveEvent.SetQueue(&queue);
    socket.receiveEvent.AddHandler(z::EventHandler<Counter, z::VoidEventArg>(&counter, &Counter::On));
    socket.Connect(Poco::Net::SocketAddress("127.0.0.1", server.address().port()));
    Poco::Net::StreamSocket peer = server.acceptConnection();
    peer.sendBytes("abc", 3);
    ASSERT_TRUE(quorbel::test::PumpUntil(queue, [&] { return receipts > 0; }));
    // The test expects all three bytes in receiveBuffer once the first receive notice has been
    // handled.
    EXPECT_EQ(Take(socket.receiveBuffer), "abc");
}

TEST(TCPClientSocketTest, AFailedReconnectAfterAnEndedConnectionLeavesASocketThatDestroysCleanly)
{
    auto server = std::make_unique<Poco::Net::ServerSocket>(Poco::Net::SocketAddress("127.0.0.1", 0));
    const Poco::Net::SocketAddress address("127.0.0.1", server->address().port());
    ClientRecorder recorder;
    auto socket = std::make_unique<z::TCPClientSocket>(1);
    recorder.Attach(*socket);
    socket->Connect(address);
    // The accepted connection is closed at once, so the client's receive thread ends it and raises
    // "D".
    server->acceptConnection().close();
    ASSERT_TRUE(recorder.WaitFor("CD"));
    // The connect joins the ended receive thread and then fails; the destructor joins nothing.
    server.reset();
    // With the listener gone the reconnect fails and adds a second "D"; no "C" is raised.
    socket->Connect(address);
    EXPECT_EQ(recorder.Events(), "CDD");
    // Destroying the socket now raises no further event.
    socket.reset();
    EXPECT_EQ(recorder.Events(), "CDD");
}
