/*
 * Lets a second start of the program pass its document path to an instance already running for the
 * same user, as one UDP datagram on 127.0.0.1. GetPort derives a fixed port from the application
 * name through Hash. Before Send, the sender checks /proc/net/udp through IsPortOwnedBy. The
 * running instance binds that port in its constructor, drains it with Receive and keeps only the
 * paths IsAcceptablePath allows. Dropped datagrams are tallied in refused until TakeRefusedCount
 * reads and resets the tally.
 */
#include "BVHandOff.h"

#include "z_Log.h"

#include <Poco/File.h>
#include <Poco/Format.h>
#include <Poco/Logger.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Path.h>
#include <Poco/String.h>

#include <fstream>
#include <sstream>

#include <sys/socket.h>
#include <unistd.h>

std::uint32_t BVHandOff::Hash(const std::string& name)
{
    std::uint32_t hash = 5381;
    for (char c : name)
        hash = hash * 33u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    return hash;
}

unsigned short BVHandOff::GetPort(const std::string& appName)
{
    // For "a": 177670 % 55500 = 11170, and adding 10035 gives port 21205.
    return static_cast<unsigned short>(Hash(appName) % 55500u + 10035u);
}

bool BVHandOff::IsPortOwnedBy(unsigned short port, unsigned uid, const std::string& table)
{
    // If the table cannot be opened, every read fails and the answer is false.
    std::ifstream in(table);
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line))
    {
        // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid ...
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits;
        unsigned owner = 0;
        // Lines with too few fields or a non-numeric uid are skipped.
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> owner))
            continue;
        const auto colon = local.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string address = local.substr(0, colon);
        unsigned long localPort = 0;
        try
        {
            // The port after the colon is hexadecimal, so port 21205 appears as 52D5.
            localPort = std::stoul(local.substr(colon + 1), nullptr, 16);
        }
        catch (const std::exception&)
        {
            continue;
        }
        // Addresses are in the kernel's byte order: 127.0.0.1 reads 0100007F here.
        const bool loopback = address == "0100007F" || address == "00000000";
        // All three checks must hold on one line: a socket of another uid on the port gives false,
        // and so does one bound to any other address.
        if (localPort == port && loopback && owner == uid)
            return true;
    }
    return false;
}

bool BVHandOff::Send(const std::string& path, unsigned short port, Poco::Logger& logger)
{
    // Checked before anything is sent, so a path never goes to a socket that another user holds on
    // the port.
    if (!IsPortOwnedBy(port, static_cast<unsigned>(getuid())))
    {
        z::LogInformation(logger, "No instance of this user listens on port %hu; the path is not handed over.", port);
        return false;
    }
    std::string absolute;
    try
    {
        // A relative path is resolved against this process's working folder. The datagram carries
        // the path's bytes with no terminating zero.
        absolute = Poco::Path(path).makeAbsolute().toString();
        Poco::Net::DatagramSocket socket(Poco::Net::SocketAddress::IPv4);
        socket.sendTo(absolute.data(), static_cast<int>(absolute.size()), Poco::Net::SocketAddress("127.0.0.1", port));
    }
    catch (const Poco::Exception& e)
    {
        z::LogWarning(logger, "Handing the path over failed: " + e.displayText());
        return false;
    }
    return true;
}

bool BVHandOff::IsAcceptablePath(const std::string& path)
{
    // Relative paths are refused; Send always makes its paths absolute before sending.
    if (path.empty() || path.front() != '/')
        return false;
    const std::string extension = Poco::toLower(Poco::Path(path).getExtension());
    if (extension != "qrbl" && extension != "quorbel")
        return false;
    try
    {
        Poco::File file(path);
        // isFile follows links and is false for folders, FIFOs and devices.
        return file.exists() && file.isFile();
    }
    catch (const Poco::Exception&)
    {
        return false;
    }
}

BVHandOff::BVHandOff(unsigned short port, Poco::Logger& logger) : logger(logger)
{
    try
    {
        // No address reuse: with it another user's socket could share the port and its datagrams.
        socket = std::make_unique<Poco::Net::DatagramSocket>(Poco::Net::SocketAddress("127.0.0.1", port), false);
    }
    catch (const Poco::Exception& e)
    {
        z::LogError(logger, "Cannot listen for handed-over documents on port %hu (%s); running without.", port,
                    e.displayText());
        // After a failure socket stays null, which IsBound reports and which makes Receive return
        // nothing.
        socket.reset();
    }
}

BVHandOff::~BVHandOff() = default;

std::vector<std::string> BVHandOff::Receive()
{
    std::vector<std::string> paths;
    if (!socket)
        return paths;
    char buffer[kMaxPathBytes];
    try
    {
        // Readability, not the available count: an empty datagram has nothing available but must
        // still be taken, or it would hide every datagram behind it.
        while (socket->poll(Poco::Timespan(0), Poco::Net::Socket::SELECT_READ))
        {
            // MSG_TRUNC makes the kernel report the datagram's real length.
            const int length = socket->receiveBytes(buffer, sizeof(buffer), MSG_TRUNC);
            // A datagram of exactly 4096 bytes still fits. One of 4097 bytes or more was cut to
            // the buffer, so it is refused rather than read as a shorter path.
            if (length > kMaxPathBytes)
            {
                z::LogWarning(logger, "Dropped a handed-over path of %d bytes (limit %d).", length, kMaxPathBytes);
                ++refused;
                continue;
            }
            // A negative length becomes an empty path, which IsAcceptablePath then refuses.
            const std::string path(buffer, static_cast<std::size_t>(length < 0 ? 0 : length));
            if (!IsAcceptablePath(path))
            {
                z::LogWarning(logger, "Dropped a handed-over path that is not an existing document: '" + path + "'");
                ++refused;
                continue;
            }
            paths.push_back(path);
        }
    }
    catch (const Poco::Exception& e)
    {
        // An exception ends the drain early, but the paths already taken are still returned;
        // datagrams still queued wait for the next call.
        z::LogError(logger, "Receiving a handed-over path failed: " + e.displayText());
    }
    return paths;
}

int BVHandOff::TakeRefusedCount()
{
    // Reading and resetting happen together, so each refusal is reported once.
    const int count = refused;
    refused = 0;
    return count;
}
