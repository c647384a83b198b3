#pragma once
#include "z_MIDIRPNMessage.h"

#include <memory>

namespace z
{

// Assembles (N)RPN changes from the controller messages of one input, per channel; the MIDI
// library's detector does the work (z/native/z_MIDIRPNDetector_JUCE.cpp). One thread at a time:
// an endpoint's input thread.
class MIDIRPNDetector
{
public:
    MIDIRPNDetector();
    ~MIDIRPNDetector();

    MIDIRPNDetector(const MIDIRPNDetector&) = delete;
    MIDIRPNDetector& operator=(const MIDIRPNDetector&) = delete;

    // Feeds one controller message (channel 0 to 15); true, with the change in rpn, when it
    // completes one.
    bool ParseControllerMessage(int channel, int controller, int value, MIDIRPNMessage& rpn);

private:
    struct State;
    std::unique_ptr<State> state;
};

}
