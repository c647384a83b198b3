/*
 * Tests the router's receive and trigger paths. OSC, MIDI and gamepad input reach control values
 * through scaling, wildcard addresses, touch, connection flags and script callbacks that may
 * consume a message. Other tests cover trigger conditions, local-message chains with their depth
 * limit, and registration. The fixture sends the router's OSC output to an OSCReceiver that yields
 * text lines such as "/1/fader1 f0.500". Receive passes a one-float packet straight to
 * OnReceiveOSC, flagged as arriving on connection 1, the last character of "00001".
 */
#include "BVRouter.h"

#include "BVScript.h"

#include "RoutingTestSupport.h"

#include "LogCapture.h"
#include "ScriptOutput.h"

#include <gtest/gtest.h>

#include <osc/OscOutboundPacketStream.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{

using namespace quorbel::test;

// A document whose fader sends and receives "/1/fader1" on OSC connection 1, looped to a
// receiver of the test.
class BVRouterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Outgoing OSC goes to the receiver's port; each test calls Register itself, after adding
        // its descriptions.
        UseUDP(-1, receiver.Port());
        description = AddOSC(*document.fader, "/1/fader1");
    }

    void TearDown() override
    {
        // Stops the connections UseUDP started.
        BVConnections::GetInstance().Stop();
    }

    void Receive(const std::string& address, float value)
    {
        z::OSCOutboundPacket packet(256);
        packet.stream << osc::BeginMessage(address.c_str()) << value << osc::EndMessage;
        // No network is used: the packet is handed to the router as if it arrived on connection 1.
        document.Router().OnReceiveOSC(Received(packet), BVConnectionBits<5>::FromString("00001"));
    }

    OSCReceiver receiver;
    PlayDocument document;
    Poco::AutoPtr<BVOSCMessageDesc> description;
};

TEST_F(BVRouterTest, MatrixRowsEditorModeAndScriptChanges)
{
    document.Register();
    document.fader->SetValue("x", 0.5f, BVValueSource::TOUCH);
    // A touch change is sent at once.
    EXPECT_EQ(receiver.Next(), "/1/fader1 f0.500");

    BVRoutingMatrix matrix;
    // A zero row sends touch changes nowhere.
    matrix.SetRow(BVValueSource::TOUCH, 0);
    document.Router().SetRoutingMatrix(matrix);
    document.fader->SetValue("x", 0.25f, BVValueSource::TOUCH);
    document.services.editorActive = true;
    document.fader->SetValue("x", 0.75f, BVValueSource::SCRIPT);
    document.services.editorActive = false;
    // A script change ignores the matrix; the two changes before sent nothing.
    document.fader->SetValue("x", 0.125f, BVValueSource::SCRIPT);
    // Next returns this line directly, which shows that the blocked touch change and the script
    // change made in editor mode sent nothing.
    EXPECT_EQ(receiver.Next(), "/1/fader1 f0.125");
}

TEST_F(BVRouterTest, ReceivedValueIsScaledAndNotEchoedWithoutFeedback)
{
    auto second = AddOSC(*document.fader, "/1/fader1/echo");
    document.Register();

    Receive("/1/fader1", 0.25f);
    // The receiving description has no feedback, so it is not sent back.
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.25f);
    // Only the other description goes back out.
    EXPECT_EQ(receiver.Next(), "/1/fader1/echo f0.250");

    description->feedback = true;
    // With the scale 0 to 0.5, an incoming 0.2 becomes 0.2 / 0.5 = 0.4.
    description->arguments[0].scaleMax = 0.5f;
    Receive("/1/fader1", 0.2f);
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.4f);
    // Sent back scaled as it came in.
    EXPECT_EQ(receiver.Next(), "/1/fader1 f0.200");
    EXPECT_EQ(receiver.Next(), "/1/fader1/echo f0.400");
    // No OSC message counts as being received once handling ends.
    EXPECT_EQ(BVRouter::GetReceivingOSC(), nullptr);
}

