#pragma once
#include "z_OSCFraming.h"
#include "z_OSCOutboundPacket.h"
#include "z_OSCSocket.h"

#include <Poco/FIFOBuffer.h>

#include <vector>

namespace z
{

// The common part of OSC over TCP: the framing (0 length prefix, else SLIP), the decoder that
// takes complete frames out of the inner socket's receive buffer on its receive thread, and
// disconnectEvent (bound to the application's queue). Built only as a client or server socket.
class OSCTCPSocket : public OSCSocket
{
public:
    // Takes every complete frame out of the buffer and raises its messages; an unfinished
    // frame waits for the next read. A length prefix outside 0..kMaxFrameSize means the stream
    // lost its framing: it is logged and the buffer emptied; the connection stays up.
    void OnReceiveEvent(Poco::FIFOBuffer& fifo, const Poco::Net::SocketAddress& sender);
    bool OnSocketDisconnectEvent(const void* sender, const VoidEventArg& arg);

    Event<VoidEventArg> disconnectEvent;
    int framing;

protected:
    explicit OSCTCPSocket(int framing);
    ~OSCTCPSocket() = default;

    // Frames one packet and hands the bytes to write(const char*, unsigned): two writes with the
    // length prefix, one with SLIP. An empty packet writes nothing.
    template <class Write>
    void SendFramed(const OSCOutboundPacket& packet, Write&& write)
    {
        const auto n = static_cast<std::int32_t>(packet.stream.Size());
        if (n == 0)
            return;
        if (framing == 0)
        {
            char prefix[4];
            OSCFraming::WriteLengthPrefix(n, prefix);
            write(prefix, 4u);
            write(packet.stream.Data(), static_cast<unsigned>(n));
            return;
        }
        OSCFraming::EncodeSLIP(packet.stream.Data(), static_cast<std::size_t>(n), encodeBuffer);
        write(encodeBuffer.data(), static_cast<unsigned>(encodeBuffer.size()));
    }

    // A new connection starts with no partial frame; called before its first read.
    void ResetDecoder();

private:
    void DecodeLengthPrefixed(Poco::FIFOBuffer& fifo, const Poco::Net::SocketAddress& sender);
    void DecodeSLIP(Poco::FIFOBuffer& fifo, const Poco::Net::SocketAddress& sender);
    void DispatchFrame(const char* bytes, std::size_t length, const Poco::Net::SocketAddress& sender);

    OSCSLIPDecoder slipDecoder;
    std::vector<char> encodeBuffer;
};

}
