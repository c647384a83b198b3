/*
 * Implements an in-memory MIDI port system served by one delivery thread. Port lists, fail
 * settings, the queue of pending items and the per-name sent log live under mutex; the registry of
 * open input ports lives under deliveryMutex. Play, PlayMessage and every OutputPort send append
 * an Item to the queue, and Run pops items one at a time and hands each to the started open inputs
 * whose name matches. Virtual ports add a mirror entry to the opposite list, which their
 * destructors remove again. Flush waits on idle until the queue is empty and no item is in flight.
 */
#include "z_MIDI_Loopback.h"

#include "z_File.h"
#include "z_Log.h"
#include "z_MIDIStreamParser.h"

#include <Poco/Format.h>
#include <Poco/Logger.h>

#include <algorithm>
#include <atomic>

namespace z
{
namespace
{

std::vector<MIDIPortInfo>::iterator FindIdentifier(std::vector<MIDIPortInfo>& list, const std::string& identifier)
{
    // Linear search returning the first entry with that identifier, or end.
    return std::find_if(list.begin(), list.end(), [&identifier](const MIDIPortInfo& p) { return p.identifier == identifier; });
}

}

class PdrMIDIPortsLoopback::InputPort : public MIDIInputPort
{
public:
    InputPort(PdrMIDIPortsLoopback& owner, const std::string& name, const std::string& mirror,
              MIDIInputReceiver& receiver)
        : owner(owner), name(name), mirror(mirror), receiver(receiver),
          parser([this](const unsigned char* bytes, std::size_t length)
                 { this->receiver.OnPortMessage(this, bytes, length); },
                 [this](const std::string& reason, std::size_t count)
                 {
                     Poco::Logger& logger = GetLogger("z.PdrMIDIPortsLoopback");
                     LogInformation(logger, "Dropped %z byte(s) on '%s': %s", count, this->name, reason);
                 })
    {
    }

    ~InputPort() override
    {
        // Unregister takes deliveryMutex, so it waits for a delivery in progress; after this line
        // Run can no longer reach this port.
        owner.Unregister(this);
        if (!mirror.empty())
            owner.Unmirror(mirror);
    }

    void Start() override
    {
        // Items arriving before Start are dropped by Deliver, not kept for later.
        started.store(true);
    }

    // Delivery thread, under the owner's delivery lock.
    void Deliver(const std::string& bytes, bool whole)
    {
        if (!started.load())
            return;
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        // Items from PlayMessage skip the parser; played and sent bytes go through this port's own
        // parser.
        if (whole)
            receiver.OnPortMessage(this, data, bytes.size());
        else
            parser.Feed(data, bytes.size());
    }

    PdrMIDIPortsLoopback& owner;
    const std::string name;
    // Identifier of the entry that shows this virtual port to the system; empty for hardware.
    const std::string mirror;
    MIDIInputReceiver& receiver;
    MIDIStreamParser parser;
    std::atomic<bool> started{false};
};

class PdrMIDIPortsLoopback::OutputPort : public MIDIOutputPort
{
public:
    OutputPort(PdrMIDIPortsLoopback& owner, const std::string& name, const std::string& mirror)
        : owner(owner), name(name), mirror(mirror)
    {
    }

    ~OutputPort() override
    {
        if (!mirror.empty())
            owner.Unmirror(mirror);
    }

