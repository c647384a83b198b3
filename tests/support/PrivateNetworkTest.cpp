/*
 * Tests the namespace helpers. The first test holds a UDP port on the host loopback, then inside a
 * PrivateNetwork binds the same port, sends itself a datagram over the private loopback and checks
 * that it arrives; a second job then confirms that the same namespace is reused. The second test
 * reruns itself through InPrivateNetwork and checks that lo is the only interface and that a fixed
 * TCP port can be listened on and reached.
 */
#include "PrivateNetwork.h"

#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{

// A UDP socket bound to 127.0.0.1:port (0 picks one), closed with the object.
class Loopback
{
public:
    explicit Loopback(unsigned short port) : fd(socket(AF_INET, SOCK_DGRAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A lost datagram fails the test instead of holding it.
        const timeval limit{30, 0};
        // On timeout recv returns -1, which the test turns into an empty string.
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        // Failure is recorded rather than thrown, so callers assert on bound.
        bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~Loopback() { close(fd); }

    unsigned short Port() const
    {
        sockaddr_in address{};
        socklen_t length = sizeof(address);
        // With port 0 the kernel picks the port at bind, and only getsockname reveals which one.
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }

    const int fd;
    bool bound = false;
};

}

TEST(PrivateNetwork, APortHeldOutsideIsFreeInsideAndLoopbackCarriesDatagrams)
{
    quorbel::test::PrivateNetwork network;
    // Without root or unshare the helper is not ready, and the test is skipped rather than failed.
    if (!network.IsReady())
        GTEST_SKIP() << "no network namespace here: " << network.Error();
    Loopback outside(0);
    ASSERT_TRUE(outside.bound);
    const unsigned short port = outside.Port();

    std::string received;
    network.Run([&] {
        Loopback inside(port);
        // An ASSERT inside the lambda leaves only the lambda; the failure is still recorded and
        // received stays empty.
        ASSERT_TRUE(inside.bound) << "the port held outside is taken inside too";
        Loopback sender(0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(sendto(sender.fd, "inside", 6, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)), 6);
        char buffer[16] = {};
        const ssize_t length = recv(inside.fd, buffer, sizeof(buffer), 0);
        // A negative length from a timeout leaves received empty.
        received.assign(buffer, length > 0 ? static_cast<std::size_t>(length) : 0u);
    });
    EXPECT_EQ(received, "inside");

    // A second job finds the same namespace: the port is free there again once closed.
    network.Run([&] { EXPECT_TRUE(Loopback(port).bound); });
}

TEST(PrivateNetwork, TheTestRunsAgainWithOnlyItsOwnLoopbackUp)
{
    if (!quorbel::test::InPrivateNetwork())
        return;
    std::set<std::string> interfaces;
    struct if_nameindex* names = if_nameindex();
    ASSERT_NE(names, nullptr);
    // if_nameindex ends its array with an entry whose index is zero.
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
