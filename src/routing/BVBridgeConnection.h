#pragma once
#include "BVConnectionBits.h"

#include <Poco/Net/SocketAddress.h>

#include <string>

namespace z
{
class OSCOutboundPacket;
class OSCUDPSocket;
}

// The settings of one bridge connection (a remote service carrying MIDI as OSC over UDP), a
// plain value. socket and destination are run-time only, set by the connection manager's
// Start; the socket is the manager's shared bridge socket. Main thread only.
struct BVBridgeConnection
{
    // Sends through the bridge socket to host on the bridge service port, or to destination
    // when host is empty. Needs a socket.
    void Send(const std::string& toHost, const z::OSCOutboundPacket& packet) const;

    bool enabled = false;
    std::string host;
    // Kept and saved for the dialog; the manager does not read it.
    BVConnectionBits<5> connections = BVConnectionBits<5>::GetDefault();
    z::OSCUDPSocket* socket = nullptr;
    Poco::Net::SocketAddress destination;
    // The bridge service's port; only tests use another.
    int servicePort = 12101;
};
