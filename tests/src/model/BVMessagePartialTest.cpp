/*
 * Tests the building blocks that message descriptions share. `BVMessagePartial` is checked for
 * equality that compares floats as floats, for its label and colour per kind, and for its kind
 * names. `BVScale` and `BVUnscale` map between 0..1 and a range; the tests cover equal ends,
 * infinities, NaN and spans too wide for single precision. `BVConnectionBits` is checked for text
 * in which connection one is the last character.
 */
#include "BVConnectionBits.h"
#include "BVMessagePartial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

TEST(BVMessagePartial, EqualityComparesEveryFieldAndFloatsAsFloats)
{
    const BVMessagePartial base(BVMessagePartial::VALUE, "x", BVProperty::FLOAT, 0.0f, 127.0f);
    EXPECT_EQ(base, BVMessagePartial(BVMessagePartial::VALUE, "x", BVProperty::FLOAT, 0.0f, 127.0f));
    // -0 and 0 compare equal as floats, so the partials do too.
    EXPECT_EQ(base, BVMessagePartial(BVMessagePartial::VALUE, "x", BVProperty::FLOAT, -0.0f, 127.0f));
    EXPECT_NE(base, BVMessagePartial(BVMessagePartial::PROPERTY, "x", BVProperty::FLOAT, 0.0f, 127.0f));
    EXPECT_NE(base, BVMessagePartial(BVMessagePartial::VALUE, "y", BVProperty::FLOAT, 0.0f, 127.0f));
    EXPECT_NE(base, BVMessagePartial(BVMessagePartial::VALUE, "x", BVProperty::INTEGER, 0.0f, 127.0f));
    EXPECT_NE(base, BVMessagePartial(BVMessagePartial::VALUE, "x", BVProperty::FLOAT, 1.0f, 127.0f));
    EXPECT_NE(base, BVMessagePartial(BVMessagePartial::VALUE, "x", BVProperty::FLOAT, 0.0f, 126.0f));
    const BVMessagePartial nan(BVMessagePartial::VALUE, "x", BVProperty::FLOAT, std::nanf(""), 1.0f);
    // A NaN scale end makes a partial unequal even to itself.
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
}

TEST(BVMessagePartial, LabelAndBubbleColour)
{
    // An index partial's label is always "i"; other kinds show their key.
    EXPECT_EQ(BVMessagePartial(BVMessagePartial::INDEX, "ignored", BVProperty::INTEGER).GetLabel(), "i");
    EXPECT_EQ(BVMessagePartial(BVMessagePartial::PROPERTY, "parent.frame.x", BVProperty::INTEGER).GetLabel(),
              "parent.frame.x");
    EXPECT_EQ(BVMessagePartial(BVMessagePartial::CONSTANT, "/a", BVProperty::STRING).GetLabel(), "/a");

    // Palette colours at double brightness, alpha kept.
    const z::ColorRGBA value = BVMessagePartial(BVMessagePartial::VALUE, "x", BVProperty::FLOAT).GetColor();
    EXPECT_FLOAT_EQ(value.r, 2.0f * 0x37 / 255.0f);
    EXPECT_FLOAT_EQ(value.g, 2.0f * 0x48 / 255.0f);
    EXPECT_FLOAT_EQ(value.b, 2.0f * 0x5A / 255.0f);
    EXPECT_FLOAT_EQ(value.a, 1.0f);
    const z::ColorRGBA property = BVMessagePartial(BVMessagePartial::PROPERTY, "x", BVProperty::FLOAT).GetColor();
    EXPECT_FLOAT_EQ(property.r, 2.0f * 0x5A / 255.0f);
    EXPECT_FLOAT_EQ(property.b, 2.0f * 0x37 / 255.0f);
    const z::ColorRGBA index = BVMessagePartial(BVMessagePartial::INDEX, "", BVProperty::FLOAT).GetColor();
    EXPECT_FLOAT_EQ(index.r, 2.0f * 0x4c / 255.0f);
    EXPECT_FLOAT_EQ(index.b, 2.0f * 0x39 / 255.0f);
    // The constant kind's colour is checked as a whole value rather than as palette bytes.
    EXPECT_EQ(BVMessagePartial(BVMessagePartial::CONSTANT, "", BVProperty::FLOAT).GetColor(),
              z::ColorRGBA(75.0f, 75.0f, 75.0f, 1.0f));
}

TEST(BVMessagePartial, TypeTexts)
{
    for (BVMessagePartial::Type type :
         {BVMessagePartial::CONSTANT, BVMessagePartial::VALUE, BVMessagePartial::INDEX, BVMessagePartial::PROPERTY})
    {
        BVMessagePartial::Type back = BVMessagePartial::CONSTANT;
        ASSERT_TRUE(BVMessagePartial::TypeFromString(BVMessagePartial::TypeToString(type), back));
        EXPECT_EQ(back, type);
    }
    EXPECT_EQ(BVMessagePartial::TypeToString(BVMessagePartial::PROPERTY), "PROPERTY");
    BVMessagePartial::Type untouched = BVMessagePartial::VALUE;
    // Kind names are matched case-sensitively, unlike the enum texts; a failed parse returns false
    // and leaves the output untouched.
    EXPECT_FALSE(BVMessagePartial::TypeFromString("value", untouched));
    EXPECT_EQ(untouched, BVMessagePartial::VALUE);
}

