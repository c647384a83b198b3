#pragma once
#include "z_Event.h"
#include "z_MIDIMessage.h"
#include "z_MIDIRPNDetector.h"
#include "z_MIDIRPNMessage.h"

#include <Poco/SharedPtr.h>

#include <atomic>
#include <memory>
#include <string>

namespace z
{

// One MIDI port, input or output, hardware or virtual. Created and deleted only by the MIDI back
// end (on the main thread once it has left its list); others hold plain pointers between its
// added and removed events. Received messages arrive on the input thread and are queued to the
// main thread through the two events.
class MIDIEndpoint
{
public:
    struct Direction
    {
        enum Type
        {
            INPUT = 0,
            OUTPUT = 1
        };
    };

    MIDIEndpoint(int direction, const std::string& name, const std::string& identifier, bool isVirtual);
    ~MIDIEndpoint();

    MIDIEndpoint(const MIDIEndpoint&) = delete;
    MIDIEndpoint& operator=(const MIDIEndpoint&) = delete;

    // --- identity
    int GetDirection() const;
    // The port's name as the system lists it: the key by which settings refer to it.
    const std::string& GetName() const;
    // The back end's device identifier; "VIRTUAL" for the program's own ports.
    const std::string& GetIdentifier() const;
    bool IsVirtual() const;

    // --- state
    // The wish that the port be open; the back end's next scan follows it.
    bool IsEnabled() const;
    void SetEnabled(bool enabled);
    // Turned on by a subscriber to rpnEvent; never turned off.
    void EnableRPNDetection();
    bool IsRPNDetectionEnabled() const;

    // --- input path (input thread)
    // Raises messageEvent and, with detection on, feeds controller messages to the RPN detector.
    void Receive(const Poco::SharedPtr<MIDIMessage>& message);

    Event<Poco::SharedPtr<MIDIMessage>> messageEvent;
    Event<MIDIRPNMessage> rpnEvent;

private:
    const int direction;
    const std::string name;
    const std::string identifier;
    const bool isVirtual;
    std::atomic<bool> enabled{true};
    std::atomic<bool> rpnDetection{false};
    // Touched only by the input thread.
    MIDIRPNDetector rpnDetector;
};

}
