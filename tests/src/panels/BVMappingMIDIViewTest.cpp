/*
 * Tests the MIDI mapping editor by driving its widgets as a user would: each helper sets a popup,
 * stepper or text area and then fires that widget's change event by hand, because setting the
 * value alone does not reach the editor. After each action the tests check the message
 * description, the undo step count, and which rows are shown. The fixture gives a fader one
 * control-change description on channel 3 and shows the editor for it. Its refresh re-points the
 * editor at the same message after a test has changed the message directly. The last test presses
 * the editor's test button and collects what arrives over a loopback MIDI connection.
 */
#include "BVMappingMIDIView.h"

#include "PanelWindowTestSupport.h"
#include "RoutingTestSupport.h"

#include "z_MIDI.h"
#include "z_MIDIEndpoint.h"

#include "BVMIDIMessageDesc.h"
#include "BVMIDIValueRangeView.h"
#include "BVMIDIValueView.h"

#include "z_GUILabel.h"
#include "z_GUIMenu.h"
#include "z_GUIPopup.h"
#include "z_GUIStepper.h"
#include "z_GUITextArea.h"
#include "z_Text.h"

#include <gtest/gtest.h>

namespace
{

using namespace quorbel::test;

class BVMappingMIDIViewTest : public PanelWindowTest
{
protected:
    void SetUp() override
    {
        PanelWindowTest::SetUp();
        fader = AddControl(BVControlType::FADER, "fader1");
        message = new BVMIDIMessageDesc(z::MIDIMessageType::CONTROLCHANGE);
        message->message.channel = 3;
        fader->GetMIDIMessages().push_back(message);
        Select({fader});
        // release() drops the reference taken by new, so after this the fixture holds editor only
        // as a raw pointer.
        editor = Show(new BVMappingMIDIView(EditorHost(), fader, message), float(kWidth), 500.0f);
        editor->release();
        // Tests that change message->message directly call refresh so that the editor reloads its
        // widgets from the description.
        refresh = [this] { editor->SetMessage(fader, message); };
    }

    // Sets the text and then fires selectionChangedEvent, so the editor's handler runs just as it
    // does after a real pick.
    void Pick(z::GUIPopup* popup, const std::string& text)
    {
        popup->SetSelectedText(text);
        popup->selectionChangedEvent.Notify(popup, z::VoidEventArg());
    }
    void Step(z::GUIStepper<int>* stepper, int value)
    {
        stepper->SetValue(value);
        stepper->valueChangedEvent.Notify(stepper, z::VoidEventArg());
    }
    void Commit(const std::string& text)
    {
        editor->messageArea->SetText(text);
        editor->messageArea->changedEvent.Notify(editor->messageArea, z::VoidEventArg());
    }
    // The area keeps a final line break of its own.
    std::string AreaText() const
    {
        std::string text = editor->messageArea->GetText();
        // The empty check guards back(). Only one trailing newline is removed, so "F07D01F7\n"
        // compares as "F07D01F7".
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }
    // Checks the parent's flag rather than the widget's own, because the editor shows and hides
    // whole rows that hold the label and the widget.
    static bool Shown(const z::GUIView* row) { return row->parent->GetFlag(z::GUIViewFlag::VISIBLE); }