    void SendNow(const unsigned char* bytes, std::size_t length) override
    {
        // The bytes are copied into a string; Sent both logs them and queues them for inputs of
        // this name, so an output whose name matches an input loops back to it.
        owner.Sent(name, std::string(reinterpret_cast<const char*>(bytes), length));
    }

private:
    PdrMIDIPortsLoopback& owner;
    const std::string name;
    const std::string mirror;
};

// thread is the last member declared, so every other member is already constructed when Run
// starts.
PdrMIDIPortsLoopback::PdrMIDIPortsLoopback() : thread([this] { Run(); })
{
}

PdrMIDIPortsLoopback::~PdrMIDIPortsLoopback()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under mutex so Run's wait predicate cannot miss it; items still queued are not
        // delivered, and join waits for a delivery in progress.
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

void PdrMIDIPortsLoopback::AddInput(const std::string& name, const std::string& identifier)
{
    std::lock_guard<std::mutex> lock(mutex);
    // A second entry with an identifier already listed is ignored, even with a different name.
    if (FindIdentifier(inputs, identifier) == inputs.end())
        inputs.push_back({name, identifier});
}

void PdrMIDIPortsLoopback::AddOutput(const std::string& name, const std::string& identifier)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (FindIdentifier(outputs, identifier) == outputs.end())
        outputs.push_back({name, identifier});
}

void PdrMIDIPortsLoopback::RemoveInput(const std::string& identifier)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Ports already opened from the entry stay open and keep receiving; only the listing goes.
    auto it = FindIdentifier(inputs, identifier);
    if (it != inputs.end())
        inputs.erase(it);
}

void PdrMIDIPortsLoopback::RemoveOutput(const std::string& identifier)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = FindIdentifier(outputs, identifier);
    if (it != outputs.end())
        outputs.erase(it);
}

void PdrMIDIPortsLoopback::SetOpenFails(const std::string& identifier, bool fails)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Every copy is removed first, so the identifier appears at most once and false simply clears
    // it.
    failing.erase(std::remove(failing.begin(), failing.end(), identifier), failing.end());
    if (fails)
        failing.push_back(identifier);
}

void PdrMIDIPortsLoopback::SetVirtualPortsFail(bool fail)
{
    std::lock_guard<std::mutex> lock(mutex);
    virtualPortsFail = fail;
}

void PdrMIDIPortsLoopback::Play(const std::string& inputName, const std::string& bytes)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // false: the bytes are cut into messages by each receiving port's parser.
        queue.push_back({inputName, bytes, false});
    }
    wake.notify_all();
}

void PdrMIDIPortsLoopback::PlayMessage(const std::string& inputName, const std::string& bytes)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back({inputName, bytes, true});
    }
    wake.notify_all();
}

std::vector<std::string> PdrMIDIPortsLoopback::TakeSent(const std::string& outputName)
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> taken;
    auto it = sent.find(outputName);
    if (it != sent.end())
    {
        // Swapping and erasing empties the log for that name; an unknown name gives an empty
        // vector.
        taken.swap(it->second);
        sent.erase(it);
    }
    return taken;
}

void PdrMIDIPortsLoopback::Flush()
{
    std::unique_lock<std::mutex> lock(mutex);
    // delivering matters too: the item Run is handing out has already left the queue. Items queued
    // during the wait are waited for as well.
    idle.wait(lock, [this] { return queue.empty() && !delivering; });
}

std::vector<MIDIPortInfo> PdrMIDIPortsLoopback::GetInputs()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Returns a copy, so the caller's list does not change under later configuration calls.
    return inputs;
}

std::vector<MIDIPortInfo> PdrMIDIPortsLoopback::GetOutputs()
{
    std::lock_guard<std::mutex> lock(mutex);
    return outputs;
}

std::unique_ptr<MIDIInputPort> PdrMIDIPortsLoopback::OpenInput(const std::string& identifier,
                                                               MIDIInputReceiver& receiver)
{
    std::string name;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = FindIdentifier(inputs, identifier);
        // failing is one list for both directions, so a failing identifier blocks both OpenInput
        // and OpenOutput.
        if (it == inputs.end() || std::count(failing.begin(), failing.end(), identifier) > 0)
            return nullptr;
        name = it->name;
    }
    // Called after mutex is released; MakeInput takes only deliveryMutex. The empty mirror marks
    // an opened, not created, port.
    return MakeInput(name, std::string(), receiver);
}

