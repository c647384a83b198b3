/*
 * Tests a logging channel that writes each message's text to a TCP peer followed by a line feed.
 * The first test listens on a loopback port the system picks and accepts the channel's connection
 * before anything is logged. It then reads until both lines have arrived. The second test checks
 * that logging through a channel that could not connect, or could not resolve its host, does not
 * throw.
 */
#include "z_NetTestSupport.h"
#include "z_NetworkChannel.h"

#include <Poco/AutoPtr.h>
#include <Poco/Message.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/StreamSocket.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

Poco::Message ChannelLine(const std::string& text)
{
    return Poco::Message("z.Test", text, Poco::Message::PRIO_INFORMATION);
}

}

TEST(NetworkChannelTest, SendsEachLineWithALineFeed)
{
    Poco::Net::ServerSocket server(Poco::Net::SocketAddress("127.0.0.1", 0));
    Poco::AutoPtr<z::NetworkChannel> channel(new z::NetworkChannel("127.0.0.1", server.address().port()));
    Poco::Net::StreamSocket peer = server.acceptConnection();
    // With a five-second receive timeout, a line that never arrives ends the test with an error
    // instead of hanging it.
    peer.setReceiveTimeout(Poco::Timespan(5, 0));
    channel->log(ChannelLine("first"));
    channel->log(ChannelLine("second"));
    std::string got;
    char buffer[64];
    // 13 is "first\n" (6 bytes) plus "second\n" (7 bytes). The two lines may arrive split over
    // several reads or joined in one, so the loop keeps appending.
    while (got.size() < 13)
    {
        const int n = peer.receiveBytes(buffer, sizeof(buffer));
        // A result of zero means the channel closed the connection before both lines were sent.
        ASSERT_GT(n, 0);
        got.append(buffer, n);
    }
    EXPECT_EQ(got, "first\nsecond\n");
}

TEST(NetworkChannelTest, UnconnectedChannelDropsLines)
{
    Poco::AutoPtr<z::NetworkChannel> refused(new z::NetworkChannel("127.0.0.1", quorbel::test::FreeTCPPort()));
    EXPECT_NO_THROW(refused->log(ChannelLine("dropped")));
    // The .invalid top-level domain is reserved and never resolves, so this channel has no address
    // to connect to.
    Poco::AutoPtr<z::NetworkChannel> unresolved(new z::NetworkChannel("no-such-host.invalid", 9));
    EXPECT_NO_THROW(unresolved->log(ChannelLine("dropped")));
}
