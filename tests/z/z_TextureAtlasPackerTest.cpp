/*
 * Checks a skyline packer that keeps a one-pixel border free on every side of its area, so
 * placements start at (1,1), a rectangle can be at most width - 2 wide and may not reach the last
 * row. Allocate hands out consecutive indices or -1 when nothing fits. GetSkyline reports the top
 * edge as {x, y, width} nodes in x order. GetUsed sums the allocated areas, and Clear resets both
 * the skyline and the index count.
 */
#include "z_TextureAtlasPacker.h"

#include <gtest/gtest.h>

using Region = z::TextureAtlasPacker::Region;
using Node = z::TextureAtlasPacker::Node;

TEST(TextureAtlasPacker, PacksAlongTheSkylineInsideTheBorder)
{
    z::TextureAtlasPacker packer(8, 8);
    EXPECT_EQ(0, packer.Allocate(3, 2));
    EXPECT_EQ(1, packer.Allocate(3, 2));
    EXPECT_EQ((Region{1, 1, 3, 2}), packer.GetRegion(0));
    EXPECT_EQ((Region{4, 1, 3, 2}), packer.GetRegion(1));
    // Both 3x2 rectangles sit at y = 1 and raise their spans to 1 + 2 = 3, leaving one node from x
    // = 1 that is 6 wide; used is 2 * 3 * 2 = 12.
    EXPECT_EQ((std::vector<Node>{{1, 3, 6}}), packer.GetSkyline());
    EXPECT_EQ(12, packer.GetUsed());
    EXPECT_EQ(2, packer.Allocate(3, 2));
    EXPECT_EQ((Region{1, 3, 3, 2}), packer.GetRegion(2));
    // The lowest level is y = 3, so the third rectangle goes there at the left, which splits the
    // node into a raised 3-wide part at y = 5 and the remaining 3 wide at y = 3.
    EXPECT_EQ((std::vector<Node>{{1, 5, 3}, {4, 3, 3}}), packer.GetSkyline());
}

TEST(TextureAtlasPacker, EdgesOfTheAreaStayFree)
{
    z::TextureAtlasPacker packer(8, 8);
    EXPECT_EQ(-1, packer.Allocate(7, 1)); // one wider than width - 2
    EXPECT_EQ(-1, packer.Allocate(1, 7)); // would reach the last row
    EXPECT_EQ(0, packer.GetRegionCount());
    // 8 - 2 = 6 in both directions, so a 6x6 rectangle exactly fills the free inside.
    EXPECT_EQ(0, packer.Allocate(6, 6));
    EXPECT_EQ((Region{1, 1, 6, 6}), packer.GetRegion(0));
    EXPECT_EQ(-1, packer.Allocate(1, 1)); // full
    EXPECT_EQ(36, packer.GetUsed());
}

TEST(TextureAtlasPacker, TiesGoToTheNarrowerNodeThenTheFirst)
{
    z::TextureAtlasPacker narrower(16, 16);
    narrower.Allocate(5, 3);
    narrower.Allocate(4, 5);
    narrower.Allocate(4, 3);
    ASSERT_EQ((std::vector<Node>{{1, 4, 5}, {6, 6, 4}, {10, 4, 4}, {14, 1, 1}}), narrower.GetSkyline());
    // (1,4) and (10,4) both give y + h = 6; the 4-wide node wins over the earlier 5-wide one.
    EXPECT_EQ(3, narrower.Allocate(2, 2));
    EXPECT_EQ((Region{10, 4, 2, 2}), narrower.GetRegion(3));

    z::TextureAtlasPacker equal(16, 16);
    equal.Allocate(4, 3);
    equal.Allocate(3, 5);
    equal.Allocate(4, 3);
    ASSERT_EQ((std::vector<Node>{{1, 4, 4}, {5, 6, 3}, {8, 4, 4}, {12, 1, 3}}), equal.GetSkyline());
    // Same level and width at (1,4) and (8,4): the first in x order wins.
    EXPECT_EQ(3, equal.Allocate(4, 2));
    EXPECT_EQ((Region{1, 4, 4, 2}), equal.GetRegion(3));
}

TEST(TextureAtlasPacker, ClearStartsOverAtIndexZero)
{
    z::TextureAtlasPacker packer(8, 8);
    packer.Allocate(2, 2);
    packer.Allocate(2, 2);
    packer.Clear();
    EXPECT_EQ(0, packer.GetUsed());
    EXPECT_EQ(0, packer.Allocate(1, 1));
    EXPECT_EQ((Region{1, 1, 1, 1}), packer.GetRegion(0));
    const z::TextureAtlasPacker::UV uv = packer.GetRegionUV(0);
    // UVs are normalised by the atlas size, so a 1-pixel offset and width in an 8-wide atlas both
    // give 1 / 8 = 0.125.
    EXPECT_FLOAT_EQ(0.125f, uv.x);
    EXPECT_FLOAT_EQ(0.125f, uv.w);
}
