// sendOSC and sendMIDI against real peers (oscdump and a UDP socket on loopback, the loopback
// MIDI back end), and the router reading description switches and lists that scripts change.
#include "RoutingTestSupport.h"

#include "BVMessageSender.h"
#include "BVScript.h"
#include "BVScriptScope.h"
#include "LuaScript.h"
#include "ScriptOutput.h"

#include "z_MIDI.h"
#include "z_MIDIEndpoint.h"
#include "z_MIDIMessage.h"
#include "z_OSCOutboundPacket.h"

#include <Poco/NumberFormatter.h>
#include <gtest/gtest.h>
#include <osc/OscReceivedElements.h>

#include <string>
#include <vector>

namespace
{

using namespace quorbel::test;

// Same sol text as in the GLM tests but with no "error: " prefix, matching what RunScript returns
// here.
const char* const kSendNoMatch =
    "sol: no matching function call takes this number of arguments and the specified types";

// Port as decimal text for oscdump's command line.
std::string SendPort(int port)
{
    return Poco::NumberFormatter::format(port);
}

// Runs statements in the control's script state while that script is the running script.
std::string Exec(BVControl& control, const std::string& statements)
{
    // A control with no Lua state first gets a placeholder script loaded so that one exists.
    BVScript& script = control.GetScriptObject();
    if (!script.GetLuaState())
        RunScriptText(script, "-- sends");
    // The scope makes this control's script the running one while the statements execute, so
    // sendOSC and sendMIDI act for it.
    BVScriptScope scope(script);
    return RunScript(*script.GetLuaState(), statements);
}

// A loopback UDP socket that reads OSC messages as text: address, then per argument its tag
// and value; blobs as their bytes.
class RawReceiver
{
public:
    // Bound loopback port, used as the outgoing port of a connection.
    int Port() const { return receiver.Port(); }

    // The next message, or "none" when nothing came in time.
    std::string Next(int limitMs = 3000)
    {
        // Waits up to limitMs for one message and formats it with Describe.
        return receiver.NextAs(Describe, "none", limitMs);
    }

private:
    static std::string Describe(const osc::ReceivedMessage& message)
    {
        // Example: sendOSC('/t1', 1, 'a', true) arrives as "[/t1] f sa T"; float values are not
        // printed, only their tag.
        std::string text = std::string("[") + message.AddressPattern() + "]";
        for (auto it = message.ArgumentsBegin(); it != message.ArgumentsEnd(); ++it)
        {
            text += " ";
            text += it->TypeTag();
            if (it->IsInt32())
                text += std::to_string(it->AsInt32());
            else if (it->IsInt64())
                text += std::to_string(it->AsInt64());
            else if (it->IsString())
                text += it->AsString();
            else if (it->IsBlob())
            {
                const void* data = nullptr;
                osc::osc_bundle_element_size_t size = 0;
                it->AsBlob(data, size);
                // Each blob byte is two hex digits, so bytes 1, 2, 255 read "0102FF".
                for (osc::osc_bundle_element_size_t i = 0; i < size; ++i)
                    text += Poco::NumberFormatter::formatHex(static_cast<const unsigned char*>(data)[i], 2);
            }
        }
        return text;
    }

    OSCReceiver receiver;
};

// Connection 1 sends to oscdump, connection 2 to a raw socket; the others are off.
void UseTwoUDPConnections(int dumpPort, int rawPort)
{
    RoutingApp();
    // Five slots, matching the five connection bits used in masks.
    std::vector<BVOSCConnection> list(5);
    const int outs[] = {dumpPort, rawPort};
    for (int i = 0; i < 2; ++i)
    {
        list[i].enabled = true;
        list[i].host = "127.0.0.1";
        // Fresh input port so the receiving side binds nothing already in use.
        list[i].portIn = FreeUDPPort();
        list[i].portOut = outs[i];
        list[i].zeroconfPreset = BVZeroconfPreset::DISABLED;
    }
    BVConnections& connections = BVConnections::GetInstance();
    // The manager is stopped while lists are applied and then restarted. Bridges are cleared so
    // only the two UDP connections are active.
    connections.Stop();
    connections.ApplyOSCConnections(list);
    connections.ApplyBridgeConnections(std::vector<BVBridgeConnection>(5));
    connections.Start();
}

class BVScriptBindSendTest : public ::testing::Test
{
protected:
    // Resets OSC and MIDI to five default, switched-off entries so no test inherits peers.
    void TearDown() override
    {
        BVConnections& connections = BVConnections::GetInstance();
        connections.Stop();
        connections.ApplyOSCConnections(std::vector<BVOSCConnection>(5));
        connections.ApplyMIDIConnections(std::vector<BVMIDIConnection>(5));
    }

