/*
 * Drives real OSC, MIDI and gamepad traffic through the BVConnections singleton and checks the
 * one-line monitor text that BVMonitorLogView hands to each of three log views. Each fixture test
 * registers a PlayDocument's fader and attaches the view with SetLogView. It then reads lines back
 * with Lines or Has, pumping the queue wherever arrival is asynchronous. TearDown detaches the
 * view and reapplies default connection slots to the shared singleton. The last test instead
 * enables a MIDI monitor directly on the loopback layer and checks its connect, receive, NRPN and
 * disconnect lines.
 */
#include "BVMonitorLogView.h"

#include "LogViewLines.h"
#include "RoutingTestSupport.h"

#include "z_GUILogView.h"
#include "z_GUIMIDILogView.h"
#include "z_GUIOSCLogView.h"
#include "z_GamePadEventAdapter.h"
#include "z_MIDI.h"
#include "z_MIDIEndpoint.h"
#include "z_SyntaxHighlightingGamePadLog.h"

#include <Poco/AutoPtr.h>
#include <Poco/NumberFormatter.h>
#include <Poco/RegularExpression.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using namespace quorbel::test;

// Decimal text of a port, used both as oscsend's argument and inside the expected ENDPOINT text.
std::string MonitorPort(int port)
{
    return Poco::NumberFormatter::format(port);
}

// The three monitors the application's log view would own, enabled, behind the manager's seam.
class BVMonitorLogViewTest : public ::testing::Test
{
protected:
    // These monitors are built with false, unlike the last test's true one, which lists the
    // layer's endpoints itself. Only the OSC and MIDI monitors are enabled and capped at 1000
    // lines. The gamepad log gets the gamepad colour scheme.
    BVMonitorLogViewTest()
        : osc(new z::GUIOSCLogView(false)), midi(new z::GUIMIDILogView(false)), gamepad(new z::GUILogView)
    {
        osc->SetEnabled(true);
        midi->SetEnabled(true);
        osc->GetLogView()->SetMaxLines(1000);
        midi->GetLogView()->SetMaxLines(1000);
        gamepad->SetSyntaxHighlighting(&gamepadColours);
    }

    void TearDown() override
    {
        // The view is detached first because the singleton outlives the fixture and would
        // otherwise keep a pointer to view after view is destroyed. Then five default MIDI slots
        // and four default gamepad slots replace whatever the test applied.
        BVConnections& connections = BVConnections::GetInstance();
        connections.SetLogView(nullptr);
        connections.Stop();
        connections.ApplyMIDIConnections(std::vector<BVMIDIConnection>(5));
        connections.ApplyGamePadConnections(std::vector<BVGamePadConnection>(4));
        // gamepadColours is destroyed before gamepad, so the pointer handed over in the
        // constructor is cleared here.
        gamepad->SetSyntaxHighlighting(nullptr);
    }

    PlayDocument document;
    Poco::AutoPtr<z::GUIOSCLogView> osc;
    Poco::AutoPtr<z::GUIMIDILogView> midi;
    Poco::AutoPtr<z::GUILogView> gamepad;
    z::SyntaxHighlightingGamePadLog gamepadColours;
    // Declared after the three monitors, so their pointers exist when this initializer runs.
    BVMonitorLogView view{osc.get(), midi.get(), gamepad.get()};
};

}

TEST_F(BVMonitorLogViewTest, OSCTrafficReachesTheOSCMonitor)
{
    // oscsend sends to in, and the fader's outgoing message is expected at out.
    const int in = FreeUDPPort();
    const int out = FreeUDPPort();
    UseUDP(in, out);
    AddOSC(*document.fader, "/fader1");
    document.Register();
    BVConnections::GetInstance().SetLogView(&view);

    ChildProcess send("/usr/bin/oscsend", {"127.0.0.1", MonitorPort(in), "/f", "f", "0.25"});
    EXPECT_EQ(send.WaitForExit(), 0);
    // The sender's port is whatever oscsend's socket got, so only the address part of the endpoint
    // is matched exactly.
    const Poco::RegularExpression expected(
        R"(^RECEIVE    \| ENDPOINT\(127\.0\.0\.1:[0-9]+\) ADDRESS\(/f\) FLOAT\(0\.25\)$)");
    // The datagram arrives asynchronously, so the queue is pumped until the line shows up. The log
    // text is printed on failure.
    ASSERT_TRUE(PumpUntil(Queue(), [&] {
        const std::vector<std::string> lines = Lines(*osc->GetLogView());
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return expected.match(line); });
    })) << osc->GetLogView()->GetText();

    // The SEND line is checked without pumping, so it has to be written while SetValue sends.
    document.fader->SetValue("x", 0.5f, BVValueSource::TOUCH);
    EXPECT_TRUE(
        Has(*osc->GetLogView(), "SEND       | ENDPOINT(127.0.0.1:" + MonitorPort(out) + ") ADDRESS(/fader1) FLOAT(0.5)"))
        << osc->GetLogView()->GetText();
}

