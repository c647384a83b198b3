/*
 * Checks BuildMIDIMessage, which copies a template MIDI message and then fills channel, data1 or
 * data2 from a BVMIDIValue wherever one is set. That value is scaled from a control value, from
 * the control's index among its parent's children, or from a numeric property. The fixture builds
 * a group of three faders and uses the third, at index 2 with x = 0.5, so the scaled numbers are
 * easy to trace. The last test checks that BVMIDIValue::Unscale reverses Scale.
 */
#include "BVControl.h"
#include "BVMIDIMessageDesc.h"
#include "MessageTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

using quorbel::test::MakeControl;
using quorbel::test::SetCurrent;

namespace
{

class BVControlMIDI : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = MakeControl(BVControlType::GROUP);
        for (int i = 0; i < 3; ++i)
            root->AddChild(MakeControl(BVControlType::FADER));
        // The third child, so its index is 2.
        fader = root->GetChildren()[2];
        SetCurrent(*fader, "x", 0.5f);
    }

    Poco::AutoPtr<BVControl> root;
    Poco::AutoPtr<BVControl> fader;
};

TEST_F(BVControlMIDI, ConstantFieldsKeepTheTemplate)
{
    // Type, channel, sysex and timestamp are set only in the template, and they must come through
    // untouched.
    BVMIDIMessageDesc sysex(0xF0);
    sysex.message.sysex = std::string("\xF0\x7D\x01\xF7", 4);
    sysex.message.channel = 3;
    sysex.message.timestamp = Poco::Timestamp(12345);
    const z::MIDIMessage built = fader->BuildMIDIMessage(sysex);
    EXPECT_EQ(built.type, 0xF0);
    EXPECT_EQ(built.channel, 3);
    EXPECT_EQ(built.sysex, sysex.message.sysex);
    EXPECT_EQ(built.timestamp, Poco::Timestamp(12345));
}

TEST_F(BVControlMIDI, ScaledFields)
{
    // field selects channel (0), data1 (1) or data2 (2).
    struct Case
    {
        int field;
        BVMIDIValue value;
        int expected;
    };
    // Each result is min + v × (max − min). x 0.5 in 0..200 gives 100, and in 100..0 gives 50. A
    // missing key or the non-numeric name gives the minimum. Index 2 times 15 gives 30, and
    // gridSteps is expected to read 13, so 0..2 gives 26.
    const Case cases[] = {
        // 63.5 rounds away from zero.
        {2, BVMIDIValue(BVMessagePartial::VALUE, "x", 0, 127), 64},
        {2, BVMIDIValue(BVMessagePartial::VALUE, "x", 0, 200), 100},
        // A larger minimum inverts the direction: 127 - 63.5.
        {2, BVMIDIValue(BVMessagePartial::VALUE, "x", 127, 0), 64},
        {2, BVMIDIValue(BVMessagePartial::VALUE, "x", 100, 0), 50},
        {2, BVMIDIValue(BVMessagePartial::VALUE, "missing", 5, 10), 5},
        {2, BVMIDIValue(BVMessagePartial::VALUE, "x", 7, 7), 7},
        // The third child is at position 2, and the scale applies to it.
        {0, BVMIDIValue(BVMessagePartial::INDEX, "", 0, 15), 30},
        {0, BVMIDIValue(BVMessagePartial::INDEX, "", 0, 1), 2},
        {1, BVMIDIValue(BVMessagePartial::PROPERTY, "frame.w", 0, 1), 50},
        {1, BVMIDIValue(BVMessagePartial::PROPERTY, "parent.frame.h", 0, 1), 200},
        {1, BVMIDIValue(BVMessagePartial::PROPERTY, "gridSteps", 0, 2), 26},
        {1, BVMIDIValue(BVMessagePartial::PROPERTY, "missing", 3, 9), 3},
        {1, BVMIDIValue(BVMessagePartial::PROPERTY, "name", 3, 9), 3},
    };
    for (const Case& c : cases)
    {
        BVMIDIMessageDesc d(0xB0);
        d.message.channel = 9;
        d.message.data1 = 11;
        d.message.data2 = 12;
        // Only the field under test gets a value; the others must keep 9, 11 and 12.
        d.values[c.field] = c.value;
        const z::MIDIMessage built = fader->BuildMIDIMessage(d);
        const int fields[3] = {built.channel, built.data1, built.data2};
        const int kept[3] = {9, 11, 12};
        EXPECT_EQ(fields[c.field], c.expected) << c.field << " " << c.value.key;
        for (int k = 0; k < 3; ++k)
        {
            if (k != c.field)
            {
                EXPECT_EQ(fields[k], kept[k]);
            }
        }
    }
}

TEST_F(BVControlMIDI, NothingIsClampedButNothingOverflows)
{
    // x 1 in 0..200 gives 200, above the 7-bit MIDI range, and it is left as it is.
    SetCurrent(*fader, "x", 1.0f);
    BVMIDIMessageDesc d(0xB0);
    d.values[2] = BVMIDIValue(BVMessagePartial::VALUE, "x", 0, 200);
    EXPECT_EQ(fader->BuildMIDIMessage(d).data2, 200);

    // The root's index is -1.
    d.values[0] = BVMIDIValue(BVMessagePartial::INDEX, "", 0, 15);
    EXPECT_EQ(root->BuildMIDIMessage(d).channel, -15);

    fader->GetProperties().insert_or_assign("huge", BVProperty(FLT_MAX));
    d.values[1] = BVMIDIValue(BVMessagePartial::PROPERTY, "huge", 0, 127);
    // FLT_MAX times 127 would overflow an int, so the result saturates at INT_MAX.
    EXPECT_EQ(fader->BuildMIDIMessage(d).data1, INT_MAX);
    // With the larger minimum the direction inverts, so the huge property drives the result down
    // to INT_MIN.
    d.values[1] = BVMIDIValue(BVMessagePartial::PROPERTY, "huge", 4294967295u, 0);
    EXPECT_EQ(fader->BuildMIDIMessage(d).data1, INT_MIN);
}

TEST(BVMIDIValue, UnscaleInvertsScale)
{
    // 0.5 in 10..20 scales to 15, and Unscale maps 15 back to 0.5.
    const BVMIDIValue value(BVMessagePartial::VALUE, "x", 10, 20);
    EXPECT_EQ(value.Scale(0.5f), 15);
    EXPECT_EQ(value.Unscale(15), 0.5f);
    EXPECT_EQ(value.Unscale(10), 0.0f);
    // 30 lies beyond the maximum and unscales to 2, unclamped.
    EXPECT_EQ(value.Unscale(30), 2.0f);
    // Equal ends have no direction: every number maps to the minimum, never to inf or NaN.
    const BVMIDIValue flat(BVMessagePartial::VALUE, "x", 64, 64);
    EXPECT_EQ(flat.Unscale(64), 64.0f);
    EXPECT_EQ(flat.Unscale(127), 64.0f);
    EXPECT_EQ(flat.Scale(0.9f), 64);
}

}
