#include "z_OSCReceivedMessage.h"

#include "z_UDPSocket.h"

#include <Poco/Exception.h>

#include <cstdint>
#include <cstring>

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

// oscpack's own string scan: a string ends in the first 4-byte slot whose last byte is 0; a
// leading 0 is a 4-byte integer address. Null when the string does not end in time.
const char* FindStringEnd(const char* p, const char* end)
{
    if (p >= end)
        return nullptr;
    if (p[0] == '\0')
        return p + 4;
    p += 3;
    while (p < end && *p != '\0')
        p += 4;
    return p >= end ? nullptr : p + 1;
}

std::uint32_t ReadBigEndian32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t(u[0]) << 24) | (std::uint32_t(u[1]) << 16) | (std::uint32_t(u[2]) << 8) | u[3];
}

// oscpack (1.1.0) lets a blob whose size runs past the message through, reading beyond the
// bytes and possibly at wild addresses for a second blob. This walk mirrors its own and rejects
// such blobs before oscpack sees the message; every other fault is left for oscpack to report.
void CheckBlobBounds(const char* data, std::size_t size)
{
    const char* end = data + size;
    const char* tags = FindStringEnd(data, end);
    if (!tags || tags == end || *tags != ',' || tags[1] == '\0')
        return;
    const char* argument = FindStringEnd(tags, end);
    if (!argument)
        return;
    for (const char* tag = tags + 1; *tag != '\0'; ++tag)
    {
        const std::size_t left = static_cast<std::size_t>(end - argument);
        switch (*tag)
        {
        case 'i': case 'f': case 'c': case 'r': case 'm':
            if (left < 4)
                return;
            argument += 4;
            break;
        case 'h': case 't': case 'd':
            if (left < 8)
                return;
            argument += 8;
            break;
        case 's': case 'S':
            argument = FindStringEnd(argument, end);
            if (!argument)
                return;
            break;
        case 'b':
        {
            if (left < 4)
                throw osc::MalformedMessageException("arguments exceed message size");
            const std::size_t padded = (static_cast<std::size_t>(ReadBigEndian32(argument)) + 3) & ~std::size_t(3);
            if (left - 4 < padded)
                throw osc::MalformedMessageException("arguments exceed message size");
            argument += 4 + padded;
            break;
        }
        case 'T': case 'F': case 'N': case 'I': case '[': case ']':
            break;
        default:
            return;
        }
    }
}

osc::ReceivedMessage Parse(const char* bytes, std::size_t length)
{
    OSCReceivedMessage::ValidatePacketSize(length);
    CheckBlobBounds(bytes, length);
    return osc::ReceivedMessage(osc::ReceivedPacket(bytes, length));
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

void OSCReceivedMessage::Reuse(const char* bytes, std::size_t length, const Poco::Net::SocketAddress& from,
                               const Poco::Timestamp& time)
{
    OSCReceivedMessage::ValidatePacketSize(length);
    // Within capacity the buffer is only written; copying an address allocates, so an equal one
    // is kept.
    data.assign(bytes, length);
    message = Parse(data.begin(), length);
    if (sender.length() != from.length() || std::memcmp(sender.addr(), from.addr(), from.length()) != 0)
        sender = from;
    timestamp = time;
}

}