    PlayDocument document;
    // Collects the lines scripts print, including warnings.
    ScriptOutput output;
};

// No mask means every connection, so /t1 reaches both peers. nil, an empty table and a Vec2
// argument are dropped. {true, false, ...} selects only oscdump and {false, true} selects only the
// raw socket.
TEST_F(BVScriptBindSendTest, SendOSCBuildsMessagesForTheChosenConnections)
{
    const int dumpPort = FreeUDPPort();
    RawReceiver raw;
    ChildProcess dump("/usr/bin/oscdump", {"-L", SendPort(dumpPort)});
    UseTwoUDPConnections(dumpPort, raw.Port());
    BVControl& fader = *document.fader;

    // oscdump may still be starting: send until it shows one.
    ASSERT_TRUE(PumpUntil(Queue(), [&] {
        EXPECT_EQ(Exec(fader, "sendOSC('/ready', {true})"), "");
        return dump.WaitForLine("/ready", 100);
    }, 8000));

    ASSERT_EQ(Exec(fader, "sendOSC('/t1', 1, 'a', true, nil, {}, Vec2(1, 2))"), "");
    EXPECT_TRUE(dump.WaitForLine("/t1 fsT 1.000000 \"a\" #T", 3000));
    EXPECT_EQ(raw.Next(), "[/t1] f sa T");

    ASSERT_EQ(Exec(fader, "sendOSC('/t2', {true, false, false, false, false})"), "");
    EXPECT_TRUE(dump.WaitForLine("/t2 ", 3000));
    // sendOSC('', 1) sends nothing, so the raw socket's next message is /t3.
    ASSERT_EQ(Exec(fader, "sendOSC('/t3', {false, true}) sendOSC('', 1)"), "");
    EXPECT_EQ(raw.Next(), "[/t3]");

    // Table form: tag i rounds 2.5 to 3 and -2.5 to -3, and 'sx' uses its first letter. No tag
    // means f. Entries without a needed value, with an unknown or non-string tag, or that are not
    // tables are skipped. That yields "iihdsNIFfsT".
    ASSERT_EQ(Exec(fader, "sendOSC({'/t4', {{tag = 'i', value = 2.5}, {tag = 'i', value = -2.5}, {tag = 'h', value = 7}, "
                          "{tag = 'd', value = 0.5}, {tag = 'sx', value = 'x'}, {tag = 'N'}, {tag = 'I'}, {tag = 'F'}, "
                          "{value = 3}, {tag = 'i'}, {tag = 'q', value = 1}, {tag = 5, value = 's'}, 'skipped', "
                          "{tag = 'T'}}}, {true})"),
              "");
    EXPECT_TRUE(dump.WaitForLine("/t4 iihdsNIFfsT 3 -3 7 0.500000 \"x\" Nil Infinitum #F 3.000000 \"s\" #T", 3000));

    // Blob {1, 2, 257, -1, 2.5} becomes 01 02 01 FF 03: 257 wraps, -1 gives FF and 2.5 rounds up.
    // A non-table blob value and an s without a value are skipped.
    ASSERT_EQ(Exec(fader, "sendOSC({'/t5', {{tag = 'b', value = {1, 2, 257, -1, 2.5}}, {tag = 'b', value = 1}, "
                          "{tag = 's'}}}, {false, true})"),
              "");
    EXPECT_EQ(raw.Next(), "[/t5] b010201FF03");
    // A nil mask entry counts as off. An empty address in table form still sends "[]", while a
    // non-string address is skipped with the single warning.
    ASSERT_EQ(Exec(fader, "sendOSC({''}, {nil, true}) sendOSC({5, {}}, {true, true})"), "");
    EXPECT_EQ(raw.Next(), "[]");
    EXPECT_EQ(output.lines, (std::vector<std::string>{"Warning: Skipping sendOSC message with no address!"}));

    // Messages that do not fit their buffer fail; the next call starts clean.
    EXPECT_EQ(Exec(fader, "sendOSC('/big', string.rep('x', 2000))"), "out of buffer memory");
    EXPECT_EQ(Exec(fader, "sendOSC({'/big', {{tag = 's', value = string.rep('x', 20000)}}})"), "out of buffer memory");
    EXPECT_EQ(Exec(fader, "sendOSC('/t6', string.rep('x', 900), {false, true})"), "");
    EXPECT_EQ(raw.Next(), "[/t6] s" + std::string(900, 'x'));
    // Wrong argument shapes are rejected at overload resolution.
    for (const char* call : {"sendOSC()", "sendOSC(5)", "sendOSC({'/a'}, 5)", "sendOSC({'/a'}, {}, {})", "sendOSC(nil, '/a')"})
        EXPECT_EQ(Exec(fader, call), kSendNoMatch) << call;

    // Nothing else reached either peer.
    EXPECT_EQ(raw.Next(300), "none");
    for (const std::string& line : dump.Lines())
        EXPECT_TRUE(line.find("/t3") == std::string::npos && line.find("/t5") == std::string::npos &&
                    line.find("/big") == std::string::npos && line.find("/t6") == std::string::npos)
            << line;
}

// Records what arrives at the loopback input "Quorbel Out", the output of MIDI connection 1.
class MIDIRecorder
{
public:
    // The handler is removed in the destructor so the MIDI layer never calls into a destroyed
    // recorder.
    explicit MIDIRecorder(z::MIDI& midi)
        : layer(midi), handler(this, &MIDIRecorder::On)
    {
        layer.GetInput("Quorbel Out")->messageEvent.AddHandler(handler);
    }
    ~MIDIRecorder()
    {
        layer.GetInput("Quorbel Out")->messageEvent.RemoveHandler(handler);
    }

