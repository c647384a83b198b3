/*
 * Tests a scoped UDPSendBatch that holds UDPSocket sends while it exists. It sends them in their
 * original order, across sockets, when the outermost batch ends, and a nested batch leaves the
 * outer one as Current. The tests also check that a socket holding too many sends or bytes writes
 * them before the batch ends, and that a socket destroyed inside a batch sends what it held. Sends
 * made while an EventQueue delivers a round are held until that round ends.
 */
#include "z_UDPSendBatch.h"
#include "z_Event.h"
#include "z_EventQueue.h"
#include "z_UDPSocket.h"

#include <Poco/Net/DatagramSocket.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// A loopback peer that reads what has arrived so far, or waits (bounded) for a count.
class Peer
{
public:
    // The five-second timeout lets Read return what arrived instead of blocking forever when
    // datagrams are missing.
    Peer() { socket.setReceiveTimeout(Poco::Timespan(5, 0)); }

    Poco::Net::SocketAddress Address() const { return socket.address(); }

    int Waiting() { return socket.available(); }

    std::vector<std::string> Read(std::size_t count)
    {
        std::vector<std::string> texts;
        // 65536 bytes holds any UDP datagram, so each receive is one whole message.
        std::vector<char> buffer(65536);
        try
        {
            // A timeout ends the loop quietly, so a short list shows up in the comparison rather
            // than as an exception.
            while (texts.size() < count)
                texts.emplace_back(buffer.data(), static_cast<std::size_t>(socket.receiveBytes(
                                                      buffer.data(), static_cast<int>(buffer.size()))));
        }
        catch (const Poco::TimeoutException&)
        {
        }
        return texts;
    }

private:
    Poco::Net::DatagramSocket socket{Poco::Net::SocketAddress("127.0.0.1", 0)};
};

void Send(z::UDPSocket& socket, const Poco::Net::SocketAddress& to, const std::string& text)
{
    socket.SendTo(to, text.data(), static_cast<unsigned>(text.size()));
}

}

TEST(UDPSendBatchTest, SendsLeaveWhenTheOutermostBatchEndsInOrder)
{
    Peer peer;
    z::UDPSocket socket(-1, 1);
    {
        z::UDPSendBatch batch;
        Send(socket, peer.Address(), "one");
        {
            z::UDPSendBatch inner;
            // The inner batch does not become current, so its send joins the outer batch.
            EXPECT_EQ(z::UDPSendBatch::Current(), &batch);
            Send(socket, peer.Address(), "two");
        }
        Send(socket, peer.Address(), "three");
        // Nothing has arrived while the outer batch still exists.
        EXPECT_EQ(peer.Waiting(), 0);
    }
    EXPECT_EQ(z::UDPSendBatch::Current(), nullptr);
    EXPECT_EQ(peer.Read(3), (std::vector<std::string>{"one", "two", "three"}));
    // Without a batch a send leaves at once.
    Send(socket, peer.Address(), "alone");
    EXPECT_EQ(peer.Read(1), std::vector<std::string>{"alone"});
}

TEST(UDPSendBatchTest, SendsOnSeveralSocketsKeepTheirOrder)
{
    Peer peer;
    z::UDPSocket a(-1, 0);
    z::UDPSocket b(-1, 1);
    {
        z::UDPSendBatch batch;
        Send(a, peer.Address(), "a1");
        Send(a, peer.Address(), "a2");
        Send(b, peer.Address(), "b1");
        Send(a, peer.Address(), "a3");
    }
    EXPECT_EQ(peer.Read(4), (std::vector<std::string>{"a1", "a2", "b1", "a3"}));
}

TEST(UDPSendBatchTest, AFullBatchIsWrittenAtOnceAndTheRestAtTheEnd)
{
    const std::string large(20000, 'x');
    struct Case
    {
        const char* name;
        std::vector<std::string> texts;
    };
    std::vector<std::string> many;
    for (int i = 0; i < 100; ++i)
        many.push_back("message " + std::to_string(i));
    // Past each limit of what one socket holds: 64 sends, and 64 KiB in fewer sends.
    const std::vector<Case> cases = {{"many sends", many}, {"many bytes", {large, large, large + "y", large}}};
    for (const Case& t : cases)
    {
        SCOPED_TRACE(t.name);
        Peer peer;
        z::UDPSocket socket(-1, 1);
        {
            z::UDPSendBatch batch;
            for (const std::string& text : t.texts)
                Send(socket, peer.Address(), text);
            // The batch is still open, yet bytes are already waiting, so the full socket was
            // written early.
            EXPECT_GT(peer.Waiting(), 0);
        }
        EXPECT_EQ(peer.Read(t.texts.size()), t.texts);
    }
}

TEST(UDPSendBatchTest, ASocketDestroyedInABatchSendsWhatItHeld)
{
    Peer peer;
    // The batch outlives the socket, so the socket's own destruction must send "last words".
    z::UDPSendBatch batch;
    auto socket = std::make_unique<z::UDPSocket>(-1, 1);
    Send(*socket, peer.Address(), "last words");
    socket.reset();
    EXPECT_EQ(peer.Read(1), std::vector<std::string>{"last words"});
}

TEST(UDPSendBatchTest, WhatARoundOfDeliverySendsLeavesAtItsEnd)
{
    Peer peer;
    z::UDPSocket socket(-1, 1);
    z::EventQueue queue;
    z::Event<int> event;
    event.SetQueue(&queue);
    int waitingDuringRound = -1;
    struct Relay
    {
        bool OnValue(const void*, const int& value)
        {
            Send(*socket, to, std::to_string(value));
            *waiting = peer->Waiting();
            return false;
        }
        z::UDPSocket* socket;
        Poco::Net::SocketAddress to;
        Peer* peer;
        int* waiting;
    } relay{&socket, peer.Address(), &peer, &waitingDuringRound};
    event.AddHandler(z::EventHandler<Relay, int>(&relay, &Relay::OnValue));
    for (int i = 1; i <= 3; ++i)
        event.Notify(nullptr, i);
    queue.DispatchAll();
    EXPECT_EQ(waitingDuringRound, 0);
    EXPECT_EQ(peer.Read(3), (std::vector<std::string>{"1", "2", "3"}));
}