TEST_F(BVMonitorLogViewTest, MIDITrafficAndWarningsReachTheMIDIMonitor)
{
    std::vector<BVMIDIConnection> list(5);
    list[0] = {true, "Quorbel Out", "Quorbel In"};
    BVConnections& connections = BVConnections::GetInstance();
    connections.ApplyMIDIConnections(list);
    AddMIDI(*document.fader, z::MIDIMessageType::CONTROLCHANGE, 7);
    document.Register();
    connections.SetLogView(&view);
    z::MIDI* layer = z::MIDI::GetInstance();

    // Sending on the output named Quorbel In arrives on the input of that name. CC 7 at 127 drives
    // the fader to 1.0.
    layer->Send(layer->GetOutput("Quorbel In"), z::MIDIMessage(0, z::MIDIMessageType::CONTROLCHANGE, 7, 127));
    ASSERT_TRUE(PumpUntil(Queue(), [&] { return document.fader->GetValueFloat("x") == 1.0f; }));
    // 0.5 goes out as data2 64. The expected list has no SEND after the incoming 127, so received
    // values are not echoed back.
    document.fader->SetValue("x", 0.5f, BVValueSource::TOUCH);
    // data2 128 is outside the 7-bit range, so a WARNING line comes first, then a SEND to the
    // DISCARDED endpoint. Channel 0 prints as CHANNEL(1).
    connections.SendMIDI(z::MIDIMessage(0, z::MIDIMessageType::NOTE_ON, 60, 128), BVConnectionBits<5>::GetDefault());
    EXPECT_EQ((std::vector<std::string>{
                  "RECEIVE    | ENDPOINT(Quorbel In) TYPE(CONTROLCHANGE) CHANNEL(1) DATA1(7) DATA2(127)",
                  "SEND       | ENDPOINT(Quorbel Out) TYPE(CONTROLCHANGE) CHANNEL(1) DATA1(7) DATA2(64)",
                  "WARNING    | Discarding message: Invalid MIDI data value",
                  "SEND       | ENDPOINT(DISCARDED) TYPE(NOTE_ON) CHANNEL(1) DATA1(60) DATA2(128)",
              }),
              Lines(*midi->GetLogView()));
}

TEST_F(BVMonitorLogViewTest, GamepadLinesReachTheGamepadLog)
{
    BVConnections& connections = BVConnections::GetInstance();
    ASSERT_NE(connections.GetGamePadAdapter(0), nullptr);
    connections.SetLogView(&view);
    GamePadFakeJoysticks& fake = FakeJoysticks();
    // Each call polls the fake joysticks once. The first poll over an emptied set is a baseline
    // and logs nothing.
    const auto frame = PollGamePads;
    // The 300-character name is cut to 256 characters plus a three-byte UTF-8 ellipsis.
    const std::string shortened = std::string(256, 'S') + "\xE2\x80\xA6";
    fake.Clear();
    frame();
    // A present device that is not a gamepad, with an unmapped GUID, connects with the warning on
    // the same line.
    fake[1].present = true;
    fake[1].gamepad = false;
    // A name longer than a monitor item ends with an ellipsis.
    fake[1].name = std::string(300, 'S');
    fake[1].guid = "0300000000000000000000000000beef";
    frame();
    // Emptying the set and polling again logs only the matching DISCONNECT.
    fake.Clear();
    frame();
    EXPECT_EQ((std::vector<std::string>{
                  "CONNECT    | ENDPOINT(" + shortened +
                      ") WARNING(No controller mapping found for GUID '0300000000000000000000000000beef')",
                  "DISCONNECT | ENDPOINT(" + shortened + ")",
              }),
              Lines(*gamepad));
}

