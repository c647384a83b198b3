/*
 * Tests CountLeadingChars and the two multiply-and-add string hashes, checking the hashes against
 * a separate step function. The DJB2 hash starts at 5381 and multiplies by 33, and the SDBM hash
 * starts at 0 and multiplies by 65599; each adds one byte per step.
 */
#include "z_TextUtilities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{

TEST(TextUtilities, CountLeadingCharsCountsOnlyTheLeadingRun)
{
    const struct
    {
        const char* text;
        char c;
        std::size_t expected;
    } cases[] = {
        {"    x ", ' ', 4}, {"x    ", ' ', 0}, {"", ' ', 0}, {"   ", ' ', 3}, {"\t\tx", '\t', 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Only the run at the start counts: "x    " gives 0, and an all-space text gives its full
        // length.
        EXPECT_EQ(z::CountLeadingChars(c.text, c.c), c.expected);
    }
}

// Reference arithmetic written out independently of the implementation's loop.
std::uint32_t HashStep(std::uint32_t h, std::uint32_t factor, int byte)
{
    // The product is taken in 64 bits and cut to 32, and a negative byte is converted to uint32,
    // so -61 adds 2^32 - 61 before the wrap.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(h) * factor + static_cast<std::uint32_t>(byte));
}

TEST(TextUtilities, HashesOfKnownTexts)
{
    EXPECT_EQ(z::HashDJB2(""), 5381u);
    EXPECT_EQ(z::HashSDBM(""), 0u);
    // 5381 * 33 + 97 = 177670, where 97 is "a".
    EXPECT_EQ(z::HashDJB2("a"), 177670u);
    EXPECT_EQ(z::HashSDBM("a"), 97u);
    EXPECT_EQ(z::HashSDBM("ab"), 97u * 65599u + 98u);
    // Long enough to wrap 32 bits several times.
    std::uint32_t djb = 5381, sdbm = 0;
    for (const char c : std::string("Quorbel control surface"))
    {
        djb = HashStep(djb, 33, c);
        sdbm = HashStep(sdbm, 65599, c);
    }
    EXPECT_EQ(z::HashDJB2("Quorbel control surface"), djb);
    EXPECT_EQ(z::HashSDBM("Quorbel control surface"), sdbm);
}

TEST(TextUtilities, HighBytesEnterSignExtended)
{
    // "é" is C3 A9: -61 and -87 as signed chars.
    const char* text = "\xC3\xA9";
    EXPECT_EQ(z::HashDJB2(text), HashStep(HashStep(5381, 33, -61), 33, -87));
    // Feeding the unsigned byte values gives a different hash, so the bytes must enter
    // sign-extended.
    EXPECT_NE(z::HashDJB2(text), HashStep(HashStep(5381, 33, 0xC3), 33, 0xA9));
    EXPECT_EQ(z::HashSDBM(text), HashStep(HashStep(0, 65599, -61), 65599, -87));
    EXPECT_NE(z::HashSDBM(text), HashStep(HashStep(0, 65599, 0xC3), 65599, 0xA9));
}

}
