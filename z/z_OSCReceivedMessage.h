#pragma once
#include <osc/OscReceivedElements.h>

#include <Poco/Buffer.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/SharedPtr.h>
#include <Poco/Timestamp.h>

#include <cstddef>

namespace z
{

class UDPReceivedPacket;

// One received OSC message, parsed once on a receive thread and then shared read-only through
// Poco::SharedPtr. message points into data, so the record is neither copied nor assigned.
// Construction throws the oscpack exception of the first check that fails.
class OSCReceivedMessage
{
public:
    OSCReceivedMessage(const char* bytes, std::size_t length, const Poco::Net::SocketAddress& sender);
    // Takes the datagram's bytes, sender and time of receipt.
    explicit OSCReceivedMessage(const Poco::SharedPtr<UDPReceivedPacket>& packet);
    OSCReceivedMessage(const OSCReceivedMessage&) = delete;
    OSCReceivedMessage& operator=(const OSCReceivedMessage&) = delete;

    // The size checks oscpack applies to a whole packet, with its texts.
    static void ValidatePacketSize(std::size_t length);

    // Makes a record nobody else holds a new message, keeping its buffer and, when it is the
    // same peer, its sender. Throws as construction does; the record is then not to be used.
    void Reuse(const char* bytes, std::size_t length, const Poco::Net::SocketAddress& from,
               const Poco::Timestamp& time);

    Poco::Buffer<char> data;
    Poco::Net::SocketAddress sender;
    Poco::Timestamp timestamp;
    osc::ReceivedMessage message;
};

}