std::unique_ptr<MIDIOutputPort> PdrMIDIPortsLoopback::OpenOutput(const std::string& identifier)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = FindIdentifier(outputs, identifier);
    if (it == outputs.end() || std::count(failing.begin(), failing.end(), identifier) > 0)
        return nullptr;
    // The port keeps only the name, so its sends reach inputs by name, not by identifier.
    return std::make_unique<OutputPort>(*this, it->name, std::string());
}

std::unique_ptr<MIDIInputPort> PdrMIDIPortsLoopback::CreateInput(const std::string& name, MIDIInputReceiver& receiver)
{
    std::string mirror;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (virtualPortsFail)
            return nullptr;
        // Others write to a virtual input: the system lists it as an output.
        mirror = "loop:virtual:" + std::to_string(nextVirtual++);
        outputs.push_back({name, mirror});
    }
    return MakeInput(name, mirror, receiver);
}

std::unique_ptr<MIDIOutputPort> PdrMIDIPortsLoopback::CreateOutput(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (virtualPortsFail)
        return nullptr;
    // Others read from a virtual output: the system lists it as an input.
    const std::string mirror = "loop:virtual:" + std::to_string(nextVirtual++);
    inputs.push_back({name, mirror});
    return std::make_unique<OutputPort>(*this, name, mirror);
}

std::unique_ptr<MIDIInputPort> PdrMIDIPortsLoopback::MakeInput(const std::string& name, const std::string& mirror,
                                                               MIDIInputReceiver& receiver)
{
    // Registered at once, but Deliver ignores it until Start is called.
    auto port = std::make_unique<InputPort>(*this, name, mirror, receiver);
    std::lock_guard<std::mutex> lock(deliveryMutex);
    openInputs.push_back(port.get());
    return port;
}

void PdrMIDIPortsLoopback::Unregister(InputPort* port)
{
    std::lock_guard<std::mutex> lock(deliveryMutex);
    openInputs.erase(std::remove(openInputs.begin(), openInputs.end(), port), openInputs.end());
}

void PdrMIDIPortsLoopback::Unmirror(const std::string& identifier)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Both lists are searched so input and output ports can share this; the first match in each
    // list is removed.
    for (auto* list : {&inputs, &outputs})
    {
        auto it = FindIdentifier(*list, identifier);
        if (it != list->end())
            list->erase(it);
    }
}

void PdrMIDIPortsLoopback::Sent(const std::string& name, const std::string& bytes)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Keyed by output name, so all outputs of one name share one log.
        sent[name].push_back(bytes);
        // false: sent bytes are parsed by the inputs like played raw bytes.
        queue.push_back({name, bytes, false});
    }
    wake.notify_all();
}

void PdrMIDIPortsLoopback::Run()
{
    SetThreadName("MIDI Loopback");
    // mutex stays held except while an item is being delivered.
    std::unique_lock<std::mutex> lock(mutex);
    for (;;)
    {
        // stopping is checked before the queue, so leftover items are abandoned at destruction.
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        if (stopping)
            break;
        const Item item = std::move(queue.front());
        queue.pop_front();
        delivering = true;
        // Released during delivery so a receiver callback can call Play, PlayMessage or send on an
        // output without blocking on mutex.
        lock.unlock();
        {
            // Held across the whole loop, so no port in openInputs can finish its destructor while
            // it is being called.
            std::lock_guard<std::mutex> delivery(deliveryMutex);
            for (InputPort* port : openInputs)
            {
                // Matching by name: every open input with that name gets the item, each through
                // its own parser.
                if (port->name == item.name)
                    port->Deliver(item.bytes, item.whole);
            }
        }
        lock.lock();
        delivering = false;
        // idle is signalled only once the queue has drained, when a waiting Flush's predicate
        // holds.
        if (queue.empty())
            idle.notify_all();
    }
    // Wakes any Flush still waiting when the thread ends.
    delivering = false;
    idle.notify_all();
}

}
