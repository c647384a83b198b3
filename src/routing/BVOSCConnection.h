#pragma once
#include <Poco/Net/SocketAddress.h>

#include <string>

namespace z
{
class OSCSocket;
}

// Transport of an OSC connection; stored by name in the settings file.
struct BVOSCConnectionType
{
    enum Type
    {
        UDP = 0,
        TCP_CLIENT = 1,
        TCP_SERVER = 2
    };
};

// Framing of OSC over TCP: a length prefix (OSC 1.0) or SLIP (OSC 1.1).
struct BVOSCFraming
{
    enum Type
    {
        OSC_1_0 = 0,
        OSC_1_1 = 1
    };
};

// How a receiving OSC connection is advertised on the local network.
struct BVZeroconfPreset
{
    enum Type
    {
        DISABLED = 0,
        DEFAULT = 1,
        CUSTOM = 2,
        PAD = 3,
        PHONE = 4
    };
};

// The settings of one OSC connection, a plain value. socket and destination are run-time only:
// set by the connection manager's Start, never saved; the socket is owned by the manager.
struct BVOSCConnection
{
    bool enabled = false;
    BVOSCConnectionType::Type type = BVOSCConnectionType::UDP;
    std::string host;
    int portIn = -1;
    int portOut = -1;
    z::OSCSocket* socket = nullptr;
    Poco::Net::SocketAddress destination;
    int framing = BVOSCFraming::OSC_1_0;
    int zeroconfPreset = BVZeroconfPreset::DEFAULT;
    std::string zeroconfCustom;
};