    bool On(const void*, const Poco::SharedPtr<z::MIDIMessage>& message)
    {
        // Channel messages print packed, status in the low byte; 0x90 60 127 gives 7F3C90. System
        // exclusive prints "F0 " plus the message length.
        lines.push_back(message->type == z::MIDIMessageType::SYSTEMEXCLUSIVE
                            ? "F0 " + std::to_string(message->GetLength())
                            : Poco::NumberFormatter::formatHex(message->GetPacked()));
        return false;
    }

    // Waits until the marker (a control change 0x7F7FB0) comes, and gives what came before it.
    std::vector<std::string> UntilMarker()
    {
        // The marker 0xB0 127 127 packs to 7F7FB0. If it has not arrived within 3 s, "no marker"
        // is appended so the comparison fails visibly.
        PumpUntil(Queue(), [&] { return !lines.empty() && lines.back() == "7F7FB0"; }, 3000);
        std::vector<std::string> result = lines;
        if (!result.empty() && result.back() == "7F7FB0")
            result.pop_back();
        else
            result.push_back("no marker");
        lines.clear();
        return result;
    }

    std::vector<std::string> lines;

private:
    z::MIDI& layer;
    z::EventHandler<MIDIRecorder, Poco::SharedPtr<z::MIDIMessage>> handler;
};

TEST_F(BVScriptBindSendTest, SendMIDICutsBytesIntoMessages)
{
    // Connection 1 uses the two loopback ports named here.
    std::vector<BVMIDIConnection> midi(5);
    midi[0] = {true, "Quorbel Out", "Quorbel In"};
    BVConnections::GetInstance().ApplyMIDIConnections(midi);
    z::MIDI* layer = z::MIDI::GetInstance();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->GetInput("Quorbel Out"), nullptr);
    MIDIRecorder recorder(*layer);
    BVControl& fader = *document.fader;
    // Appended to each call so that UntilMarker separates one case's output from the next.
    const std::string marker = " sendMIDI({0xB0, 127, 127})";

