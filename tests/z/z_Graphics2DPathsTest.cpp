#include "GUIWidgetTestSupport.h"
#include "Graphics2DTestSupport.h"
#include "ExactCoverage.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

// The signed distance from a rounded rectangle's outline, negative inside.
float RoundedRectDistance(const z::Rectangle<float>& rect, float r, glm::vec2 p)
{
    const glm::vec2 half{rect.w / 2, rect.h / 2};
    return quorbel::test::RoundedBoxDistance(p - glm::vec2(rect.x, rect.y) - half, half - r, r);
}

}

// The shaded rounded fill, outline and corner marks against the coverage of the exact shapes:
// the fill opaque up to the outline, the outline a band centred on it half the line width wide
// (the rails' lines), each fading over a fringe; the marks that band within the arm of a corner.
// Each exact, but for marks whose radius reaches the arm: those are arcs of DrawArc's radius, which
// meets the sides but lies a little off the band. Each with fewer indices than the unshaded ones;
// short marks take a quad a corner, long ones around a narrow hole an L.
TEST_F(Graphics2D, ShadedRoundedRectanglesCoverTheExactShapes)
{
    const z::Rectangle<float> rect{10.3f, 20.6f, 60.0f, 30.0f};
    for (const auto& marks : {std::pair{5.0f, 1.0f}, {5.0f, 4.0f}, {5.0f, 15.0f}, {20.0f, 1.0f}, {20.0f, 15.0f}})
        for (const float width : {1.0f, 2.0f})
        {
            // Plain variables: the lambdas below capture them, which clang 14 refuses for bindings.
            const float arm = marks.first;
            const float radius = marks.second;
            SCOPED_TRACE(testing::Message() << "arm " << arm << ", radius " << radius << ", width " << width);
            const float reach = width / 4 + 1.0f;
            auto band = [&](glm::vec2 p) {
                return std::clamp(reach - std::fabs(RoundedRectDistance(rect, radius, p)), 0.0f, 1.0f);
            };
            // Near a corner: within the arm (or the arc, where that is longer) along both sides; a
            // fringe either side of the marks' ends is left out.
            auto nearCorner = [&](glm::vec2 p, float margin) {
                const float dx = std::min(p.x - rect.x, rect.x + rect.w - p.x);
                const float dy = std::min(p.y - rect.y, rect.y + rect.h - p.y);
                const float span = std::max(arm, radius);
                return dx < span - margin && dy < span - margin;
            };
            auto ends = [&](glm::vec2 p) { return !nearCorner(p, 1.0f) && nearCorner(p, -1.0f); };
            const bool squares = arm == 5.0f || radius == 15.0f;
            struct Case
            {
                const char* name;
                std::function<void()> shaded;
                std::function<void()> rails;
                std::function<float(glm::vec2)> exact;
                std::size_t vertices;
                std::size_t indices;
                // Chords a quarter pixel from the arc; the distance function is exact.
                float tolerance;
            };
            const Case cases[] = {
                {"fill", [&] { g->FillRoundedRectShaded(rect, kPathRed, radius); },
                 [&] { g->FillRoundedRect(rect, kPathRed, radius); },
                 [&](glm::vec2 p) { return std::clamp(1.0f - RoundedRectDistance(rect, radius, p), 0.0f, 1.0f); },
                 4, 6, 0.01f},
                {"outline", [&] { g->StrokeRoundedRectShaded(rect, kPathRed, width, radius); },
                 [&] { g->StrokeRoundedRect(rect, kPathRed, width, radius); }, band, 8, 24, 0.01f},
                {"corner marks", [&] { g->DrawRoundedCornerMarksShaded(rect, kPathRed, width, radius, arm); },
                 [&] { g->DrawRoundedCornerMarks(rect, kPathRed, width, radius, arm); },
                 [&](glm::vec2 p) { return ends(p) ? -1.0f : nearCorner(p, 0.0f) ? band(p) : 0.0f; },
                 radius < arm ? (squares ? 16u : 24u) : 0u, radius < arm ? (squares ? 24u : 48u) : 0u,
                 radius < arm ? 0.01f : 0.1f},
            };
            for (const Case& one : cases)
            {
                SCOPED_TRACE(one.name);
                g->Reset();
                const Appended shaded = Append(one.shaded);
                g->Reset();
                const Appended rails = Append(one.rails);
                if (one.vertices > 0)
                {
                    EXPECT_EQ(one.vertices, shaded.vertices.size());
                    EXPECT_EQ(one.indices, shaded.indices.size());
                }
                EXPECT_LT(shaded.indices.size(), rails.indices.size());
                const quorbel::test::DrawnTriangles drawn = Drawn(shaded);
                float worst = 0.0f;
                for (float y = rect.y - 4.013f; y < rect.y + rect.h + 4; y += 0.2f)
                    for (float x = rect.x - 4.017f; x < rect.x + rect.w + 4; x += 0.2f)
                    {
                        const float exact = one.exact({x, y});
                        if (exact >= 0.0f)
                            worst = std::max(worst, std::fabs(drawn.CoverageAt({x, y}) - exact));
                    }
                EXPECT_LE(worst, one.tolerance);
            }
        }
    // Square corners are the plain rectangle's.
    g->Reset();
    EXPECT_EQ(4u, Append([&] { g->FillRoundedRectShaded(rect, kPathRed, 0.0f); }).vertices.size());
}
