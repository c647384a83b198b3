/*
 * Tests BVRouter against a PlayDocument, covering OSC in and out over a UDP connection looped to a
 * local receiver, the routing matrix and editor mode, scripts that may consume messages, trigger
 * conditions, local messages between controls, gamepad and MIDI input, and registration. Values
 * change through SetValue or through the router's OnReceive methods. Outgoing OSC is read back
 * with receiver.Next as an address plus formatted arguments. The fixture keeps its description so
 * tests can change its feedback, scale, connections and arguments after setup. Each test calls
 * Register before it sends input.
 */
#include "BVRouter.h"

#include "BVScript.h"

#include "RoutingTestSupport.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <osc/OscOutboundPacketStream.h>

namespace
{

using namespace quorbel::test;

// A document whose fader sends and receives "/1/fader1" on OSC connection 1, looped to a
// receiver of the test.
class RouterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Points the connections at the receiver's port; TearDown stops the shared connections
        // again after each test.
        UseUDP(-1, receiver.Port());
        description = AddOSC(*document.fader, "/1/fader1");
    }

    void TearDown() override
    {
        BVConnections::GetInstance().Stop();
    }

    void Receive(const std::string& address, float value)
    {
        z::OSCOutboundPacket packet(256);
        packet.stream << osc::BeginMessage(address.c_str()) << value << osc::EndMessage;
        // Builds a one-float message and delivers it with connection bits 00001, the same bits the
        // other tests use for input.
        document.Router().OnReceiveOSC(Received(packet), BVConnectionBits<5>::FromString("00001"));
    }

    OSCReceiver receiver;
    PlayDocument document;
    Poco::AutoPtr<BVOSCMessageDesc> description;
};

TEST_F(RouterTest, MatrixRowsEditorModeAndScriptChanges)
{
    document.Register();
    document.fader->SetValue("x", 0.5f, BVValueSource::TOUCH);
    EXPECT_EQ(receiver.Next(), "/1/fader1 f0.500");

    BVRoutingMatrix matrix;
    // A row value of 0 for TOUCH stops touch changes from being sent.
    matrix.SetRow(BVValueSource::TOUCH, 0);
    document.Router().SetRoutingMatrix(matrix);
    document.fader->SetValue("x", 0.25f, BVValueSource::TOUCH);
    // With the editor active, not even a script change is sent.
    Brev::SetEditorActive(true);
    document.fader->SetValue("x", 0.75f, BVValueSource::SCRIPT);
    Brev::SetEditorActive(false);
    // A script change ignores the matrix; the two changes before sent nothing.
    document.fader->SetValue("x", 0.125f, BVValueSource::SCRIPT);
    EXPECT_EQ(receiver.Next(), "/1/fader1 f0.125");
}

TEST_F(RouterTest, ReceivedValueIsScaledAndNotEchoedWithoutFeedback)
{
    // A second description on the same fader, which echoes what the first one receives.
    auto second = AddOSC(*document.fader, "/1/fader1/echo");
    document.Register();

    Receive("/1/fader1", 0.25f);
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.25f);
    // Only the other description goes back out.
    EXPECT_EQ(receiver.Next(), "/1/fader1/echo f0.250");

    // With feedback on and scaleMax 0.5, an incoming 0.2 becomes 0.2 / 0.5 = 0.4 in x.
    description->feedback = true;
    description->arguments[0].scaleMax = 0.5f;
    Receive("/1/fader1", 0.2f);
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.4f);
    // Sent back scaled as it came in.
    EXPECT_EQ(receiver.Next(), "/1/fader1 f0.200");
    EXPECT_EQ(receiver.Next(), "/1/fader1/echo f0.400");
    // No message is marked as being received once handling has ended.
    EXPECT_EQ(BVRouter::GetReceivingOSC(), nullptr);
}

TEST_F(RouterTest, ReceivingFollowsArgumentsWildcardsTouchAndConnections)
{
    auto fader2 = document.AddControl(BVControlType::FADER, "fader2");
    auto fader3 = document.AddControl(BVControlType::FADER, "fader3");
    AddOSC(*fader2, "/1/fader2");
    AddOSC(*fader3, "/1/fader3");
    document.Register();

    // The bracket pattern matches fader1 and fader2 but not fader3.
    Receive("/1/fader[12]", 0.5f);
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.5f);
    EXPECT_FLOAT_EQ(fader2->GetValueFloat("x"), 0.5f);
    EXPECT_FLOAT_EQ(fader3->GetValueFloat("x"), 0.0f);

    // Held by a pointer, the fader keeps its value.
    document.fader->SetPointerCount(1);
    // The wildcard also reaches fader3, while the held fader1 keeps 0.5.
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
    packet.stream << osc::BeginMessage("/1/fader1") << 0.125f << 0.875f << osc::EndMessage;
    // With two floats for one value part, x takes the first, 0.125.
    document.Router().OnReceiveOSC(Received(packet), BVConnectionBits<5>::FromString("00001"));
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.125f);
    LogCapture log("bv.Router", Poco::Message::PRIO_DEBUG);
    packet.stream.Clear();
    // A double argument is not taken as a value, and the debug log names its tag.
    packet.stream << osc::BeginMessage("/1/fader1") << 0.5 << osc::EndMessage;
    document.Router().OnReceiveOSC(Received(packet), BVConnectionBits<5>::FromString("00001"));
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.125f);
    EXPECT_TRUE(log.Contains("OnReceiveOSC: Ignored type tag: d"));
}

