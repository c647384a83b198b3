/*
 * Adapts JUCE's MIDI device API to the MIDIPorts interface. Device lists become MIDIPortInfo name
 * and identifier pairs, and an opened or created JUCE port is wrapped in InputPort or OutputPort;
 * a null JUCE port becomes a null result. An input port is its own JUCE callback, so incoming
 * messages go straight to the receiver with the port as sender. When creating a virtual port
 * fails, DescribeCreateFailure repeats the sequencer steps directly through ALSA to find a reason,
 * and caches only a failure to open the sequencer.
 */
#include "z_MIDI_JUCE.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <alsa/asoundlib.h>

namespace z
{
namespace
{

// Owns a JUCE input port and forwards its messages. JUCE deletes a port only after the
// callback in progress for it has returned.
class InputPort : public MIDIInputPort, public juce::MidiInputCallback
{
public:
    explicit InputPort(MIDIInputReceiver& receiver) : receiver(receiver)
    {
    }

    ~InputPort() override
    {
        // Closes the JUCE device first, so the callback has finished with this port before any
        // other member is torn down.
        port.reset();
    }

    void Start() override
    {
        // port is always set by OpenInput or CreateInput before the object is handed out, so it is
        // not null here; no message reaches the callback before this call.
        port->start();
    }

    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override
    {
        // Runs on JUCE's MIDI input thread; the byte pointer refers into message, which lives only
        // for this call.
        receiver.OnPortMessage(this, message.getRawData(), static_cast<std::size_t>(message.getRawDataSize()));
    }

    MIDIInputReceiver& receiver;
    std::unique_ptr<juce::MidiInput> port;
};

class OutputPort : public MIDIOutputPort
{
public:
    explicit OutputPort(std::unique_ptr<juce::MidiOutput> port) : port(std::move(port))
    {
    }

    void SendNow(const unsigned char* bytes, std::size_t length) override
    {
        // The bytes are copied into a MidiMessage with timestamp 0 and sent at once rather than
        // scheduled.
        port->sendMessageNow(juce::MidiMessage(bytes, static_cast<int>(length), 0.0));
    }

private:
    std::unique_ptr<juce::MidiOutput> port;
};

// Keeps JUCE's order; an empty device list gives an empty vector.
std::vector<MIDIPortInfo> ToInfos(const juce::Array<juce::MidiDeviceInfo>& devices)
{
    std::vector<MIDIPortInfo> infos;
    for (const juce::MidiDeviceInfo& device : devices)
        infos.push_back({device.name.toStdString(), device.identifier.toStdString()});
    return infos;
}

std::string SystemError(int code)
{
    // Takes the negative code an ALSA call returned; only a null text falls back to "error" plus
    // the number.
    const char* text = snd_strerror(code);
    return text ? text : "error " + std::to_string(code);
}

std::unique_ptr<MIDIOutputPort> WrapOutput(std::unique_ptr<juce::MidiOutput> port)
{
    if (!port)
        return nullptr;
    return std::make_unique<OutputPort>(std::move(port));
}

}

std::vector<MIDIPortInfo> PdrMIDIPortsJUCE::GetInputs()
{
    return ToInfos(juce::MidiInput::getAvailableDevices());
}

std::vector<MIDIPortInfo> PdrMIDIPortsJUCE::GetOutputs()
{
    return ToInfos(juce::MidiOutput::getAvailableDevices());
}

std::unique_ptr<MIDIInputPort> PdrMIDIPortsJUCE::OpenInput(const std::string& identifier, MIDIInputReceiver& receiver)
{
    auto input = std::make_unique<InputPort>(receiver);
    // The InputPort is the callback, so it must exist before openDevice; if opening fails,
    // returning null deletes it with no JUCE port attached.
    input->port = juce::MidiInput::openDevice(juce::String(identifier), input.get());
    if (!input->port)
        return nullptr;
    return input;
}

std::unique_ptr<MIDIOutputPort> PdrMIDIPortsJUCE::OpenOutput(const std::string& identifier)
{
    return WrapOutput(juce::MidiOutput::openDevice(juce::String(identifier)));
}

std::unique_ptr<MIDIInputPort> PdrMIDIPortsJUCE::CreateInput(const std::string& name, MIDIInputReceiver& receiver)
{
    auto input = std::make_unique<InputPort>(receiver);
    // The name is read as UTF-8, so non-ASCII characters survive into the virtual port's name.
    input->port = juce::MidiInput::createNewDevice(juce::String::fromUTF8(name.c_str()), input.get());
    if (!input->port)
        return nullptr;
    return input;
}

std::unique_ptr<MIDIOutputPort> PdrMIDIPortsJUCE::CreateOutput(const std::string& name)
{
    return WrapOutput(juce::MidiOutput::createNewDevice(juce::String::fromUTF8(name.c_str())));
}

std::string PdrMIDIPortsJUCE::DescribeCreateFailure(bool input)
{
    // A cached sequencer failure is returned unchanged; a refused port is not cached, so each call
    // probes again.
    if (!openFailure.empty())
        return openFailure;
    // As JUCE opens its client: duplex, on the "default" sequencer.
    snd_seq_t* sequencer = nullptr;
    const int opened = snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_DUPLEX, 0);
    if (opened < 0)
    {
        openFailure = "The ALSA sequencer cannot be opened: " + SystemError(opened) + ".";
        return openFailure;
    }
    // A port with a virtual port's capabilities, taken away again at once.
    const unsigned int caps = input ? SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE
                                    : SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
    // Success leaves reason empty: the sequencer accepts such a port, and nothing more is known
    // about the failure.
    const int port = snd_seq_create_simple_port(sequencer, "probe", caps,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    std::string reason;
    if (port < 0)
        reason = "The ALSA sequencer refuses the port: " + SystemError(port) + ".";
    else
        snd_seq_delete_simple_port(sequencer, port);
    snd_seq_close(sequencer);
    return reason;
}
}
