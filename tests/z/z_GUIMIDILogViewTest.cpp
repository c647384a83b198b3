/*
 * Tests a MIDI monitor that writes sent and received messages, endpoint connects and disconnects,
 * and RPN and NRPN updates as lines in an inner log view. Each line is a direction word padded to
 * one width, then the endpoint name, then fields that depend on the message type. A message passes
 * the enabled state and the channel, type, event and RPN/NRPN switches before any line is written.
 * MakeEnabled gives an enabled monitor, and MIDILines reads the written entries back for
 * comparison.
 */
#include "z_GUIMIDILogView.h"

#include "z_EventHandler.h"
#include "z_GUILogView.h"
#include "z_MIDIEndpoint.h"

#include "z_MIDITestSupport.h"

#include <gtest/gtest.h>

#include <Poco/AutoPtr.h>
#include <Poco/Exception.h>

#include <string>
#include <vector>

namespace
{

// The log's entries, one per line.
std::vector<std::string> MIDILines(const z::GUIMIDILogView& view)
{
    // Empty line texts are skipped, so only written entries are compared.
    std::vector<std::string> lines;
    for (const z::GUITextLine& line : view.GetLogView()->GetLines())
        if (!line.text.empty())
            lines.push_back(line.text);
    return lines;
}

Poco::AutoPtr<z::GUIMIDILogView> MakeEnabled()
{
    // A monitor built this way starts disabled and logs nothing, so it is enabled before it is
    // returned.
    Poco::AutoPtr<z::GUIMIDILogView> view(new z::GUIMIDILogView(false));
    view->SetEnabled(true);
    return view;
}

z::MIDIMessage Message(int type, int channel, int data1, int data2)
{
    // Reorders the arguments into the constructor's channel, type, data1, data2 order, so the test
    // cases can list the type first.
    return z::MIDIMessage(channel, type, data1, data2);
}

z::MIDIMessage SysEx(const std::string& bytes)
{
    // Only the type and the raw bytes are set; every other field keeps its default.
    z::MIDIMessage message;
    message.type = z::MIDIMessageType::SYSTEMEXCLUSIVE;
    message.sysex = bytes;
    return message;
}

struct EnabledRecorder
{
    bool On(const void*, const bool& value)
    {
        // Keeps each value the enabled event delivers, in order, so repeats would show up.
        seen.push_back(value);
        return false;
    }
    std::vector<bool> seen;
};

}

