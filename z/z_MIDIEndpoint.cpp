#include "z_MIDIEndpoint.h"

#include "z_App.h"
#include "z_EventQueue.h"

#include <Poco/Bugcheck.h>

#include <juce_audio_basics/juce_audio_basics.h>

namespace z
{
namespace
{

// Events are bound to the application's queue, which must exist first.
EventQueue* AppEventQueue()
{
    App* app = App::GetInstance();
    poco_check_ptr(app);
    return app->GetEventQueue();
}

}

MIDIEndpoint::MIDIEndpoint(int direction_, const std::string& name_, const std::string& identifier_, bool isVirtual_)
    : direction(direction_), name(name_), identifier(identifier_), isVirtual(isVirtual_),
      rpnDetector(std::make_unique<juce::MidiRPNDetector>())
{
    messageEvent.SetQueue(AppEventQueue());
    rpnEvent.SetQueue(AppEventQueue());
}

MIDIEndpoint::~MIDIEndpoint() = default;

int MIDIEndpoint::GetDirection() const
{
    return direction;
}

const std::string& MIDIEndpoint::GetName() const
{
    return name;
}

const std::string& MIDIEndpoint::GetIdentifier() const
{
    return identifier;
}

bool MIDIEndpoint::IsVirtual() const
{
    return isVirtual;
}

bool MIDIEndpoint::IsEnabled() const
{
    return enabled.load();
}

void MIDIEndpoint::SetEnabled(bool on)
{
    enabled.store(on);
}

void MIDIEndpoint::EnableRPNDetection()
{
    rpnDetection.store(true);
}

bool MIDIEndpoint::IsRPNDetectionEnabled() const
{
    return rpnDetection.load();
}

void MIDIEndpoint::Receive(const Poco::SharedPtr<MIDIMessage>& message)
{
    if (messageEvent.IsEnabled())
        messageEvent.Notify(this, message);
    if (!rpnDetection.load() || message->type != MIDIMessageType::CONTROLCHANGE)
        return;
    juce::MidiRPNMessage result{};
    if (!rpnDetector->parseControllerMessage(message->channel + 1, message->data1, message->data2, result))
        return;
    MIDIRPNMessage rpn;
    rpn.channel = result.channel - 1;
    rpn.parameterNumber = result.parameterNumber;
    rpn.value = result.value;
    rpn.isNRPN = result.isNRPN;
    rpnEvent.Notify(this, rpn);
}

}
