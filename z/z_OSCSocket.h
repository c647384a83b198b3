#pragma once
#include "z_OSCReceivedMessage.h"
#include "z_OSCReceivedMessagePool.h"
#include "z_UDPSocket.h"

namespace z
{

class OSCOutboundPacket;

// Base of the OSC sockets: parses packets on the receive thread of the concrete socket's inner
// socket and raises every message on receiveEvent, bound to the application's queue, so that
// handlers run on the main thread. Owners hold and destroy sockets through concrete types and
// may send through this base on the owner's thread.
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

    // --- Sending (owner's thread)

    // Sends one finished packet: over UDP to the destination, over TCP to the connected peer
    // (the destination is not used). False, with nothing sent, while a TCP socket has no peer
    // and for a UDP destination without a port (0.0.0.0:0 when none was set).
    virtual bool SendPacket(const OSCOutboundPacket& packet, const Poco::Net::SocketAddress& destination) = 0;
    // Where SendPacket sends, for traffic logs: the destination over UDP, the peer over TCP
    // (0.0.0.0:0 when it cannot be told).
    virtual Poco::Net::SocketAddress GetSendPeer(const Poco::Net::SocketAddress& destination) = 0;

    ReceiveEvent<Poco::SharedPtr<OSCReceivedMessage>> receiveEvent;

protected:
    ~OSCSocket() = default;

    // One packet (message or bundle); throws osc::Exception for malformed input, after raising
    // what came before the fault. A lone message carries the given time of receipt.
    void DispatchPacket(const char* bytes, std::size_t length, const Poco::Net::SocketAddress& sender,
                        const Poco::Timestamp& time = Poco::Timestamp());
    void RaiseMessage(const Poco::SharedPtr<OSCReceivedMessage>& message);
    // Logs a packet that failed to parse, on the framework channel at information level.
    static void LogParseFailure(const char* where, const std::exception& e);

private:
    // Only the one receive thread of a socket parses, so a plain counter and pool suffice.
    int bundleDepth;
    OSCReceivedMessagePool records;
};

}
