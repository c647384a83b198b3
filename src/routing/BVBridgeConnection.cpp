/*
 * Sends one OSC packet for a bridge connection, throwing Poco::NullPointerException when no socket
 * is set, as before the manager's Start or after its Stop.
 */
#include "BVBridgeConnection.h"

#include "z_OSCUDPSocket.h"

#include <Poco/Exception.h>

void BVBridgeConnection::Send(const std::string& toHost, const z::OSCOutboundPacket& packet) const
{
    if (!socket)
        throw Poco::NullPointerException("bridge connection without socket");
    if (toHost.empty())
        socket->SendTo(destination, packet);
    else
        socket->SendTo(toHost, servicePort, packet);
}