    // Each byte list is cut into messages, and anything incomplete or led by a data byte sends
    // nothing: {0x90, 60} and {60, 0x90, ...} give no output. Values are coerced: '144' is 0x90,
    // 316 masks to 60 and 127.4 becomes 127. Mask {} or {false, true} leaves connection 1 off,
    // while {1} counts as on.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"sendMIDI({0x90, 60, 127})", {"7F3C90"}},
        {"sendMIDI({0x90, 60, 127, 0x80, 60, 0})", {"7F3C90", "3C80"}},
        {"sendMIDI({0x90, 60})", {}},
        {"sendMIDI({60, 0x90, 60, 127})", {}},
        {"sendMIDI({0xF0, 0x7E, 0xF7, 0x90, 60, 127})", {}},
        {"sendMIDI({0x90, 60, 127, 0xF0, 0x7E, 0xF7})", {"7F3C90", "F0 3"}},
        {"sendMIDI({'144', 60, 127})", {"7F3C90"}},
        {"sendMIDI({0x90, 316, 127.4})", {"7F3C90"}},
        {"sendMIDI({0x90, 60, 127}, {})", {}},
        {"sendMIDI({0x90, 60, 127}, {false, true})", {}},
        {"sendMIDI({0x90, 60, 127}, {1})", {"7F3C90"}},
        {"sendMIDI({'1.5', 60, 127})", {}},
        {"sendMIDI({0x90, {}, 127})", {}},
    };
    for (const auto& [call, expected] : cases)
    {
        ASSERT_EQ(Exec(fader, call + marker), "") << call;
        EXPECT_EQ(recorder.UntilMarker(), expected) << call;
    }
    // Two of the cases above print the invalid-arguments warning instead of sending.
    EXPECT_EQ(output.lines, (std::vector<std::string>{"WARNING: 1: 'sendMIDI' called with invalid arguments",
                                                      "WARNING: 1: 'sendMIDI' called with invalid arguments"}));
    for (const char* call : {"sendMIDI()", "sendMIDI(0x90)", "sendMIDI({0x90}, 1)", "sendMIDI({}, {}, {})"})
        EXPECT_EQ(Exec(fader, call), kSendNoMatch) << call;
}

// Switches written by a script decide what the router sends and receives.
TEST_F(BVScriptBindSendTest, DescriptionSwitchesSteerTheRouter)
{
    std::vector<BVMIDIConnection> midi(5);
    midi[0] = {true, "Quorbel Out", "Quorbel In"};
    BVConnections::GetInstance().ApplyMIDIConnections(midi);
    // The fader gets a control change 7 message, routed on connection 1.
    AddMIDI(*document.fader, z::MIDIMessageType::CONTROLCHANGE, 7);
    document.Register();
    z::MIDI* layer = z::MIDI::GetInstance();
    MIDIRecorder recorder(*layer);
    BVControl& fader = *document.fader;
    const std::string marker = "sendMIDI({0xB0, 127, 127})";

    // Disabling MIDI[1] blocks both directions: x=1 is not sent, and an incoming value of 0 leaves
    // x at 1.
    ASSERT_EQ(Exec(fader, "self.messages.MIDI[1].enabled = false self.values.x = 1 " + marker), "");
    EXPECT_EQ(recorder.UntilMarker(), std::vector<std::string>{});
    layer->Send(layer->GetOutput("Quorbel In"), z::MIDIMessage(0, z::MIDIMessageType::CONTROLCHANGE, 7, 0));
    PumpFor(Queue(), 200);
    EXPECT_EQ(fader.GetValueFloat("x"), 1.0f);

    ASSERT_EQ(Exec(fader, "self.messages.MIDI[1].enabled = true self.values.x = 0 " + marker), "");
    // Re-enabled, x=0 goes out as controller 7 value 0 on channel 0, packed 7B0.
    EXPECT_EQ(recorder.UntilMarker(), std::vector<std::string>{"7B0"});
    layer->Send(layer->GetOutput("Quorbel In"), z::MIDIMessage(0, z::MIDIMessageType::CONTROLCHANGE, 7, 127));
    EXPECT_TRUE(PumpUntil(Queue(), [&] { return fader.GetValueFloat("x") == 1.0f; }));

    // Switched off on its only connection, it is no longer sent.
    ASSERT_EQ(Exec(fader, "self.messages.MIDI[1].connections[1] = false self.values.x = 0.5 " + marker), "");
    EXPECT_EQ(recorder.UntilMarker(), std::vector<std::string>{});
}

