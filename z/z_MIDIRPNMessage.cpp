/*
 * Splits the parameter change into controller messages, with the parameter number and the value
 * each cut into 7-bit high and low halves.
 */
#include "z_MIDIRPNMessage.h"

namespace z
{

std::vector<MIDIMessage> MIDIRPNMessage::ToMIDIMessages() const
{
    const int cc = MIDIMessageType::CONTROLCHANGE;
    // Example: parameter 300 with value 8192 gives 2 and 44, then 64 and 0.
    return {MIDIMessage(channel, cc, isNRPN ? 99 : 101, parameterNumber >> 7),
            MIDIMessage(channel, cc, isNRPN ? 98 : 100, parameterNumber & 0x7F),
            MIDIMessage(channel, cc, 6, value >> 7),
            MIDIMessage(channel, cc, 38, value & 0x7F),
            MIDIMessage(channel, cc, 101, 127),
            MIDIMessage(channel, cc, 100, 127)};
}

}
