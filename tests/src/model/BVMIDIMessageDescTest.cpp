/*
 * Tests the MIDI message description, which a status type byte sets up with three value parts:
 * channel, data1 and data2. It checks defaults per type, copying that leaves out insert keys,
 * equality that skips the time stamp, and which part holds the value for each type. It also checks
 * the text, which shows the 1-based channel and the data bytes a type carries, with a key only in
 * the value field and numbers built from a control when one is given.
 */
#include "BVControl.h"
#include "BVMIDIMessageDesc.h"
#include "MessageTestSupport.h"

#include <gtest/gtest.h>

using quorbel::test::MakeControl;
using quorbel::test::SetCurrent;

namespace
{

TEST(BVMIDIMessageDesc, NewDescription)
{
    const BVMIDIMessageDesc cc(0xB0);
    EXPECT_TRUE(cc.enabled);
    EXPECT_TRUE(cc.send);
    EXPECT_TRUE(cc.receive);
    EXPECT_FALSE(cc.feedback);
    // A new description has all five connection flags on.
    EXPECT_EQ(cc.connections.ToString(), "11111");
    EXPECT_TRUE(cc.triggers.empty());
    EXPECT_EQ(cc.message.type, 0xB0);
    EXPECT_EQ(cc.message.channel, 0);
    EXPECT_EQ(cc.message.data1, 0);
    EXPECT_EQ(cc.message.data2, 0);
    EXPECT_TRUE(cc.message.sysex.empty());
    // The channel part ranges from 0 to 15; the two data parts range from 0 to 127.
    EXPECT_EQ(cc.values[0], BVMIDIValue(BVMessagePartial::CONSTANT, "", 0, 15));
    EXPECT_EQ(cc.values[1], BVMIDIValue(BVMessagePartial::CONSTANT, "", 0, 127));
    EXPECT_EQ(cc.values[2], BVMIDIValue(BVMessagePartial::CONSTANT, "", 0, 127));
    EXPECT_TRUE(cc.insertKeys.empty());
    // Pitch bend carries 14 bits in data1.
    EXPECT_EQ(BVMIDIMessageDesc(0xE0).values[1].scaleMax, 16383u);
}

TEST(BVMIDIMessageDesc, CopyAssignmentAndEquality)
{
    BVMIDIMessageDesc source(0x90);
    source.feedback = true;
    source.triggers = {{"x", BVTriggerCondition::FALL}};
    source.message.data1 = 60;
    source.values[2] = BVMIDIValue(BVMessagePartial::VALUE, "x", 0, 127);
    source.insertKeys = {112, 0, 60, -1};

    Poco::AutoPtr<BVMIDIMessageDesc> copy(new BVMIDIMessageDesc(source));
    EXPECT_EQ(copy->GetReferenceCount(), 1);
    // Copy construction leaves out the source's insert keys.
    EXPECT_TRUE(copy->insertKeys.empty());
    EXPECT_EQ(*copy, source);
    // The time stamp takes no part.
    copy->message.timestamp = Poco::Timestamp(0);
    EXPECT_EQ(*copy, source);

    BVMIDIMessageDesc target(0xB0);
    target.insertKeys = {176, 0, 1, -1};
    target = source;
    // Assignment keeps the target's own insert keys and copies everything else.
    EXPECT_EQ(target.insertKeys, (std::vector<int>{176, 0, 1, -1}));
    EXPECT_EQ(target, source);

    auto differs = [&](auto change) {
        BVMIDIMessageDesc c(source);
        change(c);
        return c != source && !(c == source);
    };
    EXPECT_TRUE(differs([](BVMIDIMessageDesc& c) { c.send = false; }));
    EXPECT_TRUE(differs([](BVMIDIMessageDesc& c) { c.connections.Set(2, false); }));
    EXPECT_TRUE(differs([](BVMIDIMessageDesc& c) { c.triggers["x"] = BVTriggerCondition::RISE; }));
    EXPECT_TRUE(differs([](BVMIDIMessageDesc& c) { c.message.data1 = 61; }));
    EXPECT_TRUE(differs([](BVMIDIMessageDesc& c) { c.message.type = 0x80; }));
    EXPECT_TRUE(differs([](BVMIDIMessageDesc& c) { c.values[2].key = "y"; }));
    EXPECT_TRUE(differs([](BVMIDIMessageDesc& c) { c.values[0].scaleMax = 1; }));
    // Bytes the short form does not carry are not compared.
    EXPECT_FALSE(differs([](BVMIDIMessageDesc& c) { c.message.data1 = 60 + 256; }));
}

TEST(BVMIDIMessageDesc, ValueField)
{
    struct Case
    {
        int type;
        int field;
    };
    // Note, poly pressure and control change keep the value in data2; program change, channel
    // pressure, pitch bend and song select keep it in data1. The other system types, and 0, give
    // field 0.
    for (const Case& c : {Case{0x80, 2}, Case{0x90, 2}, Case{0xA0, 2}, Case{0xB0, 2}, Case{0xC0, 1}, Case{0xD0, 1},
                          Case{0xE0, 1}, Case{0xF3, 1}, Case{0xF0, 0}, Case{0xF1, 0}, Case{0xF2, 0}, Case{0xF8, 0},
                          Case{0, 0}})
        EXPECT_EQ(MIDIValueFieldIndex(c.type), c.field) << c.type;
}

TEST(BVMIDIMessageDesc, TextWithoutControl)
{
    struct Case
    {
        int type;
        const char* text;
    };
    // Each text names the type, then shows the channel as 1, one above its stored 0, and then the
    // data bytes that type carries. System exclusive and unknown types show only their name.
    const Case cases[] = {
        {0x80, "NOTE_OFF 1 0 0 "},        {0x90, "NOTE_ON 1 0 0 "},         {0xA0, "POLYPRESSURE 1 0 0 "},
        {0xB0, "CONTROLCHANGE 1 0 0 "},   {0xC0, "PROGRAMCHANGE 1 0 "},     {0xD0, "CHANNELPRESSURE 1 0 "},
        {0xE0, "PITCHBEND 1 0 0 "},       {0xF0, "SYSTEMEXCLUSIVE "},       {0xF1, "QUARTERFRAME 1 0 "},
        {0xF2, "SONGPOSITION 1 0 0 "},    {0xF3, "SONGSELECT 1 0 "},        {0xF6, "TUNEREQUEST 1 "},
        {0xF8, "CLOCK 1 "},               {0xFA, "START 1 "},               {0xFB, "CONTINUE 1 "},
        {0xFC, "STOP 1 "},                {0xFE, "ACTIVESENSING 1 "},       {0xFF, "SYSTEMRESET 1 "},
        {0x00, "UNKNOWN "},               {0xF4, "UNKNOWN "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BVMIDIMessageDesc(c.type).GetText(nullptr), c.text) << c.type;

    BVMIDIMessageDesc cc(0xB0);
    cc.values[2] = BVMIDIValue(BVMessagePartial::VALUE, "x", 0, 127);
    EXPECT_EQ(cc.GetText(nullptr), "CONTROLCHANGE 1 0 x ");
    // A key shows only in the value field; elsewhere the number does.
    cc.values[1] = BVMIDIValue(BVMessagePartial::PROPERTY, "frame.w", 0, 127);
    cc.values[0] = BVMIDIValue(BVMessagePartial::INDEX, "", 0, 15);
    cc.message.data1 = 7;
    // The index part shows "i". The property part on data1 is not the value field, so its number 7
    // is shown.
    EXPECT_EQ(cc.GetText(nullptr), "CONTROLCHANGE i 7 x ");
    cc.message.data1 = -1;
    cc.values[1].type = BVMessagePartial::CONSTANT;
    // data1 of -1 prints as 4294967295, as an unsigned 32-bit number.
    EXPECT_EQ(cc.GetText(nullptr), "CONTROLCHANGE i 4294967295 x ");
    // An unknown part kind shows nothing.
    cc.values[1].type = static_cast<BVMessagePartial::Type>(9);
    // A part kind of 9 matches none of the kinds, so its field is left out of the text.
    EXPECT_EQ(cc.GetText(nullptr), "CONTROLCHANGE i x ");
}

TEST(BVMIDIMessageDesc, TextWithControlShowsTheBuiltNumbers)
{
    Poco::AutoPtr<BVControl> root = MakeControl(BVControlType::GROUP);
    root->AddChild(MakeControl(BVControlType::FADER));
    root->AddChild(MakeControl(BVControlType::FADER));
    Poco::AutoPtr<BVControl> fader = root->GetChildren()[1];
    SetCurrent(*fader, "x", 0.5f);

    BVMIDIMessageDesc cc(0xB0);
    cc.values[0] = BVMIDIValue(BVMessagePartial::INDEX, "", 0, 1);
    cc.values[1] = BVMIDIValue(BVMessagePartial::VALUE, "x", 0, 100);
    cc.values[2] = BVMIDIValue(BVMessagePartial::VALUE, "x", 0, 127);
    // The fader is root's second child, index 1, which the 0..1 scale keeps at 1 and the text
    // shows as 2. x at 0.5 on 0..100 gives data1 50.
    EXPECT_EQ(cc.GetText(fader), "CONTROLCHANGE 2 50 x ");

    BVMIDIMessageDesc bend(0xE0);
    bend.values[1] = BVMIDIValue(BVMessagePartial::VALUE, "x", 0, 16383);
    // For pitch bend the value field is data1, so data1 shows the key, and data2 shows its number
    // 0.
    EXPECT_EQ(bend.GetText(fader), "PITCHBEND 1 x 0 ");

    // A grid's index is not one number.
    Poco::AutoPtr<BVControl> grid = MakeControl(BVControlType::GRID);
    // With a grid, the index part shows "i" and no number.
    EXPECT_EQ(cc.GetText(grid), "CONTROLCHANGE i 0 x ");
}

}