TEST(GUIMIDILogView, LinesOfEveryType)
{
    using T = z::MIDIMessageType;
    // Each direction word is padded to 11 characters, the width of "DISCONNECT ", so the "|"
    // separators line up.
    const std::string R = "RECEIVE    | ENDPOINT(Keys) ";
    const std::string S = "SEND       | ENDPOINT(Out) ";
    // A 100-byte system-exclusive message: a first byte, 98 filler bytes and a last byte. first64
    // is the hex of its first 64 bytes; the expected line adds a suffix and "(100 bytes)" after
    // them.
    std::string longSysEx = "\xF0";
    longSysEx += std::string(98, '\x11');
    longSysEx += "\xF7";
    std::string first64 = "F0";
    for (int i = 0; i < 63; ++i)
        first64 += "11";
    struct Case
    {
        z::MIDIMessage message;
        bool received;
        std::string line;
    };
    // Channels show one-based, so 15 becomes CHANNEL(16). Channel messages with one data value
    // show a single DATA. System common types show DATA with no channel, and real-time types show
    // only TYPE. An unlisted status such as 0xF4 gives TYPE(UNKNOWN).
    const Case cases[] = {
        {Message(T::NOTE_ON, 0, 60, 100), true, R + "TYPE(NOTE_ON) CHANNEL(1) DATA1(60) DATA2(100)"},
        {Message(T::NOTE_OFF, 15, 0, 0), true, R + "TYPE(NOTE_OFF) CHANNEL(16) DATA1(0) DATA2(0)"},
        {Message(T::POLYPRESSURE, 3, 1, 2), true, R + "TYPE(POLYPRESSURE) CHANNEL(4) DATA1(1) DATA2(2)"},
        {Message(T::CONTROLCHANGE, 1, 7, 127), false, S + "TYPE(CONTROLCHANGE) CHANNEL(2) DATA1(7) DATA2(127)"},
        {Message(T::PROGRAMCHANGE, 0, 5, 0), true, R + "TYPE(PROGRAMCHANGE) CHANNEL(1) DATA(5)"},
        {Message(T::CHANNELPRESSURE, 9, 64, 0), true, R + "TYPE(CHANNELPRESSURE) CHANNEL(10) DATA(64)"},
        {Message(T::PITCHBEND, 0, 8192, 0), true, R + "TYPE(PITCHBEND) CHANNEL(1) DATA(8192)"},
        {SysEx("\xF0\x7E\x7F\x06\x01\xF7"), true, R + "TYPE(SYSTEMEXCLUSIVE) DATA(F07E7F0601F7)"},
        {SysEx(""), true, R + "TYPE(SYSTEMEXCLUSIVE) DATA()"},
        {SysEx(longSysEx), true, R + "TYPE(SYSTEMEXCLUSIVE) DATA(" + first64 + "\xE2\x80\xA6(100 bytes))"},
        {Message(T::QUARTERFRAME, 0, 33, 0), true, R + "TYPE(QUARTERFRAME) DATA(33)"},
        {Message(T::SONGPOSITION, 0, 16383, 0), true, R + "TYPE(SONGPOSITION) DATA(16383)"},
        {Message(T::SONGSELECT, 0, 3, 0), true, R + "TYPE(SONGSELECT) DATA(3)"},
        {Message(T::TUNEREQUEST, 0, 0, 0), true, R + "TYPE(TUNEREQUEST)"},
        {Message(T::CLOCK, 0, 0, 0), false, S + "TYPE(CLOCK)"},
        {Message(T::START, 0, 0, 0), true, R + "TYPE(START)"},
        {Message(T::CONTINUE, 0, 0, 0), true, R + "TYPE(CONTINUE)"},
        {Message(T::STOP, 0, 0, 0), false, S + "TYPE(STOP)"},
        {Message(T::ACTIVESENSING, 0, 0, 0), true, R + "TYPE(ACTIVESENSING)"},
        {Message(T::SYSTEMRESET, 0, 0, 0), true, R + "TYPE(SYSTEMRESET)"},
        {Message(0xF4, 0, 1, 2), true, R + "TYPE(UNKNOWN)"},
    };
    Poco::AutoPtr<z::GUIMIDILogView> view = MakeEnabled();
    // The limit is raised so that none of the 21 lines is trimmed before the final comparison.
    view->GetLogView()->SetMaxLines(1000);
    std::vector<std::string> expected;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // The static formatter and LogMessage must agree: each case checks the returned string and
        // then logs the same message.
        EXPECT_EQ(c.line, z::GUIMIDILogView::FormatMessage(c.received ? "Keys" : "Out", c.message, c.received));
        view->LogMessage(c.received ? "Keys" : "Out", c.message, c.received);
        expected.push_back(c.line);
    }
    EXPECT_EQ(expected, MIDILines(*view));
}

TEST(GUIMIDILogView, LongNamesEndWithAnEllipsis)
{
    // A 300-character name is cut to 256 characters plus a suffix, while a name of exactly 256
    // stays whole. Type 0xFC formats as STOP.
    const std::string name(300, 'n');
    const std::string line = z::GUIMIDILogView::FormatMessage(name, z::MIDIMessage(0, 0xFC, 0, 0), false);
    EXPECT_EQ("SEND       | ENDPOINT(" + std::string(256, 'n') + "\xE2\x80\xA6) TYPE(STOP)", line);
    EXPECT_EQ("SEND       | ENDPOINT(" + std::string(256, 'n') + ") TYPE(STOP)",
              z::GUIMIDILogView::FormatMessage(std::string(256, 'n'), z::MIDIMessage(0, 0xFC, 0, 0), false));
}

