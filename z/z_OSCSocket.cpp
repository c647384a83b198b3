#include "z_OSCSocket.h"

#include "z_App.h"
#include "z_Log.h"

#include <Poco/Format.h>
#include <Poco/Logger.h>

#include <cstdint>

namespace z
{
namespace
{

std::uint32_t ReadFrameSize(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t(u[0]) << 24) | (std::uint32_t(u[1]) << 16) | (std::uint32_t(u[2]) << 8) | u[3];
}

// oscpack (1.1.0) steps over a bundle element by 4 + its size in 32-bit arithmetic: a size of
// 0xFFFFFFFC wraps to no step and the walk never ends; other sizes past the end step far
// outside the packet. Every element of one bundle level must fit what is left of it before
// oscpack walks it; nested levels are checked as they are reached. Other faults (short
// header, size not a multiple of four) are left for oscpack to report.
void CheckBundleElements(const char* bytes, std::size_t length)
{
    constexpr std::size_t kHeader = 16;
    std::size_t at = kHeader;
    while (length >= kHeader && length - at >= 4)
    {
        const std::size_t size = ReadFrameSize(bytes + at);
        at += 4;
        if (size % 4 != 0)
            return;
        if (size > length - at)
            throw osc::MalformedBundleException("packet too short for bundle element");
        at += size;
    }
}

class DepthGuard
{
public:
    explicit DepthGuard(int& depth) : depth(depth)
    {
        if (++depth > OSCSocket::kMaxBundleDepth)
        {
            --depth;
            throw osc::MalformedBundleException("bundles nested too deeply");
        }
    }

    ~DepthGuard()
    {
        --depth;
    }

private:
    int& depth;
};

}

OSCSocket::OSCSocket() : receiveEvent("z::OSCSocket"), bundleDepth(0)
{
    receiveEvent.SetQueue(GetAppEventQueue());
}

void OSCSocket::ProcessBundle(const osc::ReceivedBundle& bundle, const Poco::Net::SocketAddress& sender)
{
    DepthGuard guard(bundleDepth);
    for (auto it = bundle.ElementsBegin(); it != bundle.ElementsEnd(); ++it)
    {
        const std::size_t size = it->Size();
        if (size > 0 && it->Contents()[0] == '#')
        {
            CheckBundleElements(it->Contents(), size);
            ProcessBundle(osc::ReceivedBundle(*it), sender);
        }
        else
            RaiseMessage(records.Take(it->Contents(), size, sender, Poco::Timestamp()));
    }
}

void OSCSocket::DispatchPacket(const char* bytes, std::size_t length, const Poco::Net::SocketAddress& sender,
                               const Poco::Timestamp& time)
{
    OSCReceivedMessage::ValidatePacketSize(length);
    if (bytes[0] == '#')
    {
        CheckBundleElements(bytes, length);
        const osc::ReceivedBundle bundle{osc::ReceivedPacket(bytes, length)};
        ProcessBundle(bundle, sender);
    }
    else
        RaiseMessage(records.Take(bytes, length, sender, time));
}

void OSCSocket::RaiseMessage(const Poco::SharedPtr<OSCReceivedMessage>& message)
{
    receiveEvent.Raise(this, message);
}

void OSCSocket::LogParseFailure(const char* where, const std::exception& e)
{
    Poco::Logger& logger = GetFrameworkLogger();
    LogInformation(logger, "%s: Exception: '%s'", std::string(where), std::string(e.what()));
}

}
