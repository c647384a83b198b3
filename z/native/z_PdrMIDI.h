#pragma once
#include "z_MIDI.h"
#include "z_MIDIPorts.h"

#include <Poco/AtomicCounter.h>
#include <Poco/Logger.h>
#include <Poco/Mutex.h>
#include <Poco/Runnable.h>
#include <Poco/Thread.h>
#include <Poco/Timespan.h>
#include <Poco/Timestamp.h>

#include <memory>
#include <unordered_map>

namespace z
{

class Audio;

// The MIDI back end: keeps the layer's endpoint lists in step with the ports of a MIDIPorts
// system (at construction, on a watch thread every scan interval and on every audio device
// change), opens enabled ports and closes disabled ones, manages the program's virtual ports,
// sends, and turns what arrives into endpoint events. Threads: main (construction, virtual
// ports, Send, handlers), the watch thread (scans) and the port system's input thread.
class PdrMIDI : public MIDI, public Poco::Runnable, public MIDIInputReceiver
{
public:
    // The port system named by QUORBEL_MIDI_BACKEND: "loopback" gives the in-process loopback
    // with a looped input and output for every comma-separated name in QUORBEL_MIDI_LOOPBACK_PORTS;
    // anything else the machine's ports through JUCE.
    static std::unique_ptr<MIDI> Create();

    // Needs the application object (events bind to its queue). Scans once before returning.
    explicit PdrMIDI(std::unique_ptr<MIDIPorts> ports, Poco::Timespan scanInterval = Poco::Timespan(3, 0));
    ~PdrMIDI() override;

    // --- virtual ports (main thread)
    void CreateInput(const std::string& name) override;
    void DestroyInput(const std::string& name) override;
    void CreateOutput(const std::string& name) override;
    void DestroyOutput(const std::string& name) override;

    // --- sending (any thread); nothing happens for a closed or input endpoint or no bytes
    using MIDI::Send;
    void Send(MIDIEndpoint* output, const MIDIMessage& message) override;

    // One pass over both directions; holds the MIDI lock throughout.
    void Rescan();
    // The port system, for tests that plug and unplug ports of the loopback.
    MIDIPorts& GetPorts() { return *ports; }

    // --- threads
    void OnPortMessage(MIDIInputPort* source, const unsigned char* bytes, std::size_t length) override;
    void run() override;

    // --- handlers (main thread)
    bool OnEndpointRemoved(const void* sender, MIDIEndpoint* const& endpoint);
    bool OnDisposeEndpoint(const void* sender, MIDIEndpoint* const& endpoint);
    bool OnAudioDeviceChanged(const void* sender, const VoidEventArg& arg);

    // Deletes endpoints that have left their list, once every removed handler has seen them.
    Event<MIDIEndpoint*> disposeEvent;

private:
    void ScanDirection(int direction);
    bool HasOpenPort(MIDIEndpoint* endpoint) const;
    bool Open(MIDIEndpoint* endpoint);
    // Takes the endpoint's port out of its map and closes it, outside the open-inputs lock.
    void Close(MIDIEndpoint* endpoint);
    MIDIEndpoint* FindOpenInput(const MIDIInputPort* port) const;
    void InstallInput(MIDIEndpoint* endpoint, std::unique_ptr<MIDIInputPort> port);
    // What follows "FAILED!" when a virtual port cannot be created (under the MIDI lock).
    std::string CreateFailureText(bool input);

    std::unique_ptr<MIDIPorts> ports;
    std::unordered_map<MIDIEndpoint*, std::unique_ptr<MIDIInputPort>> openInputs;
    std::unordered_map<MIDIEndpoint*, std::unique_ptr<MIDIOutputPort>> openOutputs;
    // Guards openInputs against the input thread's look-up; changes also hold the MIDI lock.
    // Never held while a port closes: closing waits for a delivery that may be waiting for it.
    mutable Poco::FastMutex openInputsMutex;
    // Endpoints that have left their list and wait for the dispose event (deleted at teardown
    // when it never came).
    std::vector<MIDIEndpoint*> leaving;
    Poco::Thread watchThread;
    Poco::AtomicCounter running;
    Poco::Timestamp lastScan;
    Poco::Timespan scanInterval;
    Poco::Logger& logger;
    Audio* audio = nullptr;
    // The reason given with the last failed virtual port; cleared when one is created.
    std::string reportedCreateFailure;
};

}
