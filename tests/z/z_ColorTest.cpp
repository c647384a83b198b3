/*
 * Checks z::ColorRGBA's hex text conversion both ways, and that it travels inside a
 * Poco::Dynamic::Var as itself. FromHexString accepts one optional leading '#' followed by two,
 * four, six or eight hex digits, and anything else yields transparent black. ToHexString clamps
 * each channel to [0, 1] and rounds it to two digits.
 */
#include "z_Color.h"

#include <Poco/Dynamic/Var.h>
#include <Poco/Exception.h>

#include <gtest/gtest.h>

#include <limits>

namespace
{

void ExpectColor(const z::ColorRGBA& c, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

TEST(ColorRGBA, FromHexString)
{
    const struct
    {
        const char* text;
        float r, g, b, a;
    } cases[] = {
        {"#FF0000", 1, 0, 0, 1},
        {"FF0000", 1, 0, 0, 1},
        {"ff8000cc", 1, 128 / 255.0f, 0, 204 / 255.0f},
        {"80", 128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1},
        {"#8040", 128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 64 / 255.0f},
        // Poco's hex reader skips a leading blank or "+" inside a pair.
        {" F+F", 15 / 255.0f, 15 / 255.0f, 15 / 255.0f, 15 / 255.0f},
        // Unreadable: transparent black.
        {"#FFF", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
        {"#", 0, 0, 0, 0},
        {"GG0000", 0, 0, 0, 0},
        {"FF00000", 0, 0, 0, 0},
        {"##FF0000", 0, 0, 0, 0},
        {"FF00-1", 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        ExpectColor(z::ColorRGBA::FromHexString(c.text), c.r, c.g, c.b, c.a);
    }
}

TEST(ColorRGBA, ToHexStringRoundsAndClamps)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        z::ColorRGBA color;
        const char* text;
    } cases[] = {
        {{1, 0.5f, 0, 1}, "FF8000FF"},
        {{0, 0, 0, 0}, "00000000"},
        {{10 / 255.0f, 171 / 255.0f, 205 / 255.0f, 239 / 255.0f}, "0AABCDEF"},
        // Out of range channels are clamped so the text stays eight digits.
        {{75, -0.2f, 1.0001f, -75}, "FF00FF00"},
        {{inf, -inf, nan, 1}, "FF0000FF"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.color.ToHexString(), c.text);
    }
    // Reading the text back gives 128/255, and writing that again reproduces the same text.
    const z::ColorRGBA back = z::ColorRGBA::FromHexString("FF8000FF");
    EXPECT_FLOAT_EQ(back.g, 128 / 255.0f);
    EXPECT_EQ(back.ToHexString(), "FF8000FF");
}

TEST(ColorRGBA, TravelsInVarWithoutConversions)
{
    const Poco::Dynamic::Var var = z::ColorRGBA(1, 0, 0, 1);
    EXPECT_EQ(var.type(), typeid(z::ColorRGBA));
    EXPECT_EQ(var.extract<z::ColorRGBA>(), z::ColorRGBA(1, 0, 0, 1));
    // The value can only be extracted as ColorRGBA; conversions to text or to numbers throw.
    EXPECT_THROW(var.convert<std::string>(), Poco::BadCastException);
    EXPECT_THROW(var.convert<float>(), Poco::BadCastException);
}

}
