/*
 * Checks IntersectLines and IntersectSegments against one table, where each row gives two point
 * pairs and the expected result for the infinite lines and for the bounded segments. The same loop
 * runs both calls on every row.
 */
#include "z_LineIntersection.h"

#include <gtest/gtest.h>

namespace
{

struct IntersectionCase
{
    const char* name;
    glm::vec2 p1, p2, p3, p4;
    bool linesMeet;
    glm::vec2 linesOut;
    bool segmentsMeet;
    glm::vec2 segmentsOut;
};

// In "segments apart" the lines cross at (2,0), but x = 2 is past the first segment's end at x =
// 1, so only the line call succeeds. Even a false segment result is expected to leave a definite
// point, (0,0) here.
const IntersectionCase kCases[] = {
    {"crossing", {0, 0}, {2, 0}, {1, -1}, {1, 1}, true, {1, 0}, true, {1, 0}},
    {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false, {1, 0}, false, {1, 0}},
    {"coincident", {0, 0}, {2, 0}, {1, 0}, {3, 0}, true, {1, 0}, true, {1, 0}},
    {"segments apart", {0, 0}, {1, 0}, {2, -1}, {2, 1}, true, {2, 0}, false, {0, 0}},
    {"meet at an end point", {0, 0}, {1, 0}, {1, -1}, {1, 1}, true, {1, 0}, true, {1, 0}},
    {"second segment too short", {0, 0}, {2, 0}, {1, 1}, {1, 2}, true, {1, 0}, false, {0, 0}},
    // The denominator is 1e-7: inside the tolerance, so parallel however far the true crossing.
    {"nearly parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1.0000001f}, false, {0.5f, 0}, false, {0.5f, 0}},
};

TEST(LineIntersection, LinesAndSegments)
{
    for (const IntersectionCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Starting from -99,-99 shows that every expected point, including those after a false
        // return, was written by the call itself.
        glm::vec2 out(-99, -99);
        EXPECT_EQ(z::IntersectLines(c.p1, c.p2, c.p3, c.p4, out), c.linesMeet);
        EXPECT_FLOAT_EQ(out.x, c.linesOut.x);
        EXPECT_FLOAT_EQ(out.y, c.linesOut.y);

        out = glm::vec2(-99, -99);
        EXPECT_EQ(z::IntersectSegments(c.p1, c.p2, c.p3, c.p4, out), c.segmentsMeet);
        EXPECT_FLOAT_EQ(out.x, c.segmentsOut.x);
        EXPECT_FLOAT_EQ(out.y, c.segmentsOut.y);
    }
}

}