TEST_F(BVRouterTest, EqualScaleEndsGiveTheMinimumBothWaysAndNoNaNReachesAValue)
{
    description->arguments[0].scaleMin = 0.375f;
    description->arguments[0].scaleMax = 0.375f;
    auto midi = AddMIDI(*document.fader, z::MIDIMessageType::CONTROLCHANGE, 7);
    midi->values[2].scaleMin = 1;
    midi->values[2].scaleMax = 1;
    // Keeps the MIDI description from sending, so only OSC output is checked.
    midi->send = false;
    document.Register();

    Receive("/1/fader1", 0.9f);
    // Equal ends give their minimum, 0.375, whatever arrives.
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.375f);
    document.fader->SetValue("x", 0.75f, BVValueSource::TOUCH);
    // Sending with equal ends also gives the minimum, not a division by zero.
    EXPECT_EQ(receiver.Next(), "/1/fader1 f0.375");

    document.Router().OnReceiveMIDI(new z::MIDIMessage(0, z::MIDIMessageType::CONTROLCHANGE, 7, 0),
                                    BVConnectionBits<5>::FromString("00001"));
    // The MIDI value's ends are both 1, so controller value 0 sets 1.0.
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 1.0f);

    // Infinite and NaN arguments are left with a debug line, whatever the scaling.
    description->arguments[0].scaleMax = 1.0f;
    // A script change sets the baseline that bad input must leave alone.
    document.fader->SetValue("x", 0.5f, BVValueSource::SCRIPT);
    LogCapture log("bv.Router", Poco::Message::PRIO_DEBUG);
    for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity()})
    {
        Receive("/1/fader1", bad);
        EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.5f) << bad;
    }
    EXPECT_TRUE(log.Contains("Ignored infinite or NaN number"));
}

TEST_F(BVRouterTest, ReceivingFollowsArgumentsWildcardsTouchAndConnections)
{
    auto fader2 = document.AddControl(BVControlType::FADER, "fader2");
    auto fader3 = document.AddControl(BVControlType::FADER, "fader3");
    AddOSC(*fader2, "/1/fader2");
    AddOSC(*fader3, "/1/fader3");
    document.Register();

    // The bracket set matches fader1 and fader2 but not fader3.
    Receive("/1/fader[12]", 0.5f);
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.5f);
    EXPECT_FLOAT_EQ(fader2->GetValueFloat("x"), 0.5f);
    EXPECT_FLOAT_EQ(fader3->GetValueFloat("x"), 0.0f);

    // Held by a pointer, the fader keeps its value.
    document.fader->SetPointerCount(1);
    Receive("/1/*", 0.75f);
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.5f);
    EXPECT_FLOAT_EQ(fader3->GetValueFloat("x"), 0.75f);
    document.fader->SetPointerCount(0);

    // Not on connection 1: untouched.
    description->connections = BVConnectionBits<5>::FromString("00010");
    Receive("/1/fader1", 0.125f);
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.5f);

    // Two arguments for one part: the first is used; a double is ignored with a debug line.
    description->connections = BVConnectionBits<5>::GetDefault();
    z::OSCOutboundPacket packet(256);
    // Two floats for one value part; the first, 0.125, is applied.
    packet.stream << osc::BeginMessage("/1/fader1") << 0.125f << 0.875f << osc::EndMessage;
    document.Router().OnReceiveOSC(Received(packet), BVConnectionBits<5>::FromString("00001"));
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.125f);
    LogCapture log("bv.Router", Poco::Message::PRIO_DEBUG);
    packet.stream.Clear();
    // A double literal gives type tag d, which a float argument doesn't take.
    packet.stream << osc::BeginMessage("/1/fader1") << 0.5 << osc::EndMessage;
    document.Router().OnReceiveOSC(Received(packet), BVConnectionBits<5>::FromString("00001"));
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.125f);
    EXPECT_TRUE(log.Contains("OnReceiveOSC: Ignored type tag: d"));
}

// Prints what a receive callback gets: the OSC or MIDI table and the connections, then returns
// the global "consume". Print ends every argument with a blank.
const char* const kPrintReceived = R"(
consume = false
local function connections(list)
    local flags = ""
    for _, on in ipairs(list) do flags = flags .. (on and "1" or "0") end
    return flags
