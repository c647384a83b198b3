/*
 * Tests BVValue, which keeps three BVProperty fields of one type: CURRENT, LAST and DEFAULT. Each
 * write to CURRENT first copies CURRENT into LAST, and GetDirection compares the two. locked and
 * lockedDefaultCurrent refuse or couple writes. Ranges apply from the next write on, and
 * defaultPull moves CURRENT toward DEFAULT by one step per ApplyDefaultPull call.
 */
#include "BVValue.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(BVValue, NewFloatValue)
{
    const BVValue v(BVProperty::FLOAT);
    for (int field : {BVValue::CURRENT, BVValue::LAST, BVValue::DEFAULT})
    {
        EXPECT_EQ(v.GetFloat(field), 0.0f);
        EXPECT_EQ(v.GetField(field).floatMin, 0.0f);
        EXPECT_EQ(v.GetField(field).floatMax, 1.0f);
    }
    EXPECT_FALSE(v.locked);
    EXPECT_FALSE(v.lockedDefaultCurrent);
    EXPECT_EQ(v.defaultPull, 0);
    // Any index other than 1 and 2 reads CURRENT.
    EXPECT_EQ(&v.GetField(7), &v.current);
    EXPECT_EQ(&v.GetField(-1), &v.current);
}

TEST(BVValue, WriteCopiesCurrentIntoLast)
{
    BVValue v(BVProperty::FLOAT);
    EXPECT_TRUE(v.Set(0.5f));
    EXPECT_EQ(v.GetFloat(BVValue::LAST), 0.0f);
    EXPECT_EQ(v.GetFloat(), 0.5f);
    // 1 means CURRENT rose above LAST; equal values give 0 and a fall gives 2.
    EXPECT_EQ(v.GetDirection(), 1);
    // Writing the same value reports no change, but LAST still takes the old CURRENT.
    EXPECT_FALSE(v.Set(0.5f));
    EXPECT_EQ(v.GetFloat(BVValue::LAST), 0.5f);
    EXPECT_EQ(v.GetDirection(), 0);
    // A failed conversion still moved CURRENT into LAST.
    v.Set(0.25f);
    EXPECT_FALSE(v.Set(std::string("abc")));
    EXPECT_EQ(v.GetFloat(BVValue::LAST), 0.25f);
}

TEST(BVValue, Locks)
{
    BVValue v(BVProperty::FLOAT);
    v.Set(0.2f);
    v.locked = true;
    EXPECT_FALSE(v.Set(0.9f));
    EXPECT_EQ(v.GetFloat(BVValue::LAST), 0.0f) << "a refused write leaves LAST alone";
    // locked refuses only CURRENT writes, so DEFAULT and LAST still accept them.
    EXPECT_TRUE(v.Set(0.4f, BVValue::DEFAULT));
    EXPECT_TRUE(v.Set(0.6f, BVValue::LAST));
    v.lockedDefaultCurrent = true;
    // With lockedDefaultCurrent also set, DEFAULT and LAST writes are refused too, including a
    // whole-value write to DEFAULT.
    EXPECT_FALSE(v.Set(0.7f, BVValue::DEFAULT));
    EXPECT_FALSE(v.Set(0.7f, BVValue::LAST));
    EXPECT_FALSE(v.Set(BVValue(BVProperty::FLOAT), BVValue::DEFAULT));

    BVValue coupled(BVProperty::FLOAT);
    coupled.lockedDefaultCurrent = true;
    EXPECT_TRUE(coupled.Set(0.3f));
    // Coupled, a CURRENT write also sets DEFAULT.
    EXPECT_EQ(coupled.GetFloat(BVValue::DEFAULT), 0.3f);
    EXPECT_TRUE(coupled.Set(0.7f, BVValue::DEFAULT));
    EXPECT_EQ(coupled.GetFloat(), 0.7f);
    // The write through DEFAULT moved CURRENT without copying 0.3 into LAST, which keeps the 0
    // from the first write.
    EXPECT_EQ(coupled.GetFloat(BVValue::LAST), 0.0f);
}

TEST(BVValue, RangesApplyToLaterWrites)
{
    BVValue v(BVProperty::INTEGER);
    v.Set(7);
    v.SetIntRange(0, 4);
    // SetIntRange does not clamp the stored 7; the next write clamps 9 to 4.
    EXPECT_EQ(v.GetInt(), 7);
    EXPECT_TRUE(v.Set(9));
    EXPECT_EQ(v.GetInt(), 4);
    EXPECT_EQ(v.GetField(BVValue::LAST).intMax, 4) << "LAST takes CURRENT's ranges";
    int lo = 0, hi = 0;
    v.GetIntRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 4);

    BVValue f(BVProperty::FLOAT);
    // SetUnbounded lifts the 0..1 float clamp, so -5e30 is stored as is.
    f.SetUnbounded();
    EXPECT_TRUE(f.Set(-5e30f));
    EXPECT_EQ(f.GetFloat(), -5e30f);
}

