#include "z_OSCSocket.h"

#include "z_App.h"
#include "z_Log.h"

#include <Poco/Format.h>
#include <Poco/Logger.h>

namespace z
{
namespace
{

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
            ProcessBundle(osc::ReceivedBundle(*it), sender);
        else
            RaiseMessage(new OSCReceivedMessage(it->Contents(), size, sender));
    }
}

void OSCSocket::DispatchPacket(const char* bytes, std::size_t length, const Poco::Net::SocketAddress& sender,
                               const Poco::SharedPtr<UDPReceivedPacket>& datagram)
{
    OSCReceivedMessage::ValidatePacketSize(length);
    if (bytes[0] == '#')
    {
        const osc::ReceivedBundle bundle{osc::ReceivedPacket(bytes, length)};
        ProcessBundle(bundle, sender);
    }
    else if (datagram)
        RaiseMessage(new OSCReceivedMessage(datagram));
    else
        RaiseMessage(new OSCReceivedMessage(bytes, length, sender));
}

void OSCSocket::RaiseMessage(const Poco::SharedPtr<OSCReceivedMessage>& message)
{
    receiveEvent.Raise(this, message);
}

void OSCSocket::LogParseFailure(const char* where, const std::exception& e)
{
    Poco::Logger& logger = GetFrameworkLogger();
    if (logger.information())
        logger.information(Poco::format("%s: Exception: '%s'", std::string(where), std::string(e.what())));
}

}