end
function onReceiveOSC(message, list)
    local parts = {message[1]}
    for _, argument in ipairs(message[2]) do
        local value = argument.value
        if type(value) == "table" then value = table.concat(value, ",") end
        parts[#parts + 1] = argument.tag .. "=" .. tostring(value)
    end
    print(table.concat(parts, " ") .. " | " .. connections(list))
    return consume
end
function onReceiveMIDI(message, list)
    print("midi " .. table.concat(message, ",") .. " | " .. connections(list))
    return consume
end
function onReceiveGamepad(input, value, list)
    print("gamepad " .. input .. " " .. value .. " | " .. connections(list))
    return consume
end
)";

TEST_F(BVRouterTest, RootScriptSeesEveryMessageFirstAndMaySwallowIt)
{
    document.Register();
    ScriptOutput output;
    // The root script consumes, so the fader keeps 0; the list prints connection 1 first, hence
    // "10000".
    RunScriptText(document.root->GetScriptObject(), std::string(kPrintReceived) + "consume = true");
    Receive("/1/fader1", 0.5f);
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.0f);
    EXPECT_EQ(output.lines, (std::vector<std::string>{"/1/fader1 f=0.5 | 10000 "}));

    // Not consumed by the root, the fader's own script may still keep its value.
    SetScriptGlobal(document.root->GetScriptObject(), "consume", false);
    // Returns true for this address, so the fader keeps 0.
    RunScriptText(document.fader->GetScriptObject(), "function onReceiveOSC(message) return message[1] == '/1/fader1' end");
    Receive("/1/fader1", 0.5f);
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.0f);
    // A script that returns anything but true does not consume.
    RunScriptText(document.fader->GetScriptObject(), "function onReceiveOSC() return 1 end");
    Receive("/1/fader1", 0.5f);
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.5f);
    // A failing callback is reported and the value is set all the same.
    RunScriptText(document.fader->GetScriptObject(), "function onReceiveOSC() error('boom') end");
    // The error is reported, yet 0.25 is set.
    Receive("/1/fader1", 0.25f);
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.25f);
    EXPECT_NE(document.fader->GetScriptObject().GetErrorMessage().find("boom"), std::string::npos);
    // The root printed on each of the four receives; the fifth line is the error.
    ASSERT_EQ(output.lines.size(), 5u) << "the root saw all four; the error went to the script log";
    EXPECT_NE(output.lines[4].find("boom"), std::string::npos);
}

TEST_F(BVRouterTest, ScriptsSeeTheArgumentsOfWhatArrives)
{
    // The root owns a description too: its script sees the message as root and as owner.
    AddOSC(*document.root, "/1/fader1", "none");
    AddMIDI(*document.fader, z::MIDIMessageType::NOTE_ON, 60);
    Poco::AutoPtr<BVGamePadMessageDesc> pad = new BVGamePadMessageDesc;
    pad->input = z::GamePadInput::BUTTON_A;
    pad->targetVar = "x";
    document.fader->GetGamePadMessages().push_back(pad);
    document.Register();
    ScriptOutput output;
    RunScriptText(document.root->GetScriptObject(), kPrintReceived);
    RunScriptText(document.fader->GetScriptObject(), kPrintReceived);

    z::OSCOutboundPacket packet(512);
    const char blob[] = {1, 2, 127};
    // One argument of each type; the script prints them as tag=value, with the blob's bytes joined
    // by commas.
    packet.stream << osc::BeginMessage("/1/fader1") << true << false << 7 << static_cast<osc::int64>(-5) << 0.5f
                  << 0.25 << "text" << osc::Blob(blob, 3) << osc::Nil << osc::EndMessage;
    document.Router().OnReceiveOSC(Received(packet), BVConnectionBits<5>::FromString("10010"));
    // The connection string is printed reversed: list entry 1 is the last character of "10010".
    const std::string osc = "/1/fader1 T=true F=false i=7 h=-5 f=0.5 d=0.25 s=text b=1,2,127 N=nil | 01001 ";
    EXPECT_EQ(output.lines, (std::vector<std::string>{osc, osc, osc}));

    output.lines.clear();
    document.Router().OnReceiveMIDI(new z::MIDIMessage(0, z::MIDIMessageType::NOTE_ON, 60, 100),
                                    BVConnectionBits<5>::FromString("00011"));
    Poco::SharedPtr<z::MIDIMessage> sysex = new z::MIDIMessage;
    sysex->type = z::MIDIMessageType::SYSTEMEXCLUSIVE;
    sysex->sysex = std::string("\xF0\x7E\x7F\x06\x01\xF7", 6);
    document.Router().OnReceiveMIDI(sysex, BVConnectionBits<5>::FromString("00001"));
    document.Router().OnReceiveGamepad({3, z::GamePadInput::BUTTON_A, 1.0f}, BVConnectionBits<4>::FromString("0100"));
    // Note-on reaches the root and the fader as owner; the system-exclusive message only the root,
    // printed as its six bytes; the gamepad input the root and the fader.
    EXPECT_EQ(output.lines, (std::vector<std::string>{"midi 144,60,100 | 11000 ", "midi 144,60,100 | 11000 ",
                                                      "midi 240,126,127,6,1,247 | 10000 ", "gamepad 10 1 | 0010 ",
                                                      "gamepad 10 1 | 0010 "}));
}