TEST(GUIMIDILogView, FiltersDropMessagesBeforeAnyLine)
{
    using T = z::MIDIMessageType;
    Poco::AutoPtr<z::GUIMIDILogView> view(new z::GUIMIDILogView(false));
    view->LogMessage("A", Message(T::NOTE_ON, 0, 1, 1), true);
    EXPECT_TRUE(MIDILines(*view).empty()) << "a disabled monitor logs nothing";

    view->SetEnabled(true);
    // Channel index 0 is channel 1 in the output. Index 16 and type 300 fall outside the filters
    // and change nothing.
    view->SetChannelFilter(0, false);
    view->SetChannelFilter(16, false); // ignored
    view->SetTypeFilter(T::CONTROLCHANGE, false);
    view->SetTypeFilter(300, false);                                 // ignored
    view->LogMessage("A", Message(T::CLOCK, 0, 0, 0), true);         // channel 1's bit
    view->LogMessage("A", Message(T::NOTE_ON, 0, 1, 1), true);       // channel 1
    view->LogMessage("A", Message(T::CONTROLCHANGE, 2, 1, 1), true); // type off
    view->LogMessage("A", SysEx("\xF0\xF7"), true);                  // never by channel
    view->LogMessage("A", Message(T::QUARTERFRAME, 0, 1, 0), true);  // never by channel
    view->LogMessage("A", Message(T::SONGPOSITION, 0, 1, 0), true);  // never by channel
    view->LogMessage("A", Message(T::SONGSELECT, 0, 1, 0), true);    // never by channel
    view->LogMessage("A", Message(T::NOTE_ON, 1, 2, 3), false);      // channel 2 passes
    view->LogMessage("A", Message(T::NOTE_ON, 20, 2, 3), false);     // above 15 always passes
    view->LogMessage("A", Message(999, 1, 0, 0), false);             // no bit for it
    // The system-exclusive and system common messages pass even though channel 1 is off. Channel
    // 20 is beyond the filter and passes. Type 999 and the clock on channel 0 are dropped.
    EXPECT_EQ((std::vector<std::string>{
                  "RECEIVE    | ENDPOINT(A) TYPE(SYSTEMEXCLUSIVE) DATA(F0F7)",
                  "RECEIVE    | ENDPOINT(A) TYPE(QUARTERFRAME) DATA(1)",
                  "RECEIVE    | ENDPOINT(A) TYPE(SONGPOSITION) DATA(1)",
                  "RECEIVE    | ENDPOINT(A) TYPE(SONGSELECT) DATA(1)",
                  "SEND       | ENDPOINT(A) TYPE(NOTE_ON) CHANNEL(2) DATA1(2) DATA2(3)",
                  "SEND       | ENDPOINT(A) TYPE(NOTE_ON) CHANNEL(21) DATA1(2) DATA2(3)",
              }),
              MIDILines(*view));
}

TEST(GUIMIDILogView, EnabledEventFiresOncePerChange)
{
    Poco::AutoPtr<z::GUIMIDILogView> view(new z::GUIMIDILogView(false));
    EnabledRecorder recorder;
    view->enabledEvent.AddHandler(z::EventHandler<EnabledRecorder, bool>(&recorder, &EnabledRecorder::On));
    view->SetEnabled(true);
    view->SetEnabled(true);
    view->SetEnabled(false);
    view->SetEnabled(false);
    // Setting the value it already has fires nothing, so four calls record only the two changes.
    EXPECT_EQ((std::vector<bool>{true, false}), recorder.seen);
    view->enabledEvent.RemoveHandler(z::EventHandler<EnabledRecorder, bool>(&recorder, &EnabledRecorder::On));
    // IsListening is false here, with the monitor disabled and the handler removed.
    EXPECT_FALSE(view->IsListening());
    // The log is the only child, coloured by the monitor's own highlighter.
    ASSERT_EQ(1u, view->children.size());
    // The inner log is the monitor's only child and cannot be edited.
    EXPECT_EQ(view->GetLogView(), view->children[0]);
    EXPECT_FALSE(view->GetLogView()->editable);
    ASSERT_NE(nullptr, view->GetHighlighter());
    EXPECT_EQ(view->GetHighlighter(), view->GetLogView()->highlighter);
}