    Poco::AutoPtr<BVControl> fader;
    Poco::AutoPtr<BVMIDIMessageDesc> message;
    BVMappingMIDIView* editor = nullptr;
};

TEST_F(BVMappingMIDIViewTest, ChannelIsShownFromOneAndStoredFromZero)
{
    BVMIDIValueView& channel = *editor->fields[0];
    // The stored channel 3 is shown as 4, so the stepper runs 1 to 16 while the message keeps 0 to
    // 15.
    EXPECT_EQ(channel.stepper->value, 4);
    EXPECT_EQ(channel.stepper->min, 1);
    EXPECT_EQ(channel.stepper->max, 16);
    Step(channel.stepper, 16);
    // Stepping to 16 stores 16 - 1 = 15.
    EXPECT_EQ(message->message.channel, 15);
    Step(editor->ranges[0]->minStepper, 2);
    // The range stepper uses the same offset: 2 on screen is stored as scaleMin 1.
    EXPECT_EQ(message->values[0].scaleMin, 1u);
    EXPECT_EQ(editor->ranges[0]->maxStepper->value, 16);
    // One undo step each for the channel and the range edit.
    EXPECT_EQ(Steps(), 2u);
    EXPECT_EQ(editor->fields[1]->parent->FindView("label")->GetFlag(z::GUIViewFlag::VISIBLE), true);
    EXPECT_EQ(static_cast<z::GUILabel*>(editor->fields[1]->parent->FindView("label"))->GetText(), "Controller");
}

TEST_F(BVMappingMIDIViewTest, PitchbendRunsTo16383AndLeavingItClampsTheScales)
{
    Pick(editor->typePopup, "PITCHBEND");
    EXPECT_EQ(message->message.type, z::MIDIMessageType::PITCHBEND);
    EXPECT_EQ(message->message.channel, 3);
    // A pitch bend carries one 14-bit value, so the first data field runs to 16383 and the second
    // row is hidden.
    EXPECT_EQ(editor->fields[1]->stepper->max, 16383);
    // The type change keeps the channel at 3.
    EXPECT_FALSE(Shown(editor->fields[2]));
    // The range can be edited while the field is still constant, and its 16383 is kept for later.
    Step(editor->ranges[1]->maxStepper, 16383);
    Step(editor->fields[1]->stepper, 9000);
    // The range row shows only for a field that is not constant.
    EXPECT_FALSE(Shown(editor->ranges[1]));
    Pick(editor->fields[1]->kindPopup, "VALUE");
    EXPECT_TRUE(Shown(editor->ranges[1]));
    EXPECT_EQ(message->values[1].key, fader->GetFirstValueKey());
    // Switching to VALUE keys the field to the fader's first value key and keeps the scaleMax of
    // 16383 set above.
    EXPECT_EQ(message->values[1].scaleMax, 16383u);

    Pick(editor->typePopup, "CONTROLCHANGE");
    // Going back to control change clamps scaleMax to the 7-bit 127, and both data bytes return to
    // 0 rather than keeping 9000.
    EXPECT_EQ(message->values[1].scaleMax, 127u);
    EXPECT_EQ(message->message.data1, 0);
    EXPECT_EQ(message->message.data2, 0);
    EXPECT_EQ(editor->ranges[1]->maxStepper->value, 127);
    EXPECT_EQ(editor->fields[1]->stepper->max, 127);
    EXPECT_TRUE(Shown(editor->fields[2]));

    Pick(editor->fields[1]->kindPopup, "PROPERTY");
    // Switching to PROPERTY starts from the key "name" and replaces the stepper with the key
    // button.
    EXPECT_EQ(message->values[1].key, "name");
    EXPECT_TRUE(editor->fields[1]->keyButton->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_FALSE(editor->fields[1]->stepper->GetFlag(z::GUIViewFlag::VISIBLE));
}

TEST_F(BVMappingMIDIViewTest, TypePopupOffersTheChannelMessagesAndSystemExclusive)
{
    std::vector<std::string> items;
    for (std::size_t i = 0; i < editor->typePopup->GetItemCount(); ++i)
        items.push_back(editor->typePopup->GetMenu()->GetItemText(i));
    // Seven channel-message types in status order, followed by system exclusive.
    EXPECT_EQ(items, (std::vector<std::string>{"NOTE_OFF", "NOTE_ON", "POLYPRESSURE", "CONTROLCHANGE", "PROGRAMCHANGE",
                                               "CHANNELPRESSURE", "PITCHBEND", "SYSTEMEXCLUSIVE"}));
    EXPECT_EQ(editor->typePopup->GetSelectedText(), "CONTROLCHANGE");
    // A system message without an item leaves the popup as it was.
    message->message = z::MIDIMessage(0, z::MIDIMessageType::CLOCK, 0, 0);
    refresh();
    // CLOCK has no item, so the popup keeps CONTROLCHANGE instead of showing a blank.
    EXPECT_EQ(editor->typePopup->GetSelectedText(), "CONTROLCHANGE");
}

TEST_F(BVMappingMIDIViewTest, SystemExclusiveTextFollowsTheHexRules)
{
    Pick(editor->typePopup, "SYSTEMEXCLUSIVE");
    // None of the three channel/data fields are shown for system exclusive; the free-text area
    // replaces them.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(Shown(editor->fields[i]));
    EXPECT_TRUE(Shown(editor->messageArea));
    EXPECT_EQ(AreaText(), "");
    EXPECT_EQ(editor->messageArea->placeholder, "F0F7");

    const struct
    {
        const char* text;
        const char* stored; // hex of the stored bytes; null when nothing may be recorded
    } cases[] = {{"F0 7D 01 F7", "F07D01F7"}, {"f0-7d.02:f7", "F07D02F7"}, {"F07D0", nullptr},
                 {"F0 7G F7", nullptr},       {"F0_7D_F7", nullptr},       {"F0 7D 03", nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::size_t before = Steps();
        const std::string old = message->message.sysex;
        Commit(c.text);
        if (c.stored == nullptr)
        {
            // A refused text records no step and leaves the stored bytes as they were.
            EXPECT_EQ(Steps(), before);
            EXPECT_EQ(message->message.sysex, old);
        }
        else
        {
            EXPECT_EQ(z::HexEncode(message->message.sysex), c.stored);
            // Accepted text is written back to the area as uppercase hex without separators.
            EXPECT_EQ(AreaText(), c.stored);
        }
    }

    // A channel message turns the template into that message.
    Commit("90 3C 40");
    EXPECT_EQ(message->message.type, z::MIDIMessageType::NOTE_ON);
    EXPECT_EQ(message->message.data1, 0x3C);
    EXPECT_EQ(editor->typePopup->GetSelectedText(), "NOTE_ON");
    EXPECT_FALSE(Shown(editor->messageArea));
    EXPECT_EQ(static_cast<z::GUILabel*>(editor->fields[2]->parent->FindView("label"))->GetText(), "Velocity");
}

} // namespace

using namespace quorbel::test;

// TEST hands the description to the loopback MIDI back end even when disabled, in the editor.
TEST(BVMappingMIDIView, TestReachesTheMIDIBackEndEvenWhenDisabled)
{
    PlayDocument document;
    // The editor flag is set because the test checks sending from inside the editor.
    document.services.editorActive = true;
    document.fader->SetValue("x", 1.0f, BVValueSource::TOUCH);
    std::vector<BVMIDIConnection> midi(5);
    // Only the first of the five connections is enabled, joining the loopback output to its input.
    midi[0] = {true, "Quorbel Out", "Quorbel In"};
    BVConnections& connections = BVConnections::GetInstance();
    connections.ApplyMIDIConnections(midi);
    auto description = AddMIDI(*document.fader, z::MIDIMessageType::CONTROLCHANGE, 9);
    // Both flags are cleared to show that the test button sends regardless of them.
    description->enabled = false;
    description->send = false;
    z::MIDI* layer = z::MIDI::GetInstance();
    ASSERT_NE(layer->GetInput("Quorbel Out"), nullptr);
    std::vector<z::MIDIMessage> sent;
    struct Collector
    {
        bool On(const void*, const Poco::SharedPtr<z::MIDIMessage>& message)
        {
            into->push_back(*message);
            return false;
        }
        std::vector<z::MIDIMessage>* into;
    } collector{&sent};
    // The handler copies each message that reaches the loopback input into sent.
    z::EventHandler<Collector, Poco::SharedPtr<z::MIDIMessage>> handler(&collector, &Collector::On);
    layer->GetInput("Quorbel Out")->messageEvent.AddHandler(handler);

    Poco::AutoPtr<BVMappingMIDIView> editor(new BVMappingMIDIView(EditorHost(), document.fader, description));
    // A press followed by a release yields exactly one message, as the size check below confirms.
    editor->testButton->pressedEvent.Notify(editor->testButton, true);
    editor->testButton->pressedEvent.Notify(editor->testButton, false);
    // Delivery goes through the queue, so it is pumped until the collector has seen something.
    EXPECT_TRUE(PumpUntil(Queue(), [&] { return !sent.empty(); }));
    layer->GetInput("Quorbel Out")->messageEvent.RemoveHandler(handler);
    // Five empty connections close the loopback so that later tests start without it.
    connections.ApplyMIDIConnections(std::vector<BVMIDIConnection>(5));
    ASSERT_EQ(sent.size(), 1u);
    // The fader's x of 1.0 arrives as the top value 127 on controller 9.
    EXPECT_EQ(sent[0], z::MIDIMessage(0, z::MIDIMessageType::CONTROLCHANGE, 9, 127));
}
