/*
 * Tests Graphics2DHeldBatch, which keeps the indices of held draws and marks their boxes in a
 * per-pixel bitmap of the target. Touches answers whether a box shares a marked pixel. Takes
 * answers whether a draw may join the batch, which needs the same texture and scissor unless the
 * batch is empty. Clear empties both indices and marks. The boxes are read as left, top, right,
 * bottom with exclusive right and bottom, so {60, 10, 70, 20} covers x 60 to 69 and y 10 to 19.
 */
#include "z_Graphics2DHeldBatch.h"

#include <gtest/gtest.h>

namespace
{

using Box = z::Graphics2DHeldBatch::Box;

TEST(Graphics2DHeldBatch, ABoxTouchesWhatIsHeldOnlyWhereTheyShareAPixel)
{
    z::Graphics2DHeldBatch held;
    held.SetTarget(300, 200);
    const std::uint16_t indices[] = {0, 1, 2};
    // Across a word boundary of the bitmap's rows.
    held.Hold(indices, 3, {60, 10, 70, 20}, nullptr, {0, 0, 300, 200});
    const struct
    {
        const char* name;
        Box box;
        bool touches;
    } cases[] = {
        {"the same pixels", {60, 10, 70, 20}, true},
        {"one corner pixel", {69, 19, 80, 30}, true},
        {"left of it", {0, 10, 60, 20}, false},
        {"right of it", {70, 10, 300, 20}, false},
        {"above it", {60, 0, 70, 10}, false},
        {"below it", {60, 20, 70, 200}, false},
        {"around it", {0, 0, 300, 200}, true},
        {"reaching in from outside the target", {-50, -50, 61, 11}, true},
        {"outside the target", {300, 0, 400, 200}, false},
        {"empty", {65, 15, 65, 15}, false},
    };
    // A box reaching in from negative coordinates still finds pixel (60, 10), while one starting
    // at x 300 (the target width) and an empty box find none.
    for (const auto& c : cases)
        EXPECT_EQ(c.touches, held.Touches(c.box)) << c.name;
    EXPECT_EQ(3u, held.GetIndices().size());

    // Clear drops the indices and the marks together, so nothing touches afterwards.
    held.Clear();
    EXPECT_TRUE(held.IsEmpty());
    EXPECT_FALSE(held.Touches({0, 0, 300, 200})) << "cleared";
}

TEST(Graphics2DHeldBatch, TakesMoreOnlyWithTheSameTextureAndScissor)
{
    z::Graphics2DHeldBatch held;
    held.SetTarget(100, 100);
    // Any distinct non-null address will do, because Takes only compares it with the held texture.
    auto* texture = reinterpret_cast<z::Texture2D*>(&held);
    EXPECT_TRUE(held.Takes(nullptr, {1, 2, 3, 4})) << "empty takes anything";
    const std::uint16_t indices[] = {4, 5, 6};
    held.Hold(indices, 3, {0, 0, 10, 10}, texture, {0, 0, 50, 50});
    EXPECT_TRUE(held.Takes(texture, {0, 0, 50, 50}));
    EXPECT_FALSE(held.Takes(nullptr, {0, 0, 50, 50}));
    EXPECT_FALSE(held.Takes(texture, {0, 0, 40, 50}));
    // A second hold with the same texture and scissor appends its indices after the first.
    held.Hold(indices, 3, {20, 20, 30, 30}, texture, {0, 0, 50, 50});
    EXPECT_EQ((std::vector<std::uint16_t>{4, 5, 6, 4, 5, 6}), held.GetIndices());
    EXPECT_TRUE(held.Touches({25, 25, 26, 26}));
    // Only the pixels of the two boxes are marked, not a bounding box around both.
    EXPECT_FALSE(held.Touches({12, 12, 18, 18})) << "between the two boxes";
}

TEST(Graphics2DHeldBatch, ATargetBeyondTheBitmapSharesCellsAndStaysConservative)
{
    z::Graphics2DHeldBatch held;
    // 16384 is wider than the bitmap holds per pixel, so columns share cells of four pixels: 16000
    // / 4 and 16003 / 4 both give cell 4000, while 16004 / 4 gives 4001.
    held.SetTarget(16384, 100);
    const std::uint16_t indices[] = {0, 1, 2};
    held.Hold(indices, 3, {16000, 50, 16001, 51}, nullptr, {});
    EXPECT_TRUE(held.Touches({16000, 50, 16001, 51}));
    // A shared cell counts as touching even without a shared pixel, so the answer can only err
    // towards touching.
    EXPECT_TRUE(held.Touches({16003, 50, 16004, 51})) << "the same cell of four pixels";
    EXPECT_FALSE(held.Touches({16004, 50, 16005, 51}));
}

}