TEST_F(RouterTest, RootScriptSeesEveryMessageFirstAndMaySwallowIt)
{
    document.Register();
    std::vector<std::string> seen;
    BVScript& rootScript = document.root->GetScriptObject();
    rootScript.Recompile(false);
    bool consume = true;
    // Callback 6 gets the address and, here, 1 for the single float; returning true swallows the
    // message before the fader sees it.
    rootScript.SetCallback(6, [&](const std::string& address, int count) {
        seen.push_back(address + " " + std::to_string(count));
        return consume;
    });
    Receive("/1/fader1", 0.5f);
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.0f);
    consume = false;
    BVScript& faderScript = document.fader->GetScriptObject();
    faderScript.Recompile(false);
    // The fader's own callback 6 can also swallow a message that the root passes on.
    faderScript.SetCallback(6, [&](const std::string&, int) { return true; });
    Receive("/1/fader1", 0.5f);
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.0f);
    faderScript.SetCallback(6, nullptr);
    Receive("/1/fader1", 0.5f);
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.5f);
    // The root saw all three messages, whether they were swallowed or not.
    EXPECT_EQ(seen, (std::vector<std::string>{"/1/fader1 1", "/1/fader1 1", "/1/fader1 1"}));
}

TEST_F(RouterTest, AFaultyMessageIsDroppedWithOneLineAndEditorOrNoDocumentIgnoreInput)
{
    // The parts become a constant, the value part and a property on a control that doesn't exist,
    // matched against the floats 1.0, 0.5 and 0.25.
    description->arguments.push_back(BVMessagePartial(BVMessagePartial::PROPERTY, "nosuch.x", BVProperty::FLOAT));
    description->arguments.insert(description->arguments.begin(),
                                  BVMessagePartial(BVMessagePartial::CONSTANT, "", BVProperty::FLOAT));
    document.Register();
    z::OSCOutboundPacket packet(256);
    packet.stream << osc::BeginMessage("/1/fader1") << 1.0f << 0.5f << 0.25f << osc::EndMessage;
    {
        LogCapture log("bv.Router");
        document.Router().OnReceiveOSC(Received(packet), BVConnectionBits<5>::FromString("00001"));
        // The missing property ends handling with exactly one log line.
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("nosuch"));
    }
    // The value part before the fault was applied; the message ended at the missing property.
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.5f);

    Brev::SetEditorActive(true);
    // While the editor is active, received input is dropped.
    Receive("/1/fader1", 0.0f);
    Brev::SetEditorActive(false);
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.5f);

    BVRouter& router = document.Router();
    Poco::AutoPtr<BVDocument> keep = Brev::GetDocument();
    // With no current document, the router leaves the packet unapplied.
    Brev::GetDocument() = nullptr;
    router.OnReceiveOSC(Received(packet), BVConnectionBits<5>::FromString("00001"));
    Brev::GetDocument() = keep;
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.5f);
}

