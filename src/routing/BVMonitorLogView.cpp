/*
 * Forwards each log call to its monitor when that monitor exists. Appended lines are stamped with
 * the current time.
 */
#include "BVMonitorLogView.h"

#include <Poco/Timestamp.h>

BVMonitorLogView::BVMonitorLogView(z::GUIOSCLogView* oscView, z::GUIMIDILogView* midiView, z::GUILogView* gamepadLog)
    : osc(oscView, true), midi(midiView, true), gamepad(gamepadLog, true)
{
}

void BVMonitorLogView::LogOSCMessage(const z::OSCReceivedMessage& message, bool received)
{
    if (osc)
        osc->LogMessage(message, received);
}

void BVMonitorLogView::LogOSCPacket(const Poco::Net::SocketAddress& peer, const z::OSCOutboundPacket& packet,
                                    bool received)
{
    if (osc)
        osc->LogPacket(peer, packet, received);
}

void BVMonitorLogView::LogMIDIMessage(const std::string& port, const z::MIDIMessage& message, bool received)
{
    if (midi)
        midi->LogMessage(port, message, received);
}

void BVMonitorLogView::AppendMIDILine(const std::string& line)
{
    if (midi)
        midi->GetLogView()->AppendLine(line, Poco::Timestamp());
}

// Returns false when there is no OSC monitor or it is disabled, which tells the manager the line
// was not shown.
bool BVMonitorLogView::AppendOSCLine(const std::string& line)
{
    if (!osc || !osc->IsEnabled())
        return false;
    osc->GetLogView()->AppendLine(line, Poco::Timestamp());
    return true;
}

void BVMonitorLogView::LogGamePad(const std::string& line)
{
    if (gamepad)
        gamepad->AppendLine(line, Poco::Timestamp());
}