TEST_F(BVRouterTest, AGamepadScriptThatConsumesEndsTheInput)
{
    auto fader2 = document.AddControl(BVControlType::FADER, "fader2");
    // Both faders get a description for the left trigger, the fader first.
    for (BVControl* control : {document.fader.get(), fader2.get()})
    {
        Poco::AutoPtr<BVGamePadMessageDesc> pad = new BVGamePadMessageDesc;
        pad->input = z::GamePadInput::TRIGGER_LEFT;
        pad->targetVar = "x";
        control->GetGamePadMessages().push_back(pad);
    }
    document.Register();
    RunScriptText(document.fader->GetScriptObject(), "function onReceiveGamepad(input, value) return value > 0.5 end");
    // 0.25 isn't consumed, so both descriptions set their fader.
    document.Router().OnReceiveGamepad({0, z::GamePadInput::TRIGGER_LEFT, 0.25f}, BVConnectionBits<4>::GetDefault());
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.25f);
    EXPECT_FLOAT_EQ(fader2->GetValueFloat("x"), 0.25f);
    // Above 0.5 the fader's script consumes, and fader2's description, which comes after it, gets
    // nothing.
    document.Router().OnReceiveGamepad({0, z::GamePadInput::TRIGGER_LEFT, 0.75f}, BVConnectionBits<4>::GetDefault());
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.25f);
    EXPECT_FLOAT_EQ(fader2->GetValueFloat("x"), 0.25f) << "descriptions after a consuming script get nothing";
}

TEST_F(BVRouterTest, AFaultyMessageIsDroppedWithOneLineAndEditorOrNoDocumentIgnoreInput)
{
    // The arguments become: a constant taking 1.0, the value taking 0.5, and a property on a
    // control that doesn't exist.
    description->arguments.push_back(BVMessagePartial(BVMessagePartial::PROPERTY, "nosuch.x", BVProperty::FLOAT));
    description->arguments.insert(description->arguments.begin(),
                                  BVMessagePartial(BVMessagePartial::CONSTANT, "", BVProperty::FLOAT));
    document.Register();
    z::OSCOutboundPacket packet(256);
    packet.stream << osc::BeginMessage("/1/fader1") << 1.0f << 0.5f << 0.25f << osc::EndMessage;
    {
        LogCapture log("bv.Router");
        document.Router().OnReceiveOSC(Received(packet), BVConnectionBits<5>::FromString("00001"));
        // Exactly one log line, which names the missing property.
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("nosuch"));
    }
    // The value part before the fault was applied; the message ended at the missing property.
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.5f);

    document.services.editorActive = true;
    // While the editor is active, input is ignored.
    Receive("/1/fader1", 0.0f);
    document.services.editorActive = false;
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.5f);

    BVRouter& router = document.Router();
    Poco::AutoPtr<BVDocument> keep = document.services.document;
    // Without a document the router ignores input; the document is put back afterwards.
    document.services.document = nullptr;
    router.OnReceiveOSC(Received(packet), BVConnectionBits<5>::FromString("00001"));
    document.services.document = keep;
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.5f);
}

