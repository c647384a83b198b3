/*
 * Checks how a routing matrix is parsed from text: each group of four '0'/'1' characters fills one
 * row, rows not given keep their defaults, and five rows are printed back as 20 characters. It
 * covers both ways of reading. FromString throws on a bad character. Read takes the "routing"
 * property of a document root and falls back to the default matrix, logging a warning, when the
 * text is invalid.
 */
#include "BVRoutingMatrix.h"

#include "BVControl.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

TEST(BVRoutingMatrix, TextForms)
{
    struct Case
    {
        std::string text;
        std::string matrix;
    };
    // For example, "010110" keeps only its first group "0101"; the trailing "10" is dropped and
    // rows two to five keep their "1111" defaults. The 28-character text has seven groups, and
    // only the first five are kept.
    const Case cases[] = {
        // The stored default covers four rows; GAMEPAD keeps 15.
        {"1111111111111111", "11111111111111111111"},
        {"00001111111111111111", "00001111111111111111"},
        // A trailing shorter group and groups beyond the fifth are ignored.
        {"010110", "01011111111111111111"},
        {"1000010000100001000111110000", "10000100001000010001"},
        {"", "11111111111111111111"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BVRoutingMatrix::FromString(c.text).ToString(), c.matrix) << c.text;
    EXPECT_EQ(BVRoutingMatrix::FromString("0000").GetRow(0), 0u);
    EXPECT_EQ(BVRoutingMatrix::FromString("0110").GetRow(0), 6u);
    EXPECT_TRUE(BVRoutingMatrix::FromString("0110").Sends(0, BVRoutingMatrix::kOSC));
    EXPECT_FALSE(BVRoutingMatrix::FromString("0110").Sends(0, BVRoutingMatrix::kLocal));
    // Here FromString throws on a bad character, whereas Read below catches it and falls back.
    EXPECT_THROW(BVRoutingMatrix::FromString("11111111x1111111"), std::invalid_argument);
}

TEST(BVRoutingMatrix, ReadFromADocumentRoot)
{
    Poco::AutoPtr<BVControl> root = new BVControl(BVControlType::GROUP, z::Rectangle<float>(0, 0, 100, 100),
                                                  z::ColorRGBA());
    // A root without a "routing" property reads as the default matrix.
    EXPECT_EQ(BVRoutingMatrix::Read(*root), BVRoutingMatrix());
    // Five full groups and a trailing "00", which is ignored, so row 0 is "0000".
    root->SetProperty("routing", std::string("0000111111111111111100"));
    EXPECT_EQ(BVRoutingMatrix::Read(*root).GetRow(0), 0u);

    // Collects what is logged to the "bv.Router" logger while this object lives.
    quorbel::test::LogCapture log("bv.Router");
    root->SetProperty("routing", std::string("0000abcd"));
    // An invalid text gives the default matrix, not a half-read one, and says so.
    EXPECT_EQ(BVRoutingMatrix::Read(*root), BVRoutingMatrix());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("0000abcd"));
}

}
