/*
 * Keeps the MIDI layer's endpoint lists in step with a MIDIPorts system and moves bytes between
 * endpoints and ports. Create picks the port system. The constructor scans once and then starts
 * the watch thread, whose run loop calls Rescan every scan interval; audio device changes call it
 * too. ScanDirection compares the system's ports with the known endpoints, announces added and
 * removed ones, and opens or closes ports to match each endpoint's enabled flag. Removed endpoints
 * wait in leaving until the dispose event deletes them, while incoming bytes reach OnPortMessage,
 * which finds their endpoint through openInputs under its own lock.
 */
#include "z_PdrMIDI.h"

#include "z_Audio.h"
#include "z_ExceptionGuard.h"
#include "z_Log.h"
#include "z_MIDI_JUCE.h"
#include "z_MIDI_Loopback.h"

#include <Poco/Environment.h>
#include <Poco/Format.h>
#include <Poco/StringTokenizer.h>

#include <algorithm>

namespace z
{
namespace
{

// The one identifier shared by all virtual endpoints created here; these are looked up by name,
// not by this identifier.
const std::string kVirtualIdentifier = "VIRTUAL";
// A rule written to the log before and after construction, framing the start-up scan.
const std::string kSlashes(80, '/');

// Linear search that returns the first endpoint with this name, or null when the list is empty or
// none matches.
MIDIEndpoint* FindEndpointByName(const std::vector<MIDIEndpoint*>& list, const std::string& name)
{
    auto it = std::find_if(list.begin(), list.end(), [&name](const MIDIEndpoint* e) { return e->GetName() == name; });
    return it == list.end() ? nullptr : *it;
}

// Erase-remove: drops every occurrence of the pointer and leaves the list unchanged when it is
// absent.
void Erase(std::vector<MIDIEndpoint*>& list, MIDIEndpoint* endpoint)
{
    list.erase(std::remove(list.begin(), list.end(), endpoint), list.end());
}

// The wire bytes of a message; empty when it has none.
std::string WireBytes(const MIDIMessage& message)
{
    // SysEx is carried whole in message.sysex and is returned as it is.
    if (message.type == MIDIMessageType::SYSTEMEXCLUSIVE)
        return message.sysex;
    const std::size_t length = message.GetLength();
    // The low byte is sent first: packed 0x00403C90 with length 3 gives the bytes 0x90, 0x3C,
    // 0x40. The length is capped at 4 because a uint32 holds only four bytes, and length 0 gives
    // an empty string, which Send drops.
    const auto packed = static_cast<std::uint32_t>(message.GetPacked());
    std::string bytes;
    for (std::size_t i = 0; i < length && i < 4; ++i)
        bytes.push_back(static_cast<char>((packed >> (8 * i)) & 0xFF));
    return bytes;
}

}

std::unique_ptr<MIDI> PdrMIDI::Create()
{
    // The value must equal "loopback" exactly; an unset variable gives "" and falls through to the
    // JUCE ports.
    if (Poco::Environment::get("QUORBEL_MIDI_BACKEND", "") == "loopback")
    {
        auto loopback = std::make_unique<PdrMIDIPortsLoopback>();
        // Trimming and skipping empties turn "a, ,b" into the names a and b; each name gets one
        // input and one output that share the name but have different identifiers.
        const Poco::StringTokenizer names(Poco::Environment::get("QUORBEL_MIDI_LOOPBACK_PORTS", ""), ",",
                                          Poco::StringTokenizer::TOK_TRIM | Poco::StringTokenizer::TOK_IGNORE_EMPTY);
        for (const std::string& name : names)
        {
            loopback->AddInput(name, "loop:in:" + name);
            loopback->AddOutput(name, "loop:out:" + name);
        }
        return std::make_unique<PdrMIDI>(std::move(loopback));
    }
    return std::make_unique<PdrMIDI>(std::make_unique<PdrMIDIPortsJUCE>());
}

PdrMIDI::PdrMIDI(std::unique_ptr<MIDIPorts> ports_, Poco::Timespan scanInterval_)
    : ports(std::move(ports_)), watchThread("MIDI Device Watch"), running(1), logger(GetLogger("z.juce.PdrMIDI"))
{
    LogNotice(logger, kSlashes);
    // The dispose event shares the removed event's queue, which is what lets OnEndpointRemoved
    // order disposal after the other removed handlers.
    disposeEvent.SetQueue(endpointRemovedEvent.GetQueue());
    disposeEvent.AddHandler(EventHandler<PdrMIDI, MIDIEndpoint*>(this, &PdrMIDI::OnDisposeEndpoint));
    // First in the list, so that every later handler of the same item still sees the endpoint.
    endpointRemovedEvent.AddHandler(EventHandler<PdrMIDI, MIDIEndpoint*>(this, &PdrMIDI::OnEndpointRemoved));

    // When there is no Audio instance, device changes trigger no rescan and the destructor has no
    // handler to remove.
    audio = Audio::GetInstance();
    if (audio)
        audio->deviceChangedEvent.AddHandler(EventHandler<PdrMIDI, VoidEventArg>(this, &PdrMIDI::OnAudioDeviceChanged));

    // This first scan runs on the constructing thread, so the lists are filled when the
    // constructor returns. lastScan was stamped when the object was built, so the watch thread's
    // first scan comes about one interval later.
    Rescan();
    // Set before the thread starts, so run never reads an unset interval.
    scanInterval = scanInterval_;
    watchThread.start(*this);
    LogNotice(logger, kSlashes);
}

PdrMIDI::~PdrMIDI()
{
    // run checks the counter between sleeps of 30 ms, so join waits at most for one sleep or one
    // scan in progress.
    running = 0;
    watchThread.join();

    // The handler is removed only when the instance it was added to is still the current one.
    if (audio && Audio::GetExistingInstance() == audio)
        audio->deviceChangedEvent.RemoveHandler(
            EventHandler<PdrMIDI, VoidEventArg>(this, &PdrMIDI::OnAudioDeviceChanged));

    Poco::Mutex::ScopedLock lock(mutex);
    openOutputs.clear();
    // The input ports are swapped out under openInputsMutex and destroyed after it is released, as
    // in Close, because closing a port may wait for a delivery that is itself waiting for that
    // lock.
    std::unordered_map<MIDIEndpoint*, std::unique_ptr<MIDIInputPort>> closing;
    {
        Poco::FastMutex::ScopedLock inputsLock(openInputsMutex);
        closing.swap(openInputs);
    }
    closing.clear();
    // Every port is closed now, so no delivery can reach an endpoint any more.
    for (MIDIEndpoint* endpoint : inputs)
        delete endpoint;
    for (MIDIEndpoint* endpoint : outputs)
        delete endpoint;
    // Endpoints whose dispose item never came are deleted here along with the listed ones.
    for (MIDIEndpoint* endpoint : leaving)
        delete endpoint;
    inputs.clear();
    outputs.clear();
    virtualInputs.clear();
    virtualOutputs.clear();
    leaving.clear();
}

void PdrMIDI::Rescan()
{
    // One lock covers both directions, so virtual port changes and Send cannot interleave with a
    // half-done scan.
    Poco::Mutex::ScopedLock lock(mutex);
    ScanDirection(MIDIEndpoint::Direction::INPUT);
    ScanDirection(MIDIEndpoint::Direction::OUTPUT);
}

void PdrMIDI::ScanDirection(int direction)
{
    const bool isInput = direction == MIDIEndpoint::Direction::INPUT;
    std::vector<MIDIEndpoint*>& list = isInput ? inputs : outputs;
    // The program's own virtual ports, as the system lists them in the other direction.
    const std::vector<MIDIEndpoint*>& mirrored = isInput ? virtualOutputs : virtualInputs;
    std::list<std::string>& disabledNames = isInput ? disabledInputNames : disabledOutputNames;
    const char* kind = isInput ? "input" : "output";

    // stale starts as the whole list, and each endpoint whose identifier is still reported is
    // taken out of it. For list {A,B} and devices {B,C}, stale ends as {A} and fresh as {C}.
    std::vector<MIDIEndpoint*> stale = list;
    const std::vector<MIDIPortInfo> devices = isInput ? ports->GetInputs() : ports->GetOutputs();
    std::vector<MIDIEndpoint*> fresh;
    for (const MIDIPortInfo& device : devices)
    {
        auto known = std::find_if(list.begin(), list.end(), [&device](const MIDIEndpoint* e)
                                  { return e->GetIdentifier() == device.identifier; });
        if (known != list.end())
        {
            Erase(stale, *known);
            continue;
        }
        if (FindEndpointByName(mirrored, device.name))
            continue;
        auto* endpoint = new MIDIEndpoint(direction, device.name, device.identifier, false);
        // A device that left while disabled comes back disabled. Its remembered name is used up,
        // one entry for each departure.
        auto disabled = std::find(disabledNames.begin(), disabledNames.end(), device.name);
        if (disabled != disabledNames.end())
        {
            endpoint->SetEnabled(false);
            disabledNames.erase(disabled);
        }
        fresh.push_back(endpoint);
    }

    for (MIDIEndpoint* endpoint : stale)
    {
        // Virtual endpoints never appear among the system's ports, so they would always be stale;
        // only DestroyInput and DestroyOutput remove them.
        if (endpoint->IsVirtual())
            continue;
        if (!endpoint->IsEnabled())
            disabledNames.push_back(endpoint->GetName());
        // Closed before it is announced, so no input can be delivered to it once handlers learn it
        // is gone.
        Close(endpoint);
        Erase(list, endpoint);
        leaving.push_back(endpoint);
        // Disposal follows once this has been delivered (OnEndpointRemoved).
        endpointRemovedEvent.Notify(this, endpoint);
    }

    // New endpoints are added after the removals, so a device replaced within one pass is
    // announced as removed before its successor is added.
    for (MIDIEndpoint* endpoint : fresh)
    {
        list.push_back(endpoint);
        endpointAddedEvent.Notify(this, endpoint);
    }

    // Reconciles port state with the enabled flag: enabled but closed opens, and disabled but open
    // closes. A failed open clears the flag, so the next pass finds them equal and does not retry
    // on every interval.
    for (MIDIEndpoint* endpoint : list)
    {
        if (endpoint->IsVirtual())
            continue;
        const bool open = HasOpenPort(endpoint);
        if (open == endpoint->IsEnabled())
            continue;
        if (!open)
        {
            LogDebug(logger, "Trying to open %s port: '%s'", std::string(kind), endpoint->GetName());
            if (Open(endpoint))
            {
                LogDebug(logger, "SUCCESS!");
            }
            else
            {
                endpoint->SetEnabled(false);
                LogDebug(logger, "FAILED!");
            }
        }
        else
        {
            LogDebug(logger, "Closing %s port: '%s'", std::string(kind), endpoint->GetName());
            Close(endpoint);
        }
        endpointChangedEvent.Notify(this, endpoint);
    }
}

bool PdrMIDI::HasOpenPort(MIDIEndpoint* endpoint) const
{
    // A map entry that holds a null port counts as closed.
    if (endpoint->GetDirection() == MIDIEndpoint::Direction::INPUT)
    {
        auto it = openInputs.find(endpoint);
        return it != openInputs.end() && it->second;
    }
    auto it = openOutputs.find(endpoint);
    return it != openOutputs.end() && it->second;
}

bool PdrMIDI::Open(MIDIEndpoint* endpoint)
{
    if (endpoint->GetDirection() == MIDIEndpoint::Direction::INPUT)
    {
        // *this is the receiver, so the port's bytes arrive in OnPortMessage.
        std::unique_ptr<MIDIInputPort> port = ports->OpenInput(endpoint->GetIdentifier(), *this);
        if (!port)
            return false;
        // Started before it is installed: a message arriving in between finds no endpoint in
        // FindOpenInput and is dropped.
        port->Start();
        InstallInput(endpoint, std::move(port));
        return true;
    }
    std::unique_ptr<MIDIOutputPort> port = ports->OpenOutput(endpoint->GetIdentifier());
    if (!port)
        return false;
    // The outputs map has no lock of its own; it is read and changed only under the MIDI lock.
    openOutputs[endpoint] = std::move(port);
    return true;
}

void PdrMIDI::InstallInput(MIDIEndpoint* endpoint, std::unique_ptr<MIDIInputPort> port)
{
    Poco::FastMutex::ScopedLock inputsLock(openInputsMutex);
    openInputs[endpoint] = std::move(port);
}

void PdrMIDI::Close(MIDIEndpoint* endpoint)
{
    if (endpoint->GetDirection() == MIDIEndpoint::Direction::OUTPUT)
    {
        // Output ports are destroyed directly, since no delivery waits on openInputsMutex for
        // them.
        openOutputs.erase(endpoint);
        return;
    }
    std::unique_ptr<MIDIInputPort> port;
    {
        Poco::FastMutex::ScopedLock inputsLock(openInputsMutex);
        auto it = openInputs.find(endpoint);
        if (it == openInputs.end())
            return;
        port = std::move(it->second);
        openInputs.erase(it);
    }
    // The port is destroyed here, after openInputsMutex has been released.
    port.reset();
}

// Runs for every incoming message and scans the map linearly; it returns null once the port has
// been closed.
MIDIEndpoint* PdrMIDI::FindOpenInput(const MIDIInputPort* port) const
{
    Poco::FastMutex::ScopedLock inputsLock(openInputsMutex);
    for (const auto& entry : openInputs)
    {
        if (entry.second.get() == port)
            return entry.first;
    }
    return nullptr;
}

void PdrMIDI::CreateInput(const std::string& name)
{
    // A name that already exists returns silently, so repeated creation has no effect.
    if (FindVirtualInput(name))
        return;
    Poco::Mutex::ScopedLock lock(mutex);
    LogDebug(logger, "CreateInput: '%s'...", name);
    std::unique_ptr<MIDIInputPort> port = ports->CreateInput(name, *this);
    if (!port)
    {
        // Nothing is registered, so a later call may try again.
        LogError(logger, "CreateInput: '%s'... FAILED! %s", name, CreateFailureText(true));
        return;
    }
    // Cleared so that the reason behind the next failure is reported in full again.
    reportedCreateFailure.clear();
    port->Start();
    auto* endpoint = new MIDIEndpoint(MIDIEndpoint::Direction::INPUT, name, kVirtualIdentifier, true);
    InstallInput(endpoint, std::move(port));
    inputs.push_back(endpoint);
    endpointAddedEvent.Notify(this, endpoint);
    virtualInputs.push_back(endpoint);
    LogDebug(logger, "CreateInput: '%s'... DONE!", name);
}

void PdrMIDI::CreateOutput(const std::string& name)
{
    if (FindVirtualOutput(name))
        return;
    Poco::Mutex::ScopedLock lock(mutex);
    LogDebug(logger, "CreateOutput: '%s'...", name);
    std::unique_ptr<MIDIOutputPort> port = ports->CreateOutput(name);
    if (!port)
    {
        // Like an input: a port that does not exist is offered nowhere, and a later call may try
        // again.
        LogError(logger, "CreateOutput: '%s'... FAILED! %s", name, CreateFailureText(false));
        return;
    }
    reportedCreateFailure.clear();
    auto* endpoint = new MIDIEndpoint(MIDIEndpoint::Direction::OUTPUT, name, kVirtualIdentifier, true);
    openOutputs[endpoint] = std::move(port);
    outputs.push_back(endpoint);
    endpointAddedEvent.Notify(this, endpoint);
    virtualOutputs.push_back(endpoint);
    LogDebug(logger, "CreateOutput: '%s'... DONE!", name);
}

std::string PdrMIDI::CreateFailureText(bool input)
{
    std::string text = "The virtual port cannot be created.";
    const std::string reason = ports->DescribeCreateFailure(input);
    // A standing condition, such as a missing sequencer, fails every port alike: it is told
    // with the first failure only.
    if (!reason.empty() && reason != reportedCreateFailure)
        text += " " + reason;
    reportedCreateFailure = reason;
    return text;
}

void PdrMIDI::DestroyInput(const std::string& name)
{
    LogDebug(logger, "DestroyInput: '%s'...", name);
    {
        Poco::Mutex::ScopedLock lock(mutex);
        // Only virtual endpoints are found by name; an unknown name just logs both lines.
        if (MIDIEndpoint* endpoint = FindVirtualInput(name))
        {
            Close(endpoint);
            Erase(inputs, endpoint);
            Erase(virtualInputs, endpoint);
            // Disposed in the same way as an endpoint that a scan removes.
            leaving.push_back(endpoint);
            endpointRemovedEvent.Notify(this, endpoint);
        }
    }
    LogDebug(logger, "DestroyInput: '%s'... DONE!", name);
}

void PdrMIDI::DestroyOutput(const std::string& name)
{
    LogDebug(logger, "DestroyOutput: '%s'...", name);
    {
        Poco::Mutex::ScopedLock lock(mutex);
        if (MIDIEndpoint* endpoint = FindVirtualOutput(name))
        {
            Close(endpoint);
            Erase(outputs, endpoint);
            Erase(virtualOutputs, endpoint);
            leaving.push_back(endpoint);
            endpointRemovedEvent.Notify(this, endpoint);
        }
    }
    LogDebug(logger, "DestroyOutput: '%s'... DONE!", name);
}

void PdrMIDI::Send(MIDIEndpoint* output, const MIDIMessage& message)
{
    Poco::Mutex::ScopedLock lock(mutex);
    // A null output, an input endpoint, or having no outputs at all sends nothing.
    if (!output || outputs.empty() || output->GetDirection() != MIDIEndpoint::Direction::OUTPUT)
        return;
    const std::string bytes = WireBytes(message);
    if (bytes.empty())
        return;
    auto it = openOutputs.find(output);
    if (it == openOutputs.end() || !it->second)
        return;
    // The send runs under the MIDI lock, so a scan cannot close this port while it is in use.
    it->second->SendNow(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

void PdrMIDI::OnPortMessage(MIDIInputPort* source, const unsigned char* bytes, std::size_t length)
{
    RunGuarded(logger, "Input callback", [&] {
        // The endpoint outlives this call: it is deleted only after its port is closed, and
        // closing a port waits for its delivery in progress.
        MIDIEndpoint* endpoint = FindOpenInput(source);
        // With no listeners, no message is built at all.
        if (!endpoint || endpoint->messageEvent.GetHandlerCount() == 0)
            return;
        if (length > MIDIMessage::MaxSysExLength)
        {
            LogInformation(logger, "Dropped a message of %z bytes from '%s': longer than %z bytes", length,
                           endpoint->GetName(), MIDIMessage::MaxSysExLength);
            return;
        }
        // Shared, so every handler receives the same message object.
        Poco::SharedPtr<MIDIMessage> message(new MIDIMessage(MIDIMessage::FromBytes(bytes, length)));
        if (message->type == MIDIMessageType::UNKNOWN)
        {
            LogDebug(logger, "Received unknown/unimplemented message type");
            return;
        }
        endpoint->Receive(message);
    });
}

void PdrMIDI::run()
{
    while (running.value() != 0)
    {
        Poco::Timestamp now;
        // A Timestamp difference is in microseconds: with the default 3 s, a scan runs once more
        // than 3,000,000 µs have passed. Otherwise the loop sleeps 30 ms so shutdown is noticed
        // quickly.
        if (now - lastScan > scanInterval.totalMicroseconds())
        {
            lastScan = now;
            RunGuarded(logger, "Rescan", [this] { Rescan(); });
        }
        else
        {
            Poco::Thread::sleep(30);
        }
    }
}

bool PdrMIDI::OnEndpointRemoved(const void*, MIDIEndpoint* const& endpoint)
{
    // Raised now, on the main thread, the dispose item is delivered after this item's other
    // removed handlers, whatever batch the queue is in.
    disposeEvent.Notify(this, endpoint);
    return false;
}

bool PdrMIDI::OnDisposeEndpoint(const void*, MIDIEndpoint* const& endpoint)
{
    {
        Poco::Mutex::ScopedLock lock(mutex);
        // An endpoint that is not in leaving is not deleted again. The delete itself happens
        // outside the lock.
        auto it = std::find(leaving.begin(), leaving.end(), endpoint);
        if (it == leaving.end())
            return true;
        leaving.erase(it);
    }
    delete endpoint;
    return true;
}

bool PdrMIDI::OnAudioDeviceChanged(const void*, const VoidEventArg&)
{
    // This runs on the main thread alongside the watch thread's scans; Rescan's lock keeps them
    // one at a time.
    Rescan();
    return false;
}

}