// The MIDI monitor listening to the layer itself, over the loopback back end.
TEST(GUIMIDILogView, ListensToTheLoopbackPorts)
{
    RoutingApp();
    z::MIDI* layer = z::MIDI::GetInstance();
    // Precondition: after RoutingApp, the loopback output Quorbel In must exist.
    ASSERT_NE(layer->GetOutput("Quorbel In"), nullptr);
    // Built with true and enabled, this monitor writes one CONNECT line per layer endpoint, inputs
    // before outputs, and every endpoint reports RPN detection on.
    Poco::AutoPtr<z::GUIMIDILogView> monitor(new z::GUIMIDILogView(true));
    monitor->GetLogView()->SetMaxLines(1000);
    monitor->SetEnabled(true);
    std::vector<std::string> connects;
    std::vector<z::MIDIEndpoint*> endpoints = layer->GetInputs();
    for (z::MIDIEndpoint* output : layer->GetOutputs())
        endpoints.push_back(output);
    for (z::MIDIEndpoint* endpoint : endpoints)
    {
        connects.push_back("CONNECT    | ENDPOINT(" + endpoint->GetName() + ")");
        EXPECT_TRUE(endpoint->IsRPNDetectionEnabled());
    }
    EXPECT_GE(connects.size(), 4u);
    EXPECT_EQ(connects, Lines(*monitor->GetLogView()));

    // A note first: the loopback may still be opening its ports, so send until one arrives.
    const std::string note = "RECEIVE    | ENDPOINT(Quorbel In) TYPE(NOTE_ON) CHANNEL(1) DATA1(60) DATA2(100)";
    // Each pump round re-sends the note and waits 50 ms until it is logged. The log is then
    // cleared, so the count below covers only the NRPN traffic.
    ASSERT_TRUE(PumpUntil(Queue(), [&] {
        if (Has(*monitor->GetLogView(), note))
            return true;
        layer->Send(layer->GetOutput("Quorbel In"), z::MIDIMessage(0, z::MIDIMessageType::NOTE_ON, 60, 100));
        PumpFor(Queue(), 50);
        return Has(*monitor->GetLogView(), note);
    })) << monitor->GetLogView()->GetText();
    monitor->GetLogView()->Clear();

    // NRPN 2 * 128 + 3 = 259 on channel 2; the layer's detector reports the value with the
    // data entry's coarse byte.
    for (const auto& [controller, value] : std::vector<std::pair<int, int>>{{99, 2}, {98, 3}, {6, 5}, {38, 7}})
        layer->Send(layer->GetOutput("Quorbel In"),
                    z::MIDIMessage(1, z::MIDIMessageType::CONTROLCHANGE, controller, value));
    // Controllers 99 and 98 carry the parameter bytes, and 6 and 38 carry the value bytes. The
    // detector adds one NRPN line, while all four raw CC lines are still logged, and channel 1
    // prints as CHANNEL(2).
    const std::string nrpn = "RECEIVE    | ENDPOINT(Quorbel In) TYPE(NRPN) CHANNEL(2) PARAMETER(259) VALUE(5)";
    const std::string last = "RECEIVE    | ENDPOINT(Quorbel In) TYPE(CONTROLCHANGE) CHANNEL(2) DATA1(38) DATA2(7)";
    // Waits until both the NRPN line and the final CC line are in, before the lines are filtered
    // and counted.
    ASSERT_TRUE(PumpUntil(Queue(), [&] {
        return Has(*monitor->GetLogView(), nrpn) && Has(*monitor->GetLogView(), last);
    })) << monitor->GetLogView()->GetText();
    // With the NRPN line dropped, the raw controller lines must appear in the order they were
    // sent.
    std::vector<std::string> controllers;
    for (const std::string& line : Lines(*monitor->GetLogView()))
        if (line.find("TYPE(NRPN)") == std::string::npos)
            controllers.push_back(line);
    EXPECT_EQ((std::vector<std::string>{
                  "RECEIVE    | ENDPOINT(Quorbel In) TYPE(CONTROLCHANGE) CHANNEL(2) DATA1(99) DATA2(2)",
                  "RECEIVE    | ENDPOINT(Quorbel In) TYPE(CONTROLCHANGE) CHANNEL(2) DATA1(98) DATA2(3)",
                  "RECEIVE    | ENDPOINT(Quorbel In) TYPE(CONTROLCHANGE) CHANNEL(2) DATA1(6) DATA2(5)",
                  last,
              }),
              controllers);
    EXPECT_EQ(5u, Lines(*monitor->GetLogView()).size()) << "one NRPN line";

    // Disabling leaves no handler behind and writes a DISCONNECT line per endpoint.
    monitor->SetEnabled(false);
    for (z::MIDIEndpoint* endpoint : endpoints)
        EXPECT_TRUE(Has(*monitor->GetLogView(), "DISCONNECT | ENDPOINT(" + endpoint->GetName() + ")"));
    // The count is taken after the DISCONNECT lines. It must not grow when a note is sent and the
    // queue is pumped for 200 ms.
    const std::size_t count = Lines(*monitor->GetLogView()).size();
    layer->Send(layer->GetOutput("Quorbel In"), z::MIDIMessage(0, z::MIDIMessageType::NOTE_ON, 1, 1));
    PumpFor(Queue(), 200);
    EXPECT_EQ(count, Lines(*monitor->GetLogView()).size());
}
