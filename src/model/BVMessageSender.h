#pragma once
#include "BVConnectionBits.h"

#include <vector>

namespace z
{
class MIDIMessage;
class OSCOutboundPacket;
}

// Where the router and scripts send OSC and MIDI messages: the connections the mask switches
// on. The connection manager implements it; they reach it through BVAppServices, so they do not
// include the manager, which delivers what it receives to the current document's router.
// Main thread only.
class BVMessageSender
{
public:
    // The connection manager, made on first use as its own GetInstance makes it. Defined with
    // the manager, where the two types are known to be one.
    static BVMessageSender& Connections();

    virtual void SendOSC(const z::OSCOutboundPacket& packet, const BVConnectionBits<5>& mask) = 0;
    virtual void SendMIDI(const z::MIDIMessage& message, const BVConnectionBits<5>& mask) = 0;
    virtual void SendMIDIMessages(const std::vector<z::MIDIMessage>& messages, const BVConnectionBits<5>& mask) = 0;

protected:
    ~BVMessageSender() = default;
};
