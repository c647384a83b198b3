#include "z_OSCReceivedMessage.h"

#include "z_UDPSocket.h"

#include <Poco/Exception.h>

#include <cstdint>

namespace z
{
namespace
{

const Poco::SharedPtr<UDPReceivedPacket>& Require(const Poco::SharedPtr<UDPReceivedPacket>& packet)
{
    if (!packet)
        throw Poco::NullPointerException();
    return packet;
}

std::size_t PaddedStringEnd(const char* data, std::size_t at, std::size_t size)
{
    while (at < size && data[at] != '\0')
        ++at;
    if (at >= size)
        throw osc::MalformedMessageException("unterminated string argument");
    return (at + 4) & ~static_cast<std::size_t>(3);
}

std::uint32_t ReadBigEndian32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t(u[0]) << 24) | (std::uint32_t(u[1]) << 16) | (std::uint32_t(u[2]) << 8) | u[3];
}

// oscpack's own walk lets a blob whose size runs past the message through (and may read its
// size bytes past the end), so every argument's extent is checked again here.
void CheckArgumentBounds(const char* data, std::size_t size)
{
    std::size_t at = PaddedStringEnd(data, 0, size);
    if (at >= size || data[at] != ',')
        return;
    const std::size_t tags = at + 1;
    std::size_t argument = PaddedStringEnd(data, at, size);
    for (std::size_t t = tags; t < size && data[t] != '\0'; ++t)
    {
        std::size_t extent = 0;
        switch (data[t])
        {
        case 'i': case 'f': case 'c': case 'r': case 'm':
            extent = 4;
            break;
        case 'h': case 't': case 'd':
            extent = 8;
            break;
        case 's': case 'S':
            argument = PaddedStringEnd(data, argument, size);
            continue;
        case 'b':
            if (size - argument < 4)
                throw osc::MalformedMessageException("arguments exceed message size");
            extent = 4 + ((static_cast<std::size_t>(ReadBigEndian32(data + argument)) + 3) & ~std::size_t(3));
            break;
        default:
            continue;
        }
        if (argument > size || size - argument < extent)
            throw osc::MalformedMessageException("arguments exceed message size");
        argument += extent;
    }
}

osc::ReceivedMessage Parse(const char* bytes, std::size_t length)
{
    OSCReceivedMessage::ValidatePacketSize(length);
    osc::ReceivedMessage message(osc::ReceivedPacket(bytes, length));
    CheckArgumentBounds(bytes, length);
    return message;
}

}

void OSCReceivedMessage::ValidatePacketSize(std::size_t length)
{
    if (length > 0x7FFFFFFC)
        throw osc::MalformedPacketException("invalid packet size");
    if (length == 0)
        throw osc::MalformedPacketException("zero length elements not permitted");
    if (length % 4 != 0)
        throw osc::MalformedPacketException("element size must be multiple of four");
}

OSCReceivedMessage::OSCReceivedMessage(const char* bytes, std::size_t length, const Poco::Net::SocketAddress& sender)
    : data(bytes, length), sender(sender), message(Parse(data.begin(), length))
{
}

OSCReceivedMessage::OSCReceivedMessage(const Poco::SharedPtr<UDPReceivedPacket>& packet)
    : data(static_cast<const char*>(Require(packet)->data.begin()), packet->data.size()), sender(packet->sender),
      timestamp(packet->timestamp), message(Parse(data.begin(), data.size()))
{
}

}
