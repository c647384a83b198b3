#pragma once
#include "z_MIDIPorts.h"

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
};

}
