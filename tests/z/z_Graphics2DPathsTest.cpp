#include "GUIWidgetTestSupport.h"
#include "Graphics2DTestSupport.h"

#include <algorithm>
#include <cmath>

namespace
{

const z::ColorRGBA kPathRed{1.0f, 0.0f, 0.0f, 1.0f};

template <typename Appended>
quorbel::test::DrawnTriangles Drawn(const Appended& appended)
{
    quorbel::test::DrawnTriangles drawn;
    drawn.vertices = appended.vertices;
    drawn.indices = appended.indices;
    return drawn;
}

// The largest difference of blended coverage between two drawings over a grid of points a fifth
// of a pixel apart (off the pixel lattice, so no point lies on a shared edge).
float LargestDifference(const quorbel::test::DrawnTriangles& a, const quorbel::test::DrawnTriangles& b,
                        const z::Rectangle<float>& area)
{
    float largest = 0.0f;
    for (float y = area.y + 0.013f; y < area.y + area.h; y += 0.2f)
        for (float x = area.x + 0.017f; x < area.x + area.w; x += 0.2f)
            largest = std::max(largest, std::fabs(a.CoverageAt({x, y}) - b.CoverageAt({x, y})));
    return largest;
}

// The chords per quarter turn that keep a circle of radius r within a quarter pixel.
int QuarterPixelChords(float r)
{
    return std::max(2, int(std::ceil(1.5707964f / (2.0f * std::acos(1.0f - 0.25f / r)))));
}

}

// Fewer chords than FillRoundedRect's pies, each within a quarter pixel of the arc: the coverage
// nowhere differs by more than that.
TEST_F(Graphics2D, RoundedRectOfChordsCoversWhatTheRoundedRectCovers)
{
    const z::Rectangle<float> rect{10.3f, 20.6f, 60.0f, 30.0f};
    for (const float radius : {1.0f, 4.0f, 15.0f})
    {
        SCOPED_TRACE(radius);
        const int chords = QuarterPixelChords(radius);
        g->Reset();
        const Appended fewer = Append([&] { g->FillRoundedRectChords(rect, kPathRed, radius, chords); });
        EXPECT_EQ(std::size_t(8 * (chords + 1)), fewer.vertices.size());
        EXPECT_EQ(std::size_t(36 * chords + 30), fewer.indices.size());
        g->Reset();
        const Appended pies = Append([&] { g->FillRoundedRect(rect, kPathRed, radius); });
        EXPECT_GT(pies.indices.size(), fewer.indices.size());
        EXPECT_LE(LargestDifference(Drawn(fewer), Drawn(pies), {8, 18, 65, 35}), 0.3f);
    }
    // A radius of 0 is the plain rectangle.
    g->Reset();
    EXPECT_EQ(4u, Append([&] { g->FillRoundedRectChords(rect, kPathRed, 0.0f, 3); }).vertices.size());
}
