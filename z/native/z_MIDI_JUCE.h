#pragma once
#include "z_MIDIPorts.h"

#include <string>

namespace z
{

// The machine's MIDI ports through JUCE (the ALSA sequencer on Linux). Without a sound system
// the lists are empty and nothing opens. Input arrives on JUCE's MIDI input thread.
class PdrMIDIPortsJUCE : public MIDIPorts
{
public:
    std::vector<MIDIPortInfo> GetInputs() override;
    std::vector<MIDIPortInfo> GetOutputs() override;
    std::unique_ptr<MIDIInputPort> OpenInput(const std::string& identifier, MIDIInputReceiver& receiver) override;
    std::unique_ptr<MIDIOutputPort> OpenOutput(const std::string& identifier) override;
    std::unique_ptr<MIDIInputPort> CreateInput(const std::string& name, MIDIInputReceiver& receiver) override;
    std::unique_ptr<MIDIOutputPort> CreateOutput(const std::string& name) override;
    // JUCE does not say why; the sequencer is asked the same way JUCE asks it.
    std::string DescribeCreateFailure(bool input) override;

private:
    // Kept once found: JUCE holds on to its sequencer client that failed to open for the rest
    // of the process, so every later creation fails for the same reason.
    std::string openFailure;
};

}
