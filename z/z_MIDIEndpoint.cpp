/*
 * Holds a port's fixed identity, two atomic flags any thread may read or set, and two events
 * queued through RequireAppEventQueue. Receive passes each message to messageEvent and, with
 * detection on, passes controller messages to the RPN detector.
 */
#include "z_MIDIEndpoint.h"

#include "z_App.h"
#include "z_EventQueue.h"

namespace z
{

MIDIEndpoint::MIDIEndpoint(int direction_, const std::string& name_, const std::string& identifier_, bool isVirtual_)
    : direction(direction_), name(name_), identifier(identifier_), isVirtual(isVirtual_)
{
    messageEvent.SetQueue(RequireAppEventQueue());
    rpnEvent.SetQueue(RequireAppEventQueue());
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
    // Detection does not depend on messageEvent being enabled, and only control-change messages
    // reach the detector.
    if (!rpnDetection.load() || message->type != MIDIMessageType::CONTROLCHANGE)
        return;
    MIDIRPNMessage rpn;
    // rpnEvent is raised only when the detector returns true.
    if (rpnDetector.ParseControllerMessage(message->channel, message->data1, message->data2, rpn))
        rpnEvent.Notify(this, rpn);
}

}
