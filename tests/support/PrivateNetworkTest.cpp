#include "PrivateNetwork.h"

#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>

#include <gtest/gtest.h>

#include <net/if.h>

#include <set>
#include <string>

TEST(PrivateNetwork, TheTestRunsAgainWithOnlyItsOwnLoopbackUp)
{
    if (!quorbel::test::InPrivateNetwork())
        return;
    std::set<std::string> interfaces;
    struct if_nameindex* names = if_nameindex();
    ASSERT_NE(names, nullptr);
    for (const struct if_nameindex* name = names; name->if_index != 0; ++name)
        interfaces.insert(name->if_name);
    if_freenameindex(names);
    EXPECT_EQ(interfaces, std::set<std::string>{"lo"});
    // A port below the ephemeral range that some program may hold outside.
    Poco::Net::ServerSocket server(Poco::Net::SocketAddress("127.0.0.1", 6666));
    Poco::Net::StreamSocket client;
    client.connect(Poco::Net::SocketAddress("127.0.0.1", 6666), Poco::Timespan(10, 0));
    EXPECT_EQ(server.acceptConnection().peerAddress().port(), client.address().port());
}
