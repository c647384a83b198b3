#pragma once
#include "z_MIDIMessage.h"

#include <Poco/Timestamp.h>

#include <vector>

namespace z
{

// A registered (RPN) or non-registered (NRPN) parameter change, received on an input or to be
// sent. A plain value, passed by copy in events.
class MIDIRPNMessage
{
public:
    // The six controller messages that send the change: parameter MSB/LSB, data entry MSB/LSB
    // and the closing null pair 101/100 = 127 (the same for RPN and NRPN).
    std::vector<MIDIMessage> ToMIDIMessages() const;

    int channel = 0;
    // 0 to 16383: MSB * 128 + LSB.
    int parameterNumber = 0;
    int value = 0;
    bool isNRPN = false;
    Poco::Timestamp timestamp;
};

}
