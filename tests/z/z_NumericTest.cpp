/*
 * Tests numeric conversions from double. SaturatingCast truncates toward zero. Values beyond the
 * target type's range, and infinities, clamp to its minimum or maximum, and NaN of either sign
 * gives 0. NarrowToFloat keeps values that fit, turns overflow into an infinity of the same sign,
 * and keeps NaN as NaN.
 */
#include "z_Numeric.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Numeric, SaturatingCastToInt32)
{
    constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    const struct
    {
        double in;
        std::int32_t out;
    } cases[] = {
        {0.0, 0}, {-0.0, 0}, {1.9, 1}, {-1.9, -1}, {2147483646.5, 2147483646}, {2147483647.0, hi},
        {2147483648.0, hi}, {1e300, hi}, {kInf, hi}, {-2147483648.0, lo}, {-2147483649.5, lo},
        {-kInf, lo}, {kNaN, 0}, {-kNaN, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(z::SaturatingCast<std::int32_t>(c.in), c.out);
    }
}

TEST(Numeric, SaturatingCastToOtherWidths)
{
    EXPECT_EQ(z::SaturatingCast<std::uint8_t>(255.9), 255);
    EXPECT_EQ(z::SaturatingCast<std::uint8_t>(256.0), 255);
    // -0.5 truncates to 0, which is in range for uint8.
    EXPECT_EQ(z::SaturatingCast<std::uint8_t>(-0.5), 0);
    EXPECT_EQ(z::SaturatingCast<std::uint32_t>(-1.0), 0u);
    EXPECT_EQ(z::SaturatingCast<std::uint32_t>(4294967295.0), 4294967295u);
    // 2^63 is the first double beyond int64; the one just below must still convert exactly.
    EXPECT_EQ(z::SaturatingCast<std::int64_t>(9223372036854775808.0), std::numeric_limits<std::int64_t>::max());
    // 9223372036854774784 is 2^63 − 1024, the largest double below 2^63.
    EXPECT_EQ(z::SaturatingCast<std::int64_t>(9223372036854774784.0), 9223372036854774784LL);
    EXPECT_EQ(z::SaturatingCast<std::uint64_t>(1e30), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(z::SaturatingCast<std::int64_t>(kNaN), 0);
}

TEST(Numeric, NarrowToFloat)
{
    EXPECT_EQ(z::NarrowToFloat(0.25), 0.25f);
    EXPECT_EQ(z::NarrowToFloat(1e300), std::numeric_limits<float>::infinity());
    EXPECT_EQ(z::NarrowToFloat(-1e300), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(z::NarrowToFloat(std::numeric_limits<float>::max()), std::numeric_limits<float>::max());
    // NaN compares unequal to itself, which shows the result is still NaN.
    EXPECT_TRUE(z::NarrowToFloat(kNaN) != z::NarrowToFloat(kNaN));
}

}