TEST(BVRouter, TriggersCompareTheTextOfValues)
{
    PlayDocument document;
    BVValue count(BVProperty::INTEGER);
    count.SetUnbounded();
    document.fader->GetValueMap().emplace("n", count);
    BVOSCMessageDesc::TriggerMap rise{{"n", BVTriggerCondition::RISE}};
    BVOSCMessageDesc::TriggerMap fall{{"n", BVTriggerCondition::FALL}};
    BVOSCMessageDesc::TriggerMap any{{"n", BVTriggerCondition::ANY}};
    struct Step
    {
        int value;
        bool rise;
    };
    // "10" sorts before "9".
    const Step steps[] = {{8, true}, {9, true}, {10, false}, {11, true}, {9, true}};
    // Compared with the text of the value before it, 8, 9, 11 and the final 9 rise, and only 10
    // falls.
    for (const Step& step : steps)
    {
        document.fader->SetValue("n", step.value, BVValueSource::SCRIPT);
        EXPECT_EQ(BVRouter::IsTriggered(*document.fader, "n", rise), step.rise) << step.value;
        EXPECT_EQ(BVRouter::IsTriggered(*document.fader, "n", fall), !step.rise) << step.value;
        // ANY fires on every change of n, but a key that is missing from the trigger map never
        // fires.
        EXPECT_TRUE(BVRouter::IsTriggered(*document.fader, "n", any));
        EXPECT_FALSE(BVRouter::IsTriggered(*document.fader, "x", any));
    }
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
    // The copy shares source, trigger and target, and writes the red channel of the target's
    // parent, the root.
    Poco::AutoPtr<BVLocalMessageDesc> toParent = new BVLocalMessageDesc(*toValue);
    toParent->dstType = BVMessagePartial::PROPERTY;
    toParent->dstVar = "parent.color.r";
    // This copy converts the source to COLOR, and it adds no line to the log.
    Poco::AutoPtr<BVLocalMessageDesc> asColor = new BVLocalMessageDesc(*toValue);
    asColor->source.conversion = BVProperty::COLOR;
    document.fader->GetLocalMessages() = {toValue, toParent, asColor};
    document.Register();
    std::vector<std::string> lines;
    // Each routed local message is logged as source, arrow, target and the value sent.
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
        // Each control's change of n sends to the other control, so only the depth limit ends the
        // chain.
        next->source = BVMessagePartial(BVMessagePartial::VALUE, "n", BVProperty::INTEGER, 1.0f, 2.0f);
        next->triggers["n"] = BVTriggerCondition::ANY;
        next->SetTarget(target);
        next->dstVar = "n";
        return next;
    };
    document.fader->GetLocalMessages() = {step(label.get())};
    label->GetLocalMessages() = {step(document.fader.get())};
    LogCapture log("bv.Router");
    document.fader->SetValue("n", 1, BVValueSource::TOUCH);
    // Reaching the depth limit stops the chain with a single log line.
    EXPECT_EQ(log.Lines().size(), 1u);
    // The sum pins down how many hops ran before the limit.
    EXPECT_EQ(document.fader->GetValueInt("n") + label->GetValueInt("n"), 2 * BVRouter::kMaxLocalDepth + 1);
}

TEST(BVRouter, RegistrationAndGamepadInput)
{
    PlayDocument document;
    // Each description maps the input from the range scaleMin to scaleMax onto the fader's x.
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
    // Registering twice and adding the control again must not duplicate the value handler or the
    // OSC entry.
    document.Register();
    document.Router().AddControl(document.fader);
    EXPECT_EQ(document.fader->valueEvent.GetHandlerCount(), 1u);
    EXPECT_EQ(document.Router().GetOSCTree().Match("/1/fader1").size(), 1u);
    ASSERT_NE(document.Router().GetGamePadEntries(z::GamePadInput::STICK_LEFT_X), nullptr);
    // Both gamepad descriptions are kept, even though they are equal.
    EXPECT_EQ(document.Router().GetGamePadEntries(z::GamePadInput::STICK_LEFT_X)->size(), 2u);

    document.Router().OnReceiveGamepad({0, z::GamePadInput::STICK_LEFT_X, 0.5f}, BVConnectionBits<4>::GetDefault());
    // 0.5 on a range of -1 to 1 gives (0.5 + 1) / 2 = 0.75.
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.75f);
    // Equal ends give the bottom of the range, never a NaN.
    document.fader->GetGamePadMessages()[0]->scaleMax = -1.0f;
    // Disabling the second description leaves only the first, whose range is now empty.
    document.fader->GetGamePadMessages()[1]->enabled = false;
    document.Router().OnReceiveGamepad({0, z::GamePadInput::STICK_LEFT_X, 0.5f}, BVConnectionBits<4>::GetDefault());
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.0f);

    document.Router().RemoveControl(document.fader);
    EXPECT_TRUE(document.Router().GetGamePadEntries(z::GamePadInput::STICK_LEFT_X)->empty());
    EXPECT_TRUE(document.Router().GetOSCTree().Match("/1/fader1").empty());
    EXPECT_EQ(document.fader->valueEvent.GetHandlerCount(), 0u);
    const BVRoutingMatrix routing = BVRoutingMatrix::FromString("0000");
    document.Router().SetRoutingMatrix(routing);
    // Clear keeps the routing matrix.
    document.Router().Clear();
    EXPECT_EQ(document.Router().GetRoutingMatrix(), routing);
}

TEST(BVRouter, NoteOnDescriptionReceivesNoteOffOfTheSameNote)
{
    PlayDocument document;
    AddMIDI(*document.fader, z::MIDIMessageType::NOTE_ON, 60);
    document.Register();
    // A velocity of 127 gives x = 1.0.
    document.Router().OnReceiveMIDI(new z::MIDIMessage(0, z::MIDIMessageType::NOTE_ON, 60, 127),
                                    BVConnectionBits<5>::FromString("00001"));
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 1.0f);
    // A note off for note 60 reaches the note-on description and sets x to 0, while note 61
    // matches nothing.
    document.Router().OnReceiveMIDI(new z::MIDIMessage(0, z::MIDIMessageType::NOTE_OFF, 60, 0),
                                    BVConnectionBits<5>::FromString("00001"));
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.0f);
    document.Router().OnReceiveMIDI(new z::MIDIMessage(0, z::MIDIMessageType::NOTE_ON, 61, 127),
                                    BVConnectionBits<5>::FromString("00001"));
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.0f);
}

}
