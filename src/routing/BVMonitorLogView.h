#pragma once
#include "BVConnections.h"

#include "z_GUILogView.h"
#include "z_GUIMIDILogView.h"
#include "z_GUIOSCLogView.h"

#include <Poco/AutoPtr.h>

// The connection manager's log view over the framework's monitors: OSC traffic goes to an OSC
// monitor, MIDI traffic to a MIDI monitor, the manager's own warnings to the log of the
// monitor they concern (OSC ones only while it is enabled), gamepad lines to a log of their
// own. Any of the three may be missing; each is kept alive by this object. Main thread only.
class BVMonitorLogView : public BVConnections::LogView
{
public:
    BVMonitorLogView(z::GUIOSCLogView* osc, z::GUIMIDILogView* midi, z::GUILogView* gamepad);

    void LogOSCMessage(const z::OSCReceivedMessage& message, bool received) override;
    void LogOSCPacket(const Poco::Net::SocketAddress& peer, const z::OSCOutboundPacket& packet, bool received) override;
    void LogMIDIMessage(const std::string& port, const z::MIDIMessage& message, bool received) override;
    void AppendMIDILine(const std::string& line) override;
    bool AppendOSCLine(const std::string& line) override;
    void LogGamePad(const std::string& line) override;

private:
    Poco::AutoPtr<z::GUIOSCLogView> osc;
    Poco::AutoPtr<z::GUIMIDILogView> midi;
    Poco::AutoPtr<z::GUILogView> gamepad;
};