TEST(BVRouter, TriggersCompareNumbersAsNumbersAndTextsByBytes)
{
    PlayDocument document;
    const std::pair<const char*, BVProperty::Type> keys[] = {{"BOOLEAN", BVProperty::BOOLEAN},
                                                              {"INTEGER", BVProperty::INTEGER},
                                                              {"FLOAT", BVProperty::FLOAT},
                                                              {"STRING", BVProperty::STRING}};
    for (const auto& [key, type] : keys)
    {
        BVValue value(type);
        // Unbounded values, so no clamping changes the order of the steps.
        value.SetUnbounded();
        document.fader->GetValueMap().emplace(key, value);
    }
    struct Step
    {
        std::function<void(BVControl&)> set;
        const char* key;
        // A change counts as a rise when the new value is above the old one and as a fall when it
        // is below.
        int direction; // 1 rise, 2 fall
    };
    const Step steps[] = {
        {[](BVControl& c) { c.SetValue("INTEGER", 9, BVValueSource::SCRIPT); }, "INTEGER", 1},
        {[](BVControl& c) { c.SetValue("INTEGER", 10, BVValueSource::SCRIPT); }, "INTEGER", 1},
        {[](BVControl& c) { c.SetValue("INTEGER", 2, BVValueSource::SCRIPT); }, "INTEGER", 2},
        {[](BVControl& c) { c.SetValue("INTEGER", -11, BVValueSource::SCRIPT); }, "INTEGER", 2},
        {[](BVControl& c) { c.SetValue("FLOAT", 9.5f, BVValueSource::SCRIPT); }, "FLOAT", 1},
        {[](BVControl& c) { c.SetValue("FLOAT", 10.25f, BVValueSource::SCRIPT); }, "FLOAT", 1},
        {[](BVControl& c) { c.SetValue("FLOAT", -0.5f, BVValueSource::SCRIPT); }, "FLOAT", 2},
        {[](BVControl& c) { c.SetValue("BOOLEAN", true, BVValueSource::SCRIPT); }, "BOOLEAN", 1},
        {[](BVControl& c) { c.SetValue("BOOLEAN", false, BVValueSource::SCRIPT); }, "BOOLEAN", 2},
        // Texts order by their bytes: "10" before "9".
        {[](BVControl& c) { c.SetValue("STRING", std::string("9"), BVValueSource::SCRIPT); }, "STRING", 1},
        {[](BVControl& c) { c.SetValue("STRING", std::string("10"), BVValueSource::SCRIPT); }, "STRING", 2},
        {[](BVControl& c) { c.SetValue("STRING", std::string("10a"), BVValueSource::SCRIPT); }, "STRING", 1},
    };
    for (const Step& step : steps)
    {
        step.set(*document.fader);
        const BVOSCMessageDesc::TriggerMap rise{{step.key, BVTriggerCondition::RISE}};
        const BVOSCMessageDesc::TriggerMap fall{{step.key, BVTriggerCondition::FALL}};
        const BVOSCMessageDesc::TriggerMap any{{step.key, BVTriggerCondition::ANY}};
        // The step's index goes into failure messages.
        const int index = static_cast<int>(&step - steps);
        EXPECT_EQ(BVRouter::IsTriggered(*document.fader, step.key, rise), step.direction == 1) << index;
        EXPECT_EQ(BVRouter::IsTriggered(*document.fader, step.key, fall), step.direction == 2) << index;
        EXPECT_TRUE(BVRouter::IsTriggered(*document.fader, step.key, any)) << index;
        // The maps hold only step.key, so even ANY is false for "x".
        EXPECT_FALSE(BVRouter::IsTriggered(*document.fader, "x", any)) << "no trigger for the key";
    }
}

