#pragma once
#include "z_OSCReceivedMessage.h"
#include "z_UDPSocket.h"

namespace z
{

// Base of the OSC sockets: parses packets on the receive thread of the concrete socket's inner
// socket and raises every message on receiveEvent, bound to the application's queue, so that
// handlers run on the main thread. Owners hold and destroy sockets through concrete types.
class OSCSocket
{
public:
    // Bundles nested deeper than this are rejected instead of recursing.
    static constexpr int kMaxBundleDepth = 32;

    OSCSocket();
    OSCSocket(const OSCSocket&) = delete;
    OSCSocket& operator=(const OSCSocket&) = delete;

    // Raises the bundle's messages in element order, depth first; time tags are ignored.
    virtual void ProcessBundle(const osc::ReceivedBundle& bundle, const Poco::Net::SocketAddress& sender);

    ReceiveEvent<Poco::SharedPtr<OSCReceivedMessage>> receiveEvent;

protected:
    ~OSCSocket() = default;

    // One packet (message or bundle); throws osc::Exception for malformed input, after raising
    // what came before the fault. The record is used for a lone message when given.
    void DispatchPacket(const char* bytes, std::size_t length, const Poco::Net::SocketAddress& sender,
                        const Poco::SharedPtr<UDPReceivedPacket>& datagram = nullptr);
    void RaiseMessage(const Poco::SharedPtr<OSCReceivedMessage>& message);
    // Logs a packet that failed to parse, on the framework channel at information level.
    static void LogParseFailure(const char* where, const std::exception& e);

private:
    // Only the one receive thread of a socket parses, so a plain counter suffices.
    int bundleDepth;
};

}