// The handlers the monitor subscribes to an endpoint, called as the endpoint's events would.
TEST(GUIMIDILogView, EndpointHandlersAndParameterChanges)
{
    // Endpoints bind their events to the application's queue.
    quorbel::test::TestApplication application;
    Poco::AutoPtr<z::GUIMIDILogView> view = MakeEnabled();
    z::MIDIEndpoint input(z::MIDIEndpoint::Direction::INPUT, "Pad", "hw:1", false);
    z::MIDIEndpoint output(z::MIDIEndpoint::Direction::OUTPUT, "Synth", "hw:2", false);
    z::MIDIEndpoint* in = &input;
    z::MIDIEndpoint* out = &output;
    // Of the two connects, only the input's writes a line: the expected list has a CONNECT for Pad
    // and nothing for Synth.
    view->OnEndpointConnected(nullptr, in);
    view->OnEndpointConnected(nullptr, out);
    view->OnReceiveMessage(&input, new z::MIDIMessage(0, z::MIDIMessageType::NOTE_ON, 60, 100));

    z::MIDIRPNMessage nrpn;
    nrpn.channel = 2;
    nrpn.parameterNumber = 1000;
    nrpn.value = 64;
    nrpn.isNRPN = true;
    // The NRPN on channel 2 is written as CHANNEL(3). After SetShowNRPN(false) the repeat writes
    // nothing. The RPN on channel 0 is written once, hidden by SetShowRPN(false), and then dropped
    // by the channel 1 filter even after being shown again.
    view->OnReceiveRPN(&input, nrpn);
    view->SetShowNRPN(false);
    view->OnReceiveRPN(&input, nrpn);
    z::MIDIRPNMessage rpn = nrpn;
    rpn.isNRPN = false;
    rpn.channel = 0;
    view->OnReceiveRPN(&input, rpn);
    view->SetShowRPN(false);
    view->OnReceiveRPN(&input, rpn);
    view->SetShowRPN(true);
    view->SetChannelFilter(0, false);
    view->OnReceiveRPN(&input, rpn);

    // Bit 2 gates what arrives through the subscriptions, not what the owner logs.
    view->SetEventFilter(66, false);
    // This subscribed message writes no line, while the owner's identical LogMessage call appears
    // as ENDPOINT(Owner).
    view->OnReceiveMessage(&input, new z::MIDIMessage(1, z::MIDIMessageType::NOTE_ON, 1, 1));
    view->LogMessage("Owner", z::MIDIMessage(1, z::MIDIMessageType::NOTE_ON, 1, 1), true);

    view->OnEndpointDisconnected(nullptr, out);
    view->OnEndpointDisconnected(nullptr, in);
    // After this call, the second disconnect of Pad writes no line, so only one DISCONNECT
    // appears.
    view->SetEventFilter(1, false);
    view->OnEndpointDisconnected(nullptr, in);

    EXPECT_EQ((std::vector<std::string>{
                  "CONNECT    | ENDPOINT(Pad)",
                  "RECEIVE    | ENDPOINT(Pad) TYPE(NOTE_ON) CHANNEL(1) DATA1(60) DATA2(100)",
                  "RECEIVE    | ENDPOINT(Pad) TYPE(NRPN) CHANNEL(3) PARAMETER(1000) VALUE(64)",
                  "RECEIVE    | ENDPOINT(Pad) TYPE(RPN) CHANNEL(1) PARAMETER(1000) VALUE(64)",
                  "RECEIVE    | ENDPOINT(Owner) TYPE(NOTE_ON) CHANNEL(2) DATA1(1) DATA2(1)",
                  "DISCONNECT | ENDPOINT(Pad)",
              }),
              MIDILines(*view));
    view->SetEventFilter(2, true);
    // With the filter back on, an empty shared pointer reaching OnReceiveMessage raises
    // Poco::NullPointerException instead of writing a line.
    EXPECT_THROW(view->OnReceiveMessage(&input, Poco::SharedPtr<z::MIDIMessage>()), Poco::NullPointerException);
}