TEST_F(BVRouterTest, ARadioRisesAtEveryStep)
{
    auto radio = document.AddControl(BVControlType::RADIO, "radio1");
    radio->SetProperty("steps", 12);
    Poco::AutoPtr<BVOSCMessageDesc> rising = AddOSC(*radio, "/radio");
    // Integer conversion sends tag i with the step number.
    rising->arguments[0].conversion = BVProperty::INTEGER;
    // Only rises send: steps 1 to 11 each rise.
    rising->triggers["x"] = BVTriggerCondition::RISE;
    document.Register();
    std::vector<std::string> sent;
    for (int step = 1; step < 12; ++step)
    {
        radio->SetValue("x", step, BVValueSource::TOUCH);
        sent.push_back(receiver.Next());
    }
    radio->SetValue("x", 0, BVValueSource::TOUCH);
    for (int step = 1; step < 12; ++step)
        EXPECT_EQ(sent[static_cast<std::size_t>(step - 1)], "/radio i" + std::to_string(step));
    // The change back to 0 is a fall, so nothing arrives within 200.
    EXPECT_EQ(receiver.Next(200), "") << "falling back to 0 sends nothing";
}

TEST(BVRouter, LocalMessagesLogSetValuesAndPropertiesAndStopAtTheDepthLimit)
{
    PlayDocument document;
    auto label = document.AddControl(BVControlType::FADER, "label1");
    Poco::AutoPtr<BVLocalMessageDesc> toValue = new BVLocalMessageDesc;
    toValue->source = BVMessagePartial(BVMessagePartial::VALUE, "x", BVProperty::FLOAT);
    toValue->triggers["x"] = BVTriggerCondition::ANY;
    toValue->SetTarget(label.get());
    toValue->dstType = BVMessagePartial::VALUE;
    toValue->dstVar = "x";
    Poco::AutoPtr<BVLocalMessageDesc> toParent = new BVLocalMessageDesc(*toValue);
    toParent->dstType = BVMessagePartial::PROPERTY;
    // Sets the red part of the target's parent color; the root's color is checked below.
    toParent->dstVar = "parent.color.r";
    Poco::AutoPtr<BVLocalMessageDesc> asColor = new BVLocalMessageDesc(*toValue);
    // The same copy with COLOR conversion; the two-line log below shows it adds no line.
    asColor->source.conversion = BVProperty::COLOR;
    document.fader->GetLocalMessages() = {toValue, toParent, asColor};
    document.Register();
    std::vector<std::string> lines;
    // Lines come without the newline a log view adds.
    BVRouter::SetLocalLog([&](const std::string& line) { lines.push_back(line); });

    document.fader->SetValue("x", 0.5f, BVValueSource::TOUCH);
    EXPECT_FLOAT_EQ(label->GetValueFloat("x"), 0.5f);
    z::ColorRGBA color;
    document.root->GetProperty("color").GetColor(color);
    EXPECT_FLOAT_EQ(color.r, 0.5f);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "CONTROL(fader1) VALUE(x) \xE2\x86\x92 CONTROL(label1) VALUE(x) FLOAT(0.5)",
                         "CONTROL(fader1) VALUE(x) \xE2\x86\x92 CONTROL(label1) PROPERTY(parent.color.r) FLOAT(0.5)"}));

    // Two controls that keep raising each other's count end at the depth limit.
    BVValue count(BVProperty::INTEGER);
    count.SetUnbounded();
    document.fader->GetValueMap().emplace("n", count);
    label->GetValueMap().emplace("n", count);
    auto step = [](BVControl* target) {
        Poco::AutoPtr<BVLocalMessageDesc> next = new BVLocalMessageDesc;
        next->source = BVMessagePartial(BVMessagePartial::VALUE, "n", BVProperty::INTEGER, 1.0f, 2.0f);
        next->triggers["n"] = BVTriggerCondition::ANY;
        next->SetTarget(target);
        // dstType is left at its default.
        next->dstVar = "n";
        return next;
    };
    // Each control copies its "n" to the other one on every change, so the chain only ends at the
    // depth limit.
    document.fader->GetLocalMessages() = {step(label.get())};
    label->GetLocalMessages() = {step(document.fader.get())};
    LogCapture log("bv.Router");
    document.fader->SetValue("n", 1, BVValueSource::TOUCH);
    // Reaching the limit logs one line.
    EXPECT_EQ(log.Lines().size(), 1u);
    // The two counts together show how many steps ran before the limit stopped the chain.
    EXPECT_EQ(document.fader->GetValueInt("n") + label->GetValueInt("n"), 2 * BVRouter::kMaxLocalDepth + 1);
}