// A script that changes the lists of the control being sent, from inside the sending, leaves
// the rest of that sending intact.
TEST_F(BVScriptBindSendTest, ScriptsChangingListsWhileTheRouterSendsAreSafe)
{
    // Two local messages copy the fader's x to first and second. Handling the first runs first's
    // onValueChanged, which replaces the fader's LOCAL list with 64 new entries mid-send. Second
    // must still get 0.5, and the script must report no error.
    auto first = document.AddControl(BVControlType::FADER, "first");
    auto second = document.AddControl(BVControlType::FADER, "second");
    for (BVControl* target : {first.get(), second.get()})
    {
        Poco::AutoPtr<BVLocalMessageDesc> local = new BVLocalMessageDesc;
        local->source = BVMessagePartial(BVMessagePartial::VALUE, "x", BVProperty::FLOAT);
        local->triggers["x"] = BVTriggerCondition::ANY;
        local->SetTarget(target);
        local->dstVar = "x";
        document.fader->GetLocalMessages().push_back(local);
    }
    document.Register();
    RunScriptText(first->GetScriptObject(),
                  "function onValueChanged() local list = root.children.fader1.messages.LOCAL\n"
                  "  list:clear() for i = 1, 64 do list:add(LocalMessage.new()) end end");
    ASSERT_EQ(first->GetScriptObject().GetErrorStatus(), -1) << first->GetScriptObject().GetErrorMessage();

    document.fader->SetValue("x", 0.5f, BVValueSource::TOUCH);
    EXPECT_EQ(first->GetValueFloat("x"), 0.5f);
    EXPECT_EQ(second->GetValueFloat("x"), 0.5f);
    EXPECT_EQ(first->GetScriptObject().GetErrorStatus(), -1) << first->GetScriptObject().GetErrorMessage();
    EXPECT_EQ(document.fader->GetLocalMessages().size(), 64u);
}


// Where the services send, as "osc ADDRESS MASK" and "midi PACKED MASK" lines.
class RecordingSender : public BVMessageSender
{
public:
    void SendOSC(const z::OSCOutboundPacket& packet, const BVConnectionBits<5>& mask) override
    {
        // Decodes the packet back into a message so that its address can be recorded.
        const osc::ReceivedMessage message(osc::ReceivedPacket(packet.stream.Data(), packet.stream.Size()));
        lines.push_back(std::string("osc ") + message.AddressPattern() + " " + mask.ToString());
    }
    void SendMIDI(const z::MIDIMessage& message, const BVConnectionBits<5>& mask) override
    {
        lines.push_back("midi " + Poco::NumberFormatter::formatHex(message.GetPacked()) + " " + mask.ToString());
    }
    void SendMIDIMessages(const std::vector<z::MIDIMessage>& messages, const BVConnectionBits<5>& mask) override
    {
        // Each message becomes its own line, with the shared mask.
        for (const z::MIDIMessage& message : messages)
            SendMIDI(message, mask);
    }

    std::vector<std::string> lines;
};

// The router and scripts send through the application's services, not to the connection manager
// directly.
TEST_F(BVScriptBindSendTest, TheRouterAndScriptsSendThroughTheServices)
{
    RecordingSender sender;
    // Reset to nullptr below, before sender goes out of scope.
    document.services.messageSender = &sender;
    AddMIDI(*document.fader, z::MIDIMessageType::CONTROLCHANGE, 7);
    AddOSC(*document.fader, "/fader");
    document.Register();

    document.fader->SetValue("x", 1.0f, BVValueSource::TOUCH);
    EXPECT_EQ(Exec(*document.fader, "sendMIDI({0x90, 60, 127}, {false, true}) sendOSC('/script', 1)"), "");
    document.services.messageSender = nullptr;
    // Router sends use all five bits (11111). The script's mask {false, true} prints as 00010,
    // with connection 1 as the rightmost bit.
    EXPECT_EQ(sender.lines, (std::vector<std::string>{"midi 7F07B0 11111", "osc /fader 11111",
                                                      "midi 7F3C90 00010", "osc /script 11111"}));
}

}
