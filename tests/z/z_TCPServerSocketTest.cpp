#include "z_NetTestSupport.h"
#include "z_TCPServerSocket.h"

#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/StreamSocket.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quorbel::test::FreeTCPPort;
using quorbel::test::PumpUntil;

namespace
{

class ServerRecorder
{
public:
    ServerRecorder(z::TCPServerSocket& socket, z::EventQueue& queue) : socket(socket)
    {
        socket.connectEvent.SetQueue(&queue);
        socket.disconnectEvent.SetQueue(&queue);
        socket.receiveEvent.SetQueue(&queue);
        socket.connectEvent.AddHandler(
            z::EventHandler<ServerRecorder, Poco::Net::SocketAddress>(this, &ServerRecorder::OnConnect));
        socket.disconnectEvent.AddHandler(
            z::EventHandler<ServerRecorder, z::VoidEventArg>(this, &ServerRecorder::OnDisconnect));
        socket.receiveEvent.AddHandler(
            z::EventHandler<ServerRecorder, z::VoidEventArg>(this, &ServerRecorder::OnReceive));
    }

    // connectEvent carries the client's address, stored in arrival order.
    bool OnConnect(const void*, const Poco::Net::SocketAddress& address)
    {
        clients.push_back(address);
        return true;
    }

    bool OnDisconnect(const void*, const z::VoidEventArg&)
    {
        ++disconnects;
        return true;
    }

    bool OnReceive(const void*, const z::VoidEventArg&)
    {
        // With keep set, the bytes stay in receiveBuffer so it can fill up; otherwise they are
        // drained under the buffer's mutex.
        if (!keep)
        {
            Poco::Mutex::ScopedLock lock(socket.receiveBuffer.mutex());
            data.append(socket.receiveBuffer.begin(), socket.receiveBuffer.used());
            socket.receiveBuffer.drain(socket.receiveBuffer.used());
        }
        return true;
    }

    z::TCPServerSocket& socket;
    std::vector<Poco::Net::SocketAddress> clients;
    int disconnects = 0;
    std::string data;
    bool keep = false;
};

Poco::Net::StreamSocket ConnectTo(int port)
{
    Poco::Net::StreamSocket client;
    client.connect(Poco::Net::SocketAddress("127.0.0.1", port));
    return client;
}

}

TEST(TCPServerSocketTest, ServesIPv4ClientsOnAnIPv6PortOneAtATime)
{
    z::EventQueue queue;
    const int port = FreeTCPPort();
    z::TCPServerSocket server(port, 1);
    ServerRecorder recorder(server, queue);
    Poco::Net::StreamSocket first = ConnectTo(port);
    ASSERT_TRUE(PumpUntil(queue, [&] { return recorder.clients.size() == 1; }));
    // The client is expected in IPv4-mapped IPv6 form with its own local port, so IPv4 clients
    // reach this server.
    EXPECT_EQ(recorder.clients[0], Poco::Net::SocketAddress(Poco::Net::IPAddress("::ffff:127.0.0.1"), first.address().port()));
    EXPECT_TRUE(server.HasClient());
    Poco::Net::StreamSocket second = ConnectTo(port);
    first.sendBytes("one", 3);
    ASSERT_TRUE(PumpUntil(queue, [&] { return recorder.data == "one"; }));
    // Send goes to the current client, so first receives the 5 bytes of "reply".
    server.Send("reply", 5);
    char buffer[8];
    EXPECT_EQ(first.receiveBytes(buffer, sizeof(buffer)), 5);
    // The second client waits in the backlog until the first has gone.
    EXPECT_EQ(recorder.clients.size(), 1u);
    first.close();
    // Closing first raises one disconnect, after which the waiting second client is accepted and
    // reported.
    ASSERT_TRUE(PumpUntil(queue, [&] { return recorder.clients.size() == 2; }));
    EXPECT_EQ(recorder.disconnects, 1);
    second.sendBytes("two", 3);
    // The second client's bytes are appended after the first's, giving "onetwo".
    ASSERT_TRUE(PumpUntil(queue, [&] { return recorder.data == "onetwo"; }));
}

TEST(TCPServerSocketTest, PortTakenLeavesAnInertSocket)
{
    Poco::Net::ServerSocket other;
    // The other listener binds on all IPv4 addresses with neither address nor port reuse, so the
    // server socket below finds the port taken.
    other.bind(Poco::Net::SocketAddress("0.0.0.0", 0), false, false);
    other.listen();
    const int port = other.address().port();
    z::EventQueue queue;
    z::TCPServerSocket server(port, 0);
    ServerRecorder recorder(server, queue);
    // The client connects to the other listener. The server socket accepts nothing, and its Send
    // with no client has no effect the test can see.
    Poco::Net::StreamSocket client = ConnectTo(port);
    server.Send("x", 1);
    // PumpFor gives any queued event a chance to be handled; none is expected.
    quorbel::test::PumpFor(queue, 100);
    EXPECT_TRUE(recorder.clients.empty());
    EXPECT_FALSE(server.HasClient());
}

TEST(TCPServerSocketTest, FullBufferEndsTheClientAndLeftoversAreCleared)
{
    z::EventQueue queue;
    const int port = FreeTCPPort();
    z::TCPServerSocket server(port, 0);
    ServerRecorder recorder(server, queue);
    recorder.keep = true;
    Poco::Net::StreamSocket client = ConnectTo(port);
    const std::string bulk(70000, 'x');
    client.sendBytes(bulk.data(), static_cast<int>(bulk.size()));
    ASSERT_TRUE(PumpUntil(queue, [&] { return recorder.disconnects == 1; }));
    // After the overflow ends the client, receiveBuffer is emptied, so the next client's bytes do
    // not sit behind stale x bytes.
    EXPECT_EQ(server.receiveBuffer.used(), 0u);
    recorder.keep = false;
    Poco::Net::StreamSocket next = ConnectTo(port);
    next.sendBytes("fresh", 5);
    // Waiting for at least 5 bytes before comparing would expose any leftover bytes ahead of
    // "fresh".
    ASSERT_TRUE(PumpUntil(queue, [&] { return recorder.data.size() >= 5; }));
    EXPECT_EQ(recorder.data, "fresh");
}

TEST(TCPServerSocketTest, DestroyingWithAClientEndsItsConnection)
{
    z::EventQueue queue;
    const int port = FreeTCPPort();
    auto server = std::make_unique<z::TCPServerSocket>(port, 1);
    int disconnects = 0;
    struct Counter
    {
        int* n;
        bool On(const void*, const z::VoidEventArg&)
        {
            ++*n;
            return true;
        }
    } counter{&disconnects};
    // With a null queue the handler runs while the server is destroyed, so disconnects can be
    // checked right after reset.
    server->disconnectEvent.SetQueue(nullptr);
    server->disconnectEvent.AddHandler(z::EventHandler<Counter, z::VoidEventArg>(&counter, &Counter::On));
    Poco::Net::StreamSocket client = ConnectTo(port);
    z::EventQueue idle;
    // The queue is empty; pumping it only paces the polling of HasClient.
    ASSERT_TRUE(PumpUntil(idle, [&] { return server->HasClient(); }));
    server.reset();
    EXPECT_EQ(disconnects, 1);
    // Idle sockets end their accept too.
    z::TCPServerSocket idleServer(FreeTCPPort(), 0);
}
