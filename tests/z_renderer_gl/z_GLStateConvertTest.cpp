/*
 * Tests the pure state conversions: rectangles flipped to window coordinates measured from the
 * target's bottom and then scaled; update rectangles cut to a texture, with the skipped columns
 * and rows counted; and table lookups with a fallback.
 */
#include "z_GLStateConvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using z::glstate::ClipToTexture;
using z::glstate::ToWindowRect;
using z::glstate::WindowRect;

TEST(GLStateConvert, RectanglesFlipToWindowCoordinates)
{
    struct Case
    {
        const char* what;
        int x, y, width, height, targetHeight;
        float scale;
        WindowRect expected;
    };
    // The flipped y is (targetHeight - y - height) times scale, truncated. That gives 600 - 20 -
    // 50 = 530 for the inset, and (10 - 1 - 1) × 1.5 = 12 for the scaled case, whose 1 × 1.5 sizes
    // truncate to 1.
    const Case cases[] = {
        {"whole 800x600 target", 0, 0, 800, 600, 600, 1.0f, {0, 0, 800, 600}},
        {"inset on 800x600 target", 10, 20, 100, 50, 600, 1.0f, {10, 530, 100, 50}},
        {"whole 1024x768 display", 0, 0, 1024, 768, 768, 1.0f, {0, 0, 1024, 768}},
        {"scale 1.5, height 10", 1, 1, 1, 1, 10, 1.5f, {1, 12, 1, 1}},
        // A target without attachments has height 0.
        {"target of height 0", 3, 4, 5, 6, 0, 1.0f, {3, -10, 5, 6}},
        // Negative products truncate toward zero, not down.
        {"negative y scaled", 0, 5, 2, 6, 10, 1.5f, {0, -1, 3, 9}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ToWindowRect(c.x, c.y, c.width, c.height, c.targetHeight, c.scale), c.expected);
    }
}

TEST(GLStateConvert, UpdateRectanglesAreCutToTheTexture)
{
    struct Case
    {
        const char* what;
        int x, y, width, height;
        int cx, cy, cw, ch, skipX, skipY;
    };
    // A 16 x 8 texture.
    const Case cases[] = {
        {"inside", 2, 3, 4, 2, 2, 3, 4, 2, 0, 0},
        {"over the right and bottom edges", 14, 6, 4, 4, 14, 6, 2, 2, 0, 0},
        {"over the left and top edges", -3, -2, 5, 4, 0, 0, 2, 2, 3, 2},
        {"larger than the texture", -1, -1, 100, 100, 0, 0, 16, 8, 1, 1},
        {"huge sizes do not wrap", 1, 1, std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 1, 1, 15, 7,
         0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cut to the 16 × 8 texture. skipX and skipY count the source columns and rows dropped at
        // the left and top: for example, x = -3 with width 5 starts at 0 with width 2 after
        // skipping 3.
        const auto r = ClipToTexture(c.x, c.y, c.width, c.height, 16, 8);
        ASSERT_FALSE(r.IsEmpty());
        EXPECT_EQ(r.x, c.cx);
        EXPECT_EQ(r.y, c.cy);
        EXPECT_EQ(r.width, c.cw);
        EXPECT_EQ(r.height, c.ch);
        EXPECT_EQ(r.skipX, c.skipX);
        EXPECT_EQ(r.skipY, c.skipY);
    }
    // x = 16 is just past the last column, so nothing remains.
    EXPECT_TRUE(ClipToTexture(16, 0, 4, 4, 16, 8).IsEmpty()) << "right of the texture";
    EXPECT_TRUE(ClipToTexture(-4, 0, 4, 4, 16, 8).IsEmpty()) << "left of the texture";
    EXPECT_TRUE(ClipToTexture(0, 0, 0, 4, 16, 8).IsEmpty()) << "no width";
    EXPECT_TRUE(ClipToTexture(0, 0, 4, -1, 16, 8).IsEmpty()) << "negative height";
    EXPECT_TRUE(ClipToTexture(0, 0, 4, 4, 0, 0).IsEmpty()) << "empty texture";
}

TEST(GLStateConvert, CodesOutsideATableGiveTheFallback)
{
    // Indices 0 to 2 read the table. Indices 3 and -1 fall outside it and give the fallback 99.
    constexpr unsigned table[] = {10, 11, 12};
    EXPECT_EQ(z::glstate::Lookup(table, 0, 99u), 10u);
    EXPECT_EQ(z::glstate::Lookup(table, 2, 99u), 12u);
    EXPECT_EQ(z::glstate::Lookup(table, 3, 99u), 99u);
    EXPECT_EQ(z::glstate::Lookup(table, -1, 99u), 99u);
}

}