TEST(BVScale, LinearUnclampedAndEqualEndsGiveTheMinimum)
{
    EXPECT_EQ(BVScale(0.0f, 3.0f, 7.0f), 3.0f);
    EXPECT_EQ(BVScale(1.0f, 3.0f, 7.0f), 7.0f);
    // The map is linear and not clamped: 0.5 on 0..127 gives 0 + 0.5 × 127 = 63.5.
    EXPECT_EQ(BVScale(0.5f, 0.0f, 127.0f), 63.5f);
    // 0-based index to 1-based number; extrapolation below 0.
    EXPECT_EQ(BVScale(2.0f, 1.0f, 2.0f), 3.0f);
    EXPECT_EQ(BVScale(-1.0f, 1.0f, 2.0f), 0.0f);
    // Reversed ends still map linearly: 1 + 0.25 × (0 − 1) = 0.75.
    EXPECT_EQ(BVScale(0.25f, 1.0f, 0.0f), 0.75f);
    const float inf = std::numeric_limits<float>::infinity();
    for (float x : {0.0f, 1.0f, inf, -inf, std::nanf("")})
        EXPECT_EQ(BVScale(x, 5.0f, 5.0f), 5.0f) << x;
}

TEST(BVScale, BothDirectionsStayFinite)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::nanf("");
    const float big = std::numeric_limits<float>::max();
    struct Case
    {
        float input, scaleMin, scaleMax, scaled, unscaled;
    };
    // Each case lists the expected scale and unscale results, for example unscaling 0.25 on 0..0.5
    // gives 0.25 / 0.5 = 0.5.
    const Case cases[] = {
        {0.25f, 0.0f, 0.5f, 0.125f, 0.5f},
        {2.0f, 3.0f, 3.0f, 3.0f, 3.0f},
        {nan, 3.0f, 3.0f, 3.0f, 3.0f},
        {nan, 0.0f, 1.0f, 0.0f, 0.0f},
        // The span of these ends overflows single precision.
        {0.5f, -big, big, 0.0f, 0.5f},
        {1.0f, -big, big, big, 0.5f},
        {inf, 0.0f, 1.0f, big, big},
        {-inf, 0.0f, 1.0f, -big, -big},
        // A span too small for the quotient saturates.
        {big, 0.0f, 1e-30f, 3.4028235e8f, big},
    };
    for (const Case& c : cases)
    {
        const float scaled = BVScale(c.input, c.scaleMin, c.scaleMax);
        const float unscaled = BVUnscale(c.input, c.scaleMin, c.scaleMax);
        EXPECT_FLOAT_EQ(scaled, c.scaled) << c.input << " " << c.scaleMin << ".." << c.scaleMax;
        EXPECT_FLOAT_EQ(unscaled, c.unscaled) << c.input << " " << c.scaleMin << ".." << c.scaleMax;
    }
    // An infinite minimum cannot stand in for the result, so 0 is returned.
    EXPECT_EQ(BVScale(0.5f, -inf, inf), 0.0f) << "no finite minimum to fall back on";
    // Equal infinite ends unscale to the largest finite float, not to infinity.
    EXPECT_EQ(BVUnscale(0.5f, inf, inf), big);
}

TEST(BVConnectionBits, TextPutsConnectionOneLast)
{
    BVConnectionBits<5> bits;
    // Flags start off; `Set(0)` lights the rightmost character, and `Set(4)` the leftmost of five.
    EXPECT_EQ(bits.ToString(), "00000");
    bits.Set(0, true);
    EXPECT_EQ(bits.ToString(), "00001");
    bits.Set(4, true);
    EXPECT_EQ(bits.ToString(), "10001");
    EXPECT_TRUE(bits.Get(4));
    // Index 5 is past the last of five flags and reads as off.
    EXPECT_FALSE(bits.Get(5));

    EXPECT_EQ(BVConnectionBits<5>::FromString("01001").ToString(), "01001");
    // A short text sets only the lowest flags; a long one keeps its last N characters.
    EXPECT_EQ(BVConnectionBits<5>::FromString("10").ToString(), "00010");
    EXPECT_EQ(BVConnectionBits<4>::FromString("011110").ToString(), "1110");
    // Anything but '1' is off.
    EXPECT_EQ(BVConnectionBits<5>::FromString("1x1?1").ToString(), "10101");

    EXPECT_EQ(BVConnectionBits<5>::GetDefault().ToString(), "11111");
    EXPECT_EQ(BVConnectionBits<4>::GetDefault().ToString(), "1111");
    // Two sets overlap when they share at least one flag that is on.
    EXPECT_TRUE(BVConnectionBits<5>::FromString("00110").Overlaps(BVConnectionBits<5>::FromString("00100")));
    EXPECT_FALSE(BVConnectionBits<5>::FromString("00110").Overlaps(BVConnectionBits<5>::FromString("11001")));
}

}
