#pragma once
#include "z_Event.h"
#include "z_MIDIEndpoint.h"
#include "z_MIDIMessage.h"
#include "z_MIDIRPNMessage.h"

#include <Poco/Dynamic/Var.h>
#include <Poco/Mutex.h>

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace z
{

// The process-wide MIDI layer: every endpoint of the process in its lists, three events that
// announce endpoints coming, going and changing, queries, sending, and the device setup (names of
// ports that stay closed). A back end (PdrMIDI) fills the lists, owns the endpoints and does the
// work. Queries and Send may come from any thread; the events are delivered on the main thread.
class MIDI
{
public:
    // Read once by the constructor. Key "deviceSetup": XML text naming ports that stay closed.
    static std::unordered_map<std::string, Poco::Dynamic::Var> Options;

    // The one instance, created on first use; its back end follows QUORBEL_MIDI_BACKEND
    // ("loopback" for the in-process back end, otherwise the system's ports).
    static MIDI* GetInstance();

    virtual ~MIDI();

    MIDI(const MIDI&) = delete;
    MIDI& operator=(const MIDI&) = delete;

    // --- the program's own (virtual) ports; main thread only
    virtual void CreateInput(const std::string& name);
    virtual void DestroyInput(const std::string& name);
    virtual void CreateOutput(const std::string& name);
    virtual void DestroyOutput(const std::string& name);

    // --- sending
    virtual void Send(MIDIEndpoint* output, const MIDIMessage& message) = 0;
    void Send(MIDIEndpoint* output, const std::vector<MIDIMessage>& messages);
    void SendToAll(const MIDIMessage& message);
    void SendToAll(const std::vector<MIDIMessage>& messages);
    void SendRPN(MIDIEndpoint* output, const MIDIRPNMessage& rpn);
    void SendRPNToAll(const MIDIRPNMessage& rpn);

    // --- queries (copies taken under the lock; null when nothing matches)
    std::vector<MIDIEndpoint*> GetInputs() const;
    std::vector<MIDIEndpoint*> GetOutputs() const;
    MIDIEndpoint* GetInput(std::size_t index) const;
    MIDIEndpoint* GetInput(const std::string& name) const;
    MIDIEndpoint* GetOutput(std::size_t index) const;
    MIDIEndpoint* GetOutput(const std::string& name) const;
    // No lock: the virtual lists change only on the main thread.
    MIDIEndpoint* FindVirtualInput(const std::string& name) const;
    MIDIEndpoint* FindVirtualOutput(const std::string& name) const;

    // Raises endpointAddedEvent for every input, then every output, for late subscribers.
    void AnnounceEndpoints();
    // The disabled ports and names as DEVICESETUP XML, readable by the constructor.
    std::string GetDeviceSetup() const;

    // --- events (sender: the layer), delivered on the main thread
    Event<MIDIEndpoint*> endpointAddedEvent;
    // The endpoint is deleted only after this event has been delivered.
    Event<MIDIEndpoint*> endpointRemovedEvent;
    // After the back end opened, failed to open or closed a hardware port.
    Event<MIDIEndpoint*> endpointChangedEvent;

protected:
    MIDI();

    // Recursive: guards the six lists and the back end's maps of open ports.
    mutable Poco::Mutex mutex;
    std::vector<MIDIEndpoint*> inputs;
    std::vector<MIDIEndpoint*> virtualInputs;
    std::list<std::string> disabledInputNames;
    std::vector<MIDIEndpoint*> outputs;
    std::vector<MIDIEndpoint*> virtualOutputs;
    std::list<std::string> disabledOutputNames;

private:
    void ReadDeviceSetup(const std::string& xml);
};

}
