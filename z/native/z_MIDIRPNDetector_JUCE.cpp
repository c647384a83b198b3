/*
 * Wraps JUCE's MidiRPNDetector behind a private State. It shifts zero-based channels to JUCE's
 * one-based channels and back, and fills rpn only when the detector reports a complete RPN or NRPN
 * message.
 */
#include "z_MIDIRPNDetector.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace z
{

struct MIDIRPNDetector::State
{
    juce::MidiRPNDetector detector;
};

MIDIRPNDetector::MIDIRPNDetector() : state(std::make_unique<State>())
{
}

MIDIRPNDetector::~MIDIRPNDetector() = default;

bool MIDIRPNDetector::ParseControllerMessage(int channel, int controller, int value, MIDIRPNMessage& rpn)
{
    // The library counts channels from 1.
    juce::MidiRPNMessage result{};
    if (!state->detector.parseControllerMessage(channel + 1, controller, value, result))
        return false;
    rpn.channel = result.channel - 1;
    rpn.parameterNumber = result.parameterNumber;
    rpn.value = result.value;
    rpn.isNRPN = result.isNRPN;
    return true;
}

}
