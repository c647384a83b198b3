#pragma once
#include <osc/OscOutboundPacketStream.h>

#include <Poco/Buffer.h>

#include <cstddef>
#include <string>

namespace z
{

// An outgoing OSC packet under construction: an owned buffer of fixed capacity and an oscpack
// stream writing into it. The finished packet is stream.Data() for stream.Size() bytes.
// Owned and used by one thread at a time.
class OSCOutboundPacket
{
public:
    explicit OSCOutboundPacket(std::size_t capacity);
    OSCOutboundPacket(const OSCOutboundPacket&) = delete;
    OSCOutboundPacket& operator=(const OSCOutboundPacket&) = delete;

    Poco::Buffer<char> buffer;
    osc::OutboundPacketStream stream;
    // Where the address is put together; kept between messages with its capacity.
    std::string address;
};

}