TEST(BVValue, DirectionOfIntegersIsNumeric)
{
    BVValue v(BVProperty::INTEGER);
    v.Set(9);
    v.Set(10);
    EXPECT_EQ(v.GetDirection(), 1) << "9 to 10 rises";
    v.Set(2);
    EXPECT_EQ(v.GetDirection(), 2);

    BVValue radio(BVProperty::INTEGER);
    // Each value from 1 to 12 rises over the one before, so integers compare as numbers; as text,
    // "10" would come before "9".
    for (int i = 1; i <= 12; ++i)
    {
        radio.Set(i);
        EXPECT_EQ(radio.GetDirection(), 1) << i;
    }

    BVValue f(BVProperty::FLOAT);
    f.SetUnbounded();
    f.Set(-0.2f);
    f.Set(-0.1f);
    EXPECT_EQ(f.GetDirection(), 1);
}

TEST(BVValue, DefaultPullSteps)
{
    BVValue v(BVProperty::FLOAT);
    v.Set(1.0f);
    v.defaultPull = 50;
    std::vector<float> steps;
    // With DEFAULT 0, range 0..1 and a pull of 50, each call lowers CURRENT by 0.125. The calls
    // return false once CURRENT reaches DEFAULT, and since each step is a write, LAST ends on the
    // value before the final step.
    while (v.ApplyDefaultPull())
        steps.push_back(v.GetFloat());
    const std::vector<float> expected = {0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0.0f};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(v.GetFloat(BVValue::LAST), 0.125f);

    BVValue full(BVProperty::FLOAT);
    full.SetFloatRange(-5.0f, 5.0f);
    full.Set(1.01f);
    full.defaultPull = 100;
    // With a pull of 100, one call brings 1.01 all the way to DEFAULT 0, even on the wider range.
    EXPECT_TRUE(full.ApplyDefaultPull());
    EXPECT_EQ(full.GetFloat(), 0.0f);

    BVValue coupled(BVProperty::FLOAT);
    coupled.lockedDefaultCurrent = true;
    coupled.Set(0.5f, BVValue::DEFAULT);
    coupled.defaultPull = 100;
    EXPECT_FALSE(coupled.ApplyDefaultPull()) << "CURRENT follows DEFAULT already";
}

TEST(BVValue, DefaultPullLeavesOtherValuesAlone)
{
    // Integer, boolean and string values are not pulled; a float with no pull, or a locked float,
    // does not move either.
    for (BVProperty::Type type : {BVProperty::INTEGER, BVProperty::BOOLEAN, BVProperty::STRING})
    {
        BVValue v(type);
        v.Set(1);
        v.defaultPull = 100;
        EXPECT_FALSE(v.ApplyDefaultPull()) << type;
    }
    BVValue none(BVProperty::FLOAT);
    none.Set(1.0f);
    EXPECT_FALSE(none.ApplyDefaultPull());
    none.defaultPull = 50;
    none.locked = true;
    EXPECT_FALSE(none.ApplyDefaultPull());
    EXPECT_EQ(none.GetFloat(), 1.0f);
}

TEST(BVValue, ResetAndRestoreDefault)
{
    auto make = []
    {
        BVValue v(BVProperty::FLOAT);
        v.Set(0.2f);
        v.Set(0.4f);
        return v;
    };
    BVValue a = make();
    // Reset puts all three fields back to 0.
    a.Reset();
    for (int field : {BVValue::CURRENT, BVValue::LAST, BVValue::DEFAULT})
        EXPECT_EQ(a.GetFloat(field), 0.0f);

    BVValue b = make();
    b.locked = true;
    // RestoreDefault writes DEFAULT into CURRENT even when locked, and copies the old 0.4 into
    // LAST, so the direction is a fall (2).
    b.RestoreDefault();
    EXPECT_EQ(b.GetFloat(BVValue::LAST), 0.4f);
    EXPECT_EQ(b.GetFloat(), 0.0f);
    EXPECT_EQ(b.GetDirection(), 2);
}

TEST(BVValue, SetFromAnotherValue)
{
    BVValue source(BVProperty::FLOAT);
    source.Set(0.75f);
    BVValue text(BVProperty::STRING);
    // Setting from another BVValue converts that value's CURRENT: 0.75 becomes the text "0.75",
    // true, and the integer 1 after rounding.
    EXPECT_TRUE(text.Set(source));
    EXPECT_EQ(text.GetText(), "0.75");
    BVValue flag(BVProperty::BOOLEAN);
    EXPECT_TRUE(flag.Set(source));
    EXPECT_TRUE(flag.GetBool());
    BVValue number(BVProperty::INTEGER);
    EXPECT_TRUE(number.Set(source));
    EXPECT_EQ(number.GetInt(), 1);
    // An unreadable source field reads as 0.
    BVValue words(BVProperty::STRING);
    words.Set("abc");
    BVValue f(BVProperty::FLOAT);
    f.Set(0.5f);
    EXPECT_TRUE(f.Set(words));
    EXPECT_EQ(f.GetFloat(), 0.0f);

    for (BVProperty::Type type : {BVProperty::COLOR, BVProperty::RECTANGLE})
    {
        BVValue target(type);
        EXPECT_FALSE(target.Set(source)) << type;
    }
}

}