TEST(BVRouter, RegistrationAndGamepadInput)
{
    PlayDocument document;
    auto make = [](z::GamePadInput::Type input, float scaleMin, float scaleMax) {
        Poco::AutoPtr<BVGamePadMessageDesc> description = new BVGamePadMessageDesc;
        description->input = input;
        description->targetVar = "x";
        description->scaleMin = scaleMin;
        description->scaleMax = scaleMax;
        return description;
    };
    document.fader->GetGamePadMessages() = {make(z::GamePadInput::STICK_LEFT_X, -1.0f, 1.0f),
                                            make(z::GamePadInput::STICK_LEFT_X, -1.0f, 1.0f)};
    AddOSC(*document.fader, "/1/fader1");
    document.Register();
    // A second Register and an extra AddControl still leave one value handler, one tree entry and
    // two gamepad entries.
    document.Register();
    document.Router().AddControl(document.fader);
    EXPECT_EQ(document.fader->valueEvent.GetHandlerCount(), 1u);
    EXPECT_EQ(document.Router().GetOSCTree().Match("/1/fader1").size(), 1u);
    ASSERT_NE(document.Router().GetGamePadEntries(z::GamePadInput::STICK_LEFT_X), nullptr);
    EXPECT_EQ(document.Router().GetGamePadEntries(z::GamePadInput::STICK_LEFT_X)->size(), 2u);

    document.Router().OnReceiveGamepad({0, z::GamePadInput::STICK_LEFT_X, 0.5f}, BVConnectionBits<4>::GetDefault());
    // 0.5 on the input range -1 to 1 maps to (0.5 + 1) / 2 = 0.75.
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.75f);
    // Equal ends give their minimum, never a NaN; a NaN input sets nothing.
    document.fader->GetGamePadMessages()[0]->scaleMin = 0.25f;
    document.fader->GetGamePadMessages()[0]->scaleMax = 0.25f;
    // Only the first description now sets "x".
    document.fader->GetGamePadMessages()[1]->enabled = false;
    document.Router().OnReceiveGamepad({0, z::GamePadInput::STICK_LEFT_X, 0.5f}, BVConnectionBits<4>::GetDefault());
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.25f);
    document.Router().OnReceiveGamepad({0, z::GamePadInput::STICK_LEFT_X, std::nanf("")},
                                       BVConnectionBits<4>::GetDefault());
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.25f);

    document.Router().RemoveControl(document.fader);
    // The entry list still exists, empty, after the control is removed.
    EXPECT_TRUE(document.Router().GetGamePadEntries(z::GamePadInput::STICK_LEFT_X)->empty());
    EXPECT_TRUE(document.Router().GetOSCTree().Match("/1/fader1").empty());
    EXPECT_EQ(document.fader->valueEvent.GetHandlerCount(), 0u);
    const BVRoutingMatrix routing = BVRoutingMatrix::FromString("0000");
    document.Router().SetRoutingMatrix(routing);
    // Clear leaves the routing matrix as set.
    document.Router().Clear();
    EXPECT_EQ(document.Router().GetRoutingMatrix(), routing);
}

TEST(BVRouter, NoteOnDescriptionReceivesNoteOffOfTheSameNote)
{
    PlayDocument document;
    AddMIDI(*document.fader, z::MIDIMessageType::NOTE_ON, 60);
    document.Register();
    document.Router().OnReceiveMIDI(new z::MIDIMessage(0, z::MIDIMessageType::NOTE_ON, 60, 127),
                                    BVConnectionBits<5>::FromString("00001"));
    // Velocity 127 sets 1.0.
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 1.0f);
    document.Router().OnReceiveMIDI(new z::MIDIMessage(0, z::MIDIMessageType::NOTE_OFF, 60, 0),
                                    BVConnectionBits<5>::FromString("00001"));
    // A note-off of the same note reaches a note-on description and sets 0.
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.0f);
    document.Router().OnReceiveMIDI(new z::MIDIMessage(0, z::MIDIMessageType::NOTE_ON, 61, 127),
                                    BVConnectionBits<5>::FromString("00001"));
    // Another note is ignored.
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.0f);
}

}
