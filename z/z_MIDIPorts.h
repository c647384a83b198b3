#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace z
{

// The port system under the MIDI back end: what the machine offers (JUCE over ALSA) or an
// in-process loopback. The back end picks one when it is created; nothing else sees it.

// One port as the system lists it.
struct MIDIPortInfo
{
    std::string name;
    // Stable from one listing to the next while the port stays.
    std::string identifier;
};

class MIDIInputPort;

// Receives the complete messages of open input ports (a SysEx whole), one per call, on the port
// system's input thread.
class MIDIInputReceiver
{
public:
    virtual ~MIDIInputReceiver() = default;
    virtual void OnPortMessage(MIDIInputPort* source, const unsigned char* bytes, std::size_t length) = 0;
};

// An open input port. Delivers nothing before Start; deleting it closes the port and returns
// only once no delivery for it runs any more.
class MIDIInputPort
{
public:
    virtual ~MIDIInputPort() = default;
    virtual void Start() = 0;
};

// An open output port; deleting it closes the port.
class MIDIOutputPort
{
public:
    virtual ~MIDIOutputPort() = default;
    // One whole message, sent at once.
    virtual void SendNow(const unsigned char* bytes, std::size_t length) = 0;
};

class MIDIPorts
{
public:
    virtual ~MIDIPorts() = default;

    virtual std::vector<MIDIPortInfo> GetInputs() = 0;
    virtual std::vector<MIDIPortInfo> GetOutputs() = 0;

    // Null when the port cannot be opened or created.
    virtual std::unique_ptr<MIDIInputPort> OpenInput(const std::string& identifier, MIDIInputReceiver& receiver) = 0;
    virtual std::unique_ptr<MIDIOutputPort> OpenOutput(const std::string& identifier) = 0;
    // A new port that other programs write to (input) or read from (output).
    virtual std::unique_ptr<MIDIInputPort> CreateInput(const std::string& name, MIDIInputReceiver& receiver) = 0;
    virtual std::unique_ptr<MIDIOutputPort> CreateOutput(const std::string& name) = 0;
    // After CreateInput (input true) or CreateOutput came back null: why, as one or more
    // sentences in the system's words; empty when the system does not say.
    virtual std::string DescribeCreateFailure(bool /*input*/) { return {}; }
};

}
