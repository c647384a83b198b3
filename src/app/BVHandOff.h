#pragma once
#include <Poco/Net/DatagramSocket.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Poco
{
class Logger;
}

// The single-instance hand-off: a second start of the program sends its document path to the
// running instance over a loopback UDP datagram. The instance binds 127.0.0.1 without address
// reuse, so no other user's socket can take the port's datagrams; the sender only sends when the
// socket on the port belongs to its own user. Main thread only.
class BVHandOff
{
public:
    // Longest path accepted; longer datagrams are dropped whole, never cut.
    static constexpr int kMaxPathBytes = 4096;

    // The djb2 hash of the name, taken modulo 55500 and moved to 10035..65534.
    static std::uint32_t Hash(const std::string& name);
    static unsigned short GetPort(const std::string& appName);

    // True when a UDP socket on 127.0.0.1 (or the wildcard address) and the port belongs to the
    // uid, as /proc/net/udp lists it; the table path is for tests.
    static bool IsPortOwnedBy(unsigned short port, unsigned uid, const std::string& table = "/proc/net/udp");

    // Sends the path, made absolute against the working folder, to the instance on the port
    // when that instance is this user's. False, with the reason logged, when nothing was sent.
    static bool Send(const std::string& path, unsigned short port, Poco::Logger& logger);

    // True for an absolute path of an existing regular file ending in .qrbl or .quorbel (any case).
    static bool IsAcceptablePath(const std::string& path);

    // Binds 127.0.0.1:port; when that fails the reason is logged and Receive finds nothing.
    BVHandOff(unsigned short port, Poco::Logger& logger);
    ~BVHandOff();

    bool IsBound() const { return socket != nullptr; }

    // Takes every datagram waiting, without blocking, and returns the acceptable paths among them
    // in arrival order; everything else is logged, counted and dropped.
    std::vector<std::string> Receive();
    // The datagrams refused since the last call.
    int TakeRefusedCount();

private:
    std::unique_ptr<Poco::Net::DatagramSocket> socket;
    Poco::Logger& logger;
    int refused = 0;
};
