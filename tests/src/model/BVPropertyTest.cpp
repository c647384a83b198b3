/*
 * Tests BVProperty, a value of one type (boolean, integer, float, string, colour or rectangle)
 * with float and integer bounds. It covers the defaults of each type, reads converted to another
 * type or to one component, and writes converted from other types with clamping. It also covers
 * equality, ordering, finding a component by name, and BVVisitProperty. Set returns true only when
 * the stored payload changed, so a write that converts to the value already stored reports false
 * just as a refused write does. The Text, Int and Bool helpers fail the test when a read reports
 * failure, and they return the converted result.
 */
#include "BVProperty.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace
{

using Color = z::ColorRGBA;
using Rect = z::Rectangle<float>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::string Text(const BVProperty& p, int component = -1)
{
    // If GetString left out untouched, '<unset>' would show up in the failed comparison.
    std::string out = "<unset>";
    EXPECT_TRUE(p.GetString(out, component));
    return out;
}

int Int(const BVProperty& p, int component = -1)
{
    // 12345 makes an untouched result easy to spot.
    int out = 12345;
    EXPECT_TRUE(p.GetInt(out, component));
    return out;
}

bool Bool(const BVProperty& p, int component = -1)
{
    bool out = false;
    EXPECT_TRUE(p.GetBool(out, component));
    return out;
}

TEST(BVProperty, DefaultsOfEachType)
{
    EXPECT_EQ(Text(BVProperty(BVProperty::BOOLEAN)), "false");
    EXPECT_EQ(Text(BVProperty(BVProperty::INTEGER)), "0");
    EXPECT_EQ(Text(BVProperty(BVProperty::FLOAT)), "0");
    EXPECT_EQ(Text(BVProperty(BVProperty::STRING)), "");
    Color c;
    EXPECT_TRUE(BVProperty(BVProperty::COLOR).GetColor(c));
    // A default colour is opaque black: alpha 1, the other channels 0.
    EXPECT_EQ(c, Color(0, 0, 0, 1));
    // Rectangle text joins x, y, w and h with ';'.
    EXPECT_EQ(Text(BVProperty(BVProperty::RECTANGLE)), "0;0;0;0");

    const BVProperty p(BVProperty::FLOAT);
    // A float's default bounds are 0..1 and later writes are clamped to them, while the integer
    // bounds span the whole int range.
    EXPECT_EQ(p.floatMin, 0.0f);
    EXPECT_EQ(p.floatMax, 1.0f);
    EXPECT_EQ(p.intMin, INT_MIN);
    EXPECT_EQ(p.intMax, INT_MAX);
}

TEST(BVProperty, UnknownTypeCodeAnswersEverythingWithFalse)
{
    // An out-of-range type code makes every read and write fail and leaves the out-parameters as
    // they were. Two such properties still compare equal, and < stays false for a property against
    // itself.
    BVProperty p(static_cast<BVProperty::Type>(9));
    std::string s = "kept";
    int n = 7;
    EXPECT_FALSE(p.GetString(s));
    EXPECT_FALSE(p.GetInt(n));
    EXPECT_EQ(s, "kept");
    EXPECT_EQ(n, 7);
    EXPECT_FALSE(p.Set(1));
    EXPECT_FALSE(p.Set(std::string("x")));
    EXPECT_TRUE(p == BVProperty(static_cast<BVProperty::Type>(9)));
    EXPECT_FALSE(p < p);
}

TEST(BVProperty, FloatText)
{
    const struct
    {
        float in;
        const char* text;
    } cases[] = {
        {1.0f, "1"}, {0.1f, "0.1"}, {100000.0f, "100000"}, {1000000.0f, "1e+6"}, {1234567.0f, "1.234567e+6"},
        {0.000001f, "0.000001"}, {0.0000001f, "1e-7"}, {-0.0f, "0"}, {kInf, "inf"}, {-kInf, "-inf"}, {kNaN, "nan"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text(BVProperty(c.in)), c.text);
    }
}

TEST(BVProperty, RectangleAndColourReads)
{
    const BVProperty rect(Rect(10.7f, -3.9f, 100.0f, 50.5f));
    // Rectangle coordinates read as integers truncated toward zero: 10.7 gives 10 and -3.9 gives
    // -3.
    EXPECT_EQ(Text(rect), "10;-3;100;50");
    EXPECT_EQ(Text(rect, 1), "-3");
    EXPECT_EQ(Int(BVProperty(Rect(0.9f, 0, 0, 0))), 0);
    // The whole rectangle (0,0,0,-1) reads true, yet its h component alone (-1) reads false, and a
    // NaN x also makes the whole read true.
    EXPECT_TRUE(Bool(BVProperty(Rect(0, 0, 0, -1))));
    EXPECT_FALSE(Bool(BVProperty(Rect(0, 0, 0, -1)), 3));
    EXPECT_TRUE(Bool(BVProperty(Rect(kNaN, 0, 0, 0))));

    const BVProperty colour(Color(0.5f, 0.25f, 0.0f, 1.0f));
    // A colour read as an integer, with no component or with component 0, gives red rounded: 0.5
    // gives 1.
    EXPECT_EQ(Int(colour), 1);
    EXPECT_EQ(Int(colour, 0), 1);
    EXPECT_EQ(Text(colour, 1), "0.25");
    // Whole-colour text is eight hex digits, RRGGBBAA, with each channel scaled by 255 and
    // rounded: 0.5 gives 127.5, rounded to 0x80, and 0.25 gives 63.75, rounded to 0x40.
    EXPECT_EQ(Text(colour), "804000FF");
    // Opaque black reads false even though its alpha is 1.
    EXPECT_FALSE(Bool(BVProperty(Color(0, 0, 0, 1))));

    Rect asRect;
    EXPECT_TRUE(colour.GetRectangle(asRect));
    // Read as a rectangle, r, g, b and a become x, y, w and h unchanged, with no truncation.
    EXPECT_EQ(asRect, Rect(0.5f, 0.25f, 0.0f, 1.0f));
}

TEST(BVProperty, ScalarSourcesConvertToColourAndRectangle)
{
    Color c;
    // A float fills r, g and b and leaves alpha at 1; true becomes the rectangle (0,0,1,1); colour
    // text accepts a leading '#'.
    EXPECT_TRUE(BVProperty(0.5f).GetColor(c));
    EXPECT_EQ(c, Color(0.5f, 0.5f, 0.5f, 1.0f));
    Rect r;
    EXPECT_TRUE(BVProperty(true).GetRectangle(r));
    EXPECT_EQ(r, Rect(0, 0, 1, 1));
    EXPECT_TRUE(BVProperty(std::string("#FF0000")).GetColor(c));
    EXPECT_EQ(c, Color(1, 0, 0, 1));
}

TEST(BVProperty, IntegerWrites)
{
    BVProperty p(BVProperty::INTEGER);
    EXPECT_TRUE(p.Set(INT_MIN));
    EXPECT_EQ(Int(p), INT_MIN);

    const struct
    {
        const char* label;
        bool (*write)(BVProperty&);
        int stored;
    } cases[] = {
        {"2.5f", [](BVProperty& q) { return q.Set(2.5f); }, 3},
        {"-2.5f", [](BVProperty& q) { return q.Set(-2.5f); }, -3},
        {"text 2.5", [](BVProperty& q) { return q.Set(std::string("2.5")); }, 3},
        {"text 2,5", [](BVProperty& q) { return q.Set(std::string("2,5")); }, 25},
        {"true", [](BVProperty& q) { return q.Set(true); }, 1},
        {"NaN", [](BVProperty& q) { return q.Set(kNaN); }, 0},
        {"huge float", [](BVProperty& q) { return q.Set(1e20f); }, INT_MAX},
        {"huge text", [](BVProperty& q) { return q.Set(std::string("-1e300")); }, INT_MIN},
        {"colour channel", [](BVProperty& q) { return q.Set(Color(2.5f, 0, 0, 0)); }, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        BVProperty q(BVProperty::INTEGER);
        // Each case starts from -77, so every expected result, even 0, is a change and Set must
        // return true.
        q.Set(-77);
        EXPECT_TRUE(c.write(q));
        EXPECT_EQ(Int(q), c.stored);
    }

    p.Set(5);
    // Words, "nan" and a number beyond the double range all fail, and 5 stays stored.
    EXPECT_FALSE(p.Set(std::string("five")));
    EXPECT_FALSE(p.Set(std::string("nan")));
    EXPECT_FALSE(p.Set(std::string("1e999")));
    EXPECT_EQ(Int(p), 5);

    p.intMin = 0;
    p.intMax = 4;
    // Narrowing intMin and intMax does not clamp the stored 5; only the next Set clamps, so 9
    // becomes 4.
    EXPECT_EQ(Int(p), 5) << "a range change leaves the payload alone";
    EXPECT_TRUE(p.Set(9));
    EXPECT_EQ(Int(p), 4);
    // 100 also clamps to 4, which equals the stored value, so Set reports no change.
    EXPECT_FALSE(p.Set(100)) << "clamped to the stored value: no change";
}

TEST(BVProperty, FloatWritesAreClampedAndCompared)
{
    BVProperty p(BVProperty::FLOAT);
    // 1.5 clamps to the default float maximum of 1.0, and the later 2.0 clamps to the same 1.0, so
    // that write is no change.
    EXPECT_TRUE(p.Set(1.5f));
    float f = 0;
    p.GetFloat(f);
    EXPECT_EQ(f, 1.0f);
    EXPECT_FALSE(p.Set(2.0f));

    BVProperty z(BVProperty::FLOAT);
    // -0 equals the stored 0, so the write is no change.
    EXPECT_FALSE(z.Set(-0.0f));
    EXPECT_FALSE(z.Set(std::string("   "))) << "white space reads as 0";
    // Surrounding spaces and a trailing 'f' are accepted.
    EXPECT_TRUE(z.Set(std::string(" 0.25f ")));
    z.GetFloat(f);
    EXPECT_EQ(f, 0.25f);
    EXPECT_FALSE(z.Set(std::string("")));
    EXPECT_FALSE(z.Set(std::string("1e40"))) << "beyond the float range is no number";
    // A rectangle written with a component hands over that coordinate.
    BVProperty wide(BVProperty::FLOAT);
    // Raising the bound keeps the width 30 from being clamped to the default maximum of 1.
    wide.floatMax = 1000.0f;
    EXPECT_TRUE(wide.Set(Rect(1, 2, 30, 40), 2));
    wide.GetFloat(f);
    EXPECT_EQ(f, 30.0f);
}

// A fresh boolean is false, so Set reports a change exactly when the result is true. Positive
// numbers, "yes", "1,000" and 0.5 give true. Zero, negatives, "OFF" and an unrecognised word leave
// false.
TEST(BVProperty, BooleanWrites)
{
    const struct
    {
        const char* label;
        bool (*write)(BVProperty&);
        bool changed;
        bool stored;
    } cases[] = {
        {"7", [](BVProperty& q) { return q.Set(7); }, true, true},
        {"0", [](BVProperty& q) { return q.Set(0); }, false, false},
        {"-3", [](BVProperty& q) { return q.Set(-3); }, false, false},
        {"yes", [](BVProperty& q) { return q.Set(std::string("yes")); }, true, true},
        {"OFF", [](BVProperty& q) { return q.Set(std::string("OFF")); }, false, false},
        {"1,000", [](BVProperty& q) { return q.Set(std::string("1,000")); }, true, true},
        {"maybe", [](BVProperty& q) { return q.Set(std::string("maybe")); }, false, false},
        {"0.5f", [](BVProperty& q) { return q.Set(0.5f); }, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        BVProperty q(BVProperty::BOOLEAN);
        EXPECT_EQ(c.write(q), c.changed);
        EXPECT_EQ(Bool(q), c.stored);
    }
}

TEST(BVProperty, StringWritesTakeTextForms)
{
    BVProperty p(BVProperty::STRING);
    EXPECT_TRUE(p.Set(5));
    EXPECT_EQ(Text(p), "5");
    // Text equal to the stored "5" is no change.
    EXPECT_FALSE(p.Set(std::string("5")));
    EXPECT_TRUE(p.Set(1000000.0f));
    EXPECT_EQ(Text(p), "1e+6");
    // A whole rectangle is written as its ';' text with truncated coordinates, and with a
    // component only that coordinate is written.
    EXPECT_TRUE(p.Set(Rect(1.9f, 2, 3, 4)));
    EXPECT_EQ(Text(p), "1;2;3;4");
    EXPECT_TRUE(p.Set(Rect(1.9f, 2, 3, 4), 0));
    EXPECT_EQ(Text(p), "1");
    EXPECT_TRUE(p.Set(z::AlignH::RIGHT));
    // An alignment value is written as its number: RIGHT gives "3".
    EXPECT_EQ(Text(p), "3");
}

// Rectangle text needs exactly four integer fields separated by ';'. Spaces and an empty field
// between them are passed over, and ',' grouping is accepted, while decimals, words, three or five
// fields, and empty text are refused. A refused write leaves the default rectangle.
TEST(BVProperty, RectangleWrites)
{
    const struct
    {
        const char* text;
        bool accepted;
    } cases[] = {
        {"1;2;3;4", true}, {"1; 2;;3;4", true}, {"-1;2,000;3;4", true}, {"1;2;3", false},
        {"1;2;3;4;5", false}, {"1.5;2;3;4", false}, {"a;b;c;d", false}, {"", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        BVProperty p(BVProperty::RECTANGLE);
        EXPECT_EQ(p.Set(std::string(c.text)), c.accepted);
        Rect r;
        p.GetRectangle(r);
        if (c.accepted)
            EXPECT_NE(r, Rect());
        else
            EXPECT_EQ(r, Rect());
    }
    BVProperty p(Rect(0, 0, 12.7f, 0));
    // The stored w of 12.7 reads as 12 through the truncating component read, so writing 12 is no
    // change and 12.7 stays.
    EXPECT_FALSE(p.Set(12, 2));
    Rect r;
    p.GetRectangle(r);
    EXPECT_EQ(r.w, 12.7f);
    EXPECT_TRUE(p.Set(10.6f, 2));
    p.GetRectangle(r);
    // A float written into one coordinate is rounded: 10.6 gives 11.
    EXPECT_EQ(r.w, 11.0f);
    // Whole rectangles are stored unclamped.
    EXPECT_TRUE(p.Set(Rect(-1e9f, 0.5f, 3, 4)));
    p.GetRectangle(r);
    EXPECT_EQ(r, Rect(-1e9f, 0.5f, 3, 4));
}

TEST(BVProperty, ColourWrites)
{
    BVProperty p(BVProperty::COLOR);
    Color c;
    // The default colour is (0,0,0,1), so setting alpha to 0.5 is a change; then the red write of
    // 2.0 clamps to 1.0.
    EXPECT_TRUE(p.Set(0.5f, 3));
    EXPECT_TRUE(p.Set(2.0f, 0));
    p.GetColor(c);
    EXPECT_EQ(c, Color(1.0f, 0, 0, 0.5f));
    EXPECT_FALSE(p.Set(5.0f, 0)) << "clamped to the stored 1.0";
    EXPECT_TRUE(p.Set(Color(2, 2, 2, 2)));
    p.GetColor(c);
    // A whole colour is stored without clamping.
    EXPECT_EQ(c, Color(2, 2, 2, 2));
    EXPECT_TRUE(p.Set(std::string("00FF00")));
    p.GetColor(c);
    // Hex text without '#' is accepted too.
    EXPECT_EQ(c, Color(0, 1, 0, 1));
    // An incoming colour reduced to one number is its red channel.
    EXPECT_TRUE(p.Set(Color(0.25f, 0.9f, 0.9f, 0.9f), 2));
    p.GetColor(c);
    EXPECT_EQ(c.b, 0.25f);
}

// 0 equals -0 and a NaN float equals itself, yet a colour holding NaN differs even from its own
// copy. Properties of different types never compare equal, even when they hold the same number.
TEST(BVProperty, Equality)
{
    EXPECT_EQ(BVProperty(0.0f), BVProperty(-0.0f));
    EXPECT_EQ(BVProperty(kNaN), BVProperty(kNaN));
    const BVProperty nanColour(Color(kNaN, 0, 0, 1));
    EXPECT_NE(nanColour, BVProperty(nanColour));
    EXPECT_NE(BVProperty(1), BVProperty(1.0f)) << "types differ";
    EXPECT_EQ(BVProperty(std::string("ab")), BVProperty(std::string("ab")));
    EXPECT_EQ(BVProperty(Rect(1, 2, 3, 4)), BVProperty(Rect(1, 2, 3, 4)));
}

// Numbers order by value, false comes before true, and strings order by bytes, so "10" < "9" and
// "B" < "a". NaN is neither less nor greater than 1, and colours have no order in either
// direction.
TEST(BVProperty, NumbersOrderByValueTextsByBytes)
{
    EXPECT_TRUE(BVProperty(9) < BVProperty(10));
    EXPECT_TRUE(BVProperty(10) > BVProperty(9));
    EXPECT_TRUE(BVProperty(-0.2f) < BVProperty(-0.1f));
    EXPECT_TRUE(BVProperty(false) < BVProperty(true));
    EXPECT_TRUE(BVProperty(0.0f) <= BVProperty(-0.0f));
    EXPECT_TRUE(BVProperty(0.0f) >= BVProperty(-0.0f));
    EXPECT_FALSE(BVProperty(kNaN) < BVProperty(1.0f));
    EXPECT_FALSE(BVProperty(kNaN) > BVProperty(1.0f));
    EXPECT_TRUE(BVProperty(std::string("10")) < BVProperty(std::string("9")));
    EXPECT_TRUE(BVProperty(std::string("B")) < BVProperty(std::string("a")));
    EXPECT_FALSE(BVProperty(Color()) < BVProperty(Color(1, 1, 1, 1)));
    EXPECT_FALSE(BVProperty(Color(1, 1, 1, 1)) > BVProperty(Color()));
}

TEST(BVProperty, ComponentQueries)
{
    const struct
    {
        const char* name;
        int index;
    } names[] = {{"r", 0}, {"x", 0}, {"g", 1}, {"y", 1}, {"b", 2}, {"w", 2}, {"a", 3}, {"h", 3}, {"X", -1}, {"xx", -1}, {"", -1}};
    for (const auto& n : names)
        EXPECT_EQ(BVProperty::GetComponentIndex(n.name), n.index) << n.name;

    const BVProperty colour(BVProperty::COLOR);
    const BVProperty rect(BVProperty::RECTANGLE);
    const BVProperty text(BVProperty::STRING);
    // Colour components are floats and rectangle components are integers, while an index outside
    // 0..3 gives the whole type back.
    EXPECT_EQ(colour.GetComponentType(2), BVProperty::FLOAT);
    EXPECT_EQ(colour.GetComponentType(-1), BVProperty::COLOR);
    EXPECT_EQ(rect.GetComponentType(0), BVProperty::INTEGER);
    EXPECT_EQ(rect.GetComponentType(4), BVProperty::RECTANGLE);
    EXPECT_TRUE(colour.IsNumeric(3));
    EXPECT_FALSE(rect.IsNumeric(-1));
    EXPECT_FALSE(text.IsNumeric(0));
    EXPECT_TRUE(BVProperty(BVProperty::FLOAT).IsNumeric(-1));
    // A whole colour converts as a string, a rectangle component as an integer, and a string stays
    // a string.
    EXPECT_EQ(colour.GetConversionType(-1), BVProperty::STRING);
    EXPECT_EQ(rect.GetConversionType(1), BVProperty::INTEGER);
    EXPECT_EQ(text.GetConversionType(0), BVProperty::STRING);
}

}

// BVVisitProperty converts the property to the asked type and component and passes that value to
// the visitor: 2.6 as an integer gives 3, "abc" as a float gives 0, and 7 as a rectangle carries 7
// in w. Asking for an unknown type gives BVNoPayload, while an unknown property read as a boolean
// gives false.
TEST(BVProperty, VisitReadsTheRecordInTheAskedType)
{
    // What the visitor was handed, as "type:text".
    auto seen = [](const BVProperty& property, BVProperty::Type as, int component) {
        return BVVisitProperty(property, as, component, [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, BVNoPayload>)
                return "none";
            else if constexpr (std::is_same_v<T, bool>)
                return v ? "bool:true" : "bool:false";
            else if constexpr (std::is_same_v<T, int>)
                return "int:" + std::to_string(v);
            else if constexpr (std::is_same_v<T, float>)
                return "float:" + std::to_string(v);
            else if constexpr (std::is_same_v<T, std::string>)
                return "string:" + v;
            else if constexpr (std::is_same_v<T, z::ColorRGBA>)
                return "color:" + v.ToHexString();
            else
                return "rect:" + std::to_string(static_cast<int>(v.w));
        });
    };
    const BVProperty rect(z::Rectangle<float>(1.0f, 2.0f, 30.0f, 40.0f));
    const BVProperty unknown(static_cast<BVProperty::Type>(9));
    const struct
    {
        BVProperty property;
        BVProperty::Type as;
        int component;
        std::string expected;
    } cases[] = {
        {BVProperty(2.6f), BVProperty::INTEGER, -1, "int:3"},
        {BVProperty("abc"), BVProperty::FLOAT, -1, "float:0.000000"},
        {rect, BVProperty::INTEGER, 2, "int:30"},
        {rect, BVProperty::STRING, -1, "string:1;2;30;40"},
        {BVProperty(true), BVProperty::COLOR, -1, "color:FFFFFFFF"},
        {BVProperty(7), BVProperty::RECTANGLE, -1, "rect:7"},
        {BVProperty(7), static_cast<BVProperty::Type>(9), -1, "none"},
        {unknown, BVProperty::BOOLEAN, -1, "bool:false"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(seen(c.property, c.as, c.component), c.expected);
    }
}
