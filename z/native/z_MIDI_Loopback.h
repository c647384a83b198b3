#pragma once
#include "z_MIDIPorts.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace z
{

// An in-process port system for machines without MIDI hardware, and for tests. It lists the
// ports it is given, opens them (unless told that one fails), creates virtual ports and shows
// them to the "system" in the other direction as a real sequencer does. Bytes sent on an output
// go to every open input of the same name; bytes can also be played into an input by name.
// A thread of its own cuts them into messages and delivers them, like a driver's input thread.
// All operations may be called from any thread.
class PdrMIDIPortsLoopback : public MIDIPorts
{
public:
    PdrMIDIPortsLoopback();
    ~PdrMIDIPortsLoopback() override;

    // --- configuration: the ports "plugged in"
    void AddInput(const std::string& name, const std::string& identifier);
    void AddOutput(const std::string& name, const std::string& identifier);
    void RemoveInput(const std::string& identifier);
    void RemoveOutput(const std::string& identifier);
    // Opening that port (either direction) fails while set.
    void SetOpenFails(const std::string& identifier, bool fails);
    // Creating virtual ports fails while set.
    void SetVirtualPortsFail(bool fail);

    // --- the other end of the cables
    // Raw bytes arriving on every open input named so; cut into messages on the delivery thread.
    void Play(const std::string& inputName, const std::string& bytes);
    // Bytes handed to the inputs as one message, uncut and unchecked, as a driver that has
    // framed them already does.
    void PlayMessage(const std::string& inputName, const std::string& bytes);
    // Everything sent on outputs of that name since the last call, one string per send.
    std::vector<std::string> TakeSent(const std::string& outputName);
    // Returns once everything played or sent so far has been delivered.
    void Flush();

    // --- MIDIPorts
    std::vector<MIDIPortInfo> GetInputs() override;
    std::vector<MIDIPortInfo> GetOutputs() override;
    std::unique_ptr<MIDIInputPort> OpenInput(const std::string& identifier, MIDIInputReceiver& receiver) override;
    std::unique_ptr<MIDIOutputPort> OpenOutput(const std::string& identifier) override;
    std::unique_ptr<MIDIInputPort> CreateInput(const std::string& name, MIDIInputReceiver& receiver) override;
    std::unique_ptr<MIDIOutputPort> CreateOutput(const std::string& name) override;

private:
    class InputPort;
    class OutputPort;
    friend class InputPort;
    friend class OutputPort;

    std::unique_ptr<MIDIInputPort> MakeInput(const std::string& name, const std::string& mirror,
                                             MIDIInputReceiver& receiver);
    void Unregister(InputPort* port);
    void Unmirror(const std::string& identifier);
    void Sent(const std::string& name, const std::string& bytes);
    void Run();

    // Guards the lists, the queue and the sent log.
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::vector<MIDIPortInfo> inputs;
    std::vector<MIDIPortInfo> outputs;
    std::vector<std::string> failing;
    bool virtualPortsFail = false;
    std::map<std::string, std::vector<std::string>> sent;
    struct Item
    {
        std::string name;
        std::string bytes;
        bool whole;
    };
    std::deque<Item> queue;
    bool delivering = false;
    bool stopping = false;
    int nextVirtual = 0;
    // Held for every delivery and while an input port leaves, so that a closed port is never
    // called again (the same promise JUCE makes).
    std::mutex deliveryMutex;
    std::vector<InputPort*> openInputs;
    std::thread thread;
};

}
