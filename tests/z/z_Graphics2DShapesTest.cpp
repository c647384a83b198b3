#include "GUIWidgetTestSupport.h"
#include "Graphics2DTestSupport.h"
#include "LogCapture.h"
#include "ExactCoverage.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace
{

const z::ColorRGBA kShapeRed{1.0f, 0.0f, 0.0f, 1.0f};
const z::ColorRGBA kShapeBlue{0.0f, 0.0f, 1.0f, 1.0f};

float Distance(glm::vec2 a, glm::vec2 b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The strongest coverage (0 to 1) of any triangle at the point, as the default fragment shader
// gives it.
float StrongestCoverage(const std::vector<z::Graphics2D::Vertex>& vertices, const std::vector<std::uint16_t>& indices,
                        glm::vec2 p)
{
    quorbel::test::DrawnTriangles drawn;
    drawn.vertices = vertices;
    drawn.indices = indices;
    return drawn.AlphaAt(p) / 255.0f;
}

// What a drawing queues, drawn with four rails (0) and as a shaded band (1), at that scale.
struct RailsAndBand
{
    std::vector<z::Graphics2D::Vertex> vertices[2];
    std::vector<std::uint16_t> indices[2];
};

RailsAndBand DrawBoth(z::Graphics2D& g, float scale, const std::function<void(bool)>& draw)
{
    RailsAndBand drawn;
    g.SetContentScale(scale);
    for (int shaded = 0; shaded < 2; ++shaded)
    {
        g.Reset();
        draw(shaded == 1);
        drawn.vertices[shaded].assign(g.GetVertices(), g.GetVertices() + g.GetVertexCount());
        drawn.indices[shaded].assign(g.GetIndices(), g.GetIndices() + g.GetIndexCount());
    }
    g.SetContentScale(1.0f);
    return drawn;
}
}

// Vertex and index counts of one call, against the figures the shapes are built from.
TEST_F(Graphics2D, ShapesAppendTheirVertexAndIndexCounts)
{
    struct Case
    {
        const char* name;
        std::function<void(z::Graphics2D&)> draw;
        std::size_t vertices;
        std::size_t indices;
    };
    const std::vector<glm::vec2> two = {{0, 0}, {50, 0}};
    const std::vector<glm::vec2> three = {{0, 0}, {50, 0}, {50, 50}};
    const std::vector<glm::vec2> five = {{0, 0}, {50, 0}, {50, 50}, {100, 50}, {100, 100}};
    // A quarter pie of radius 2 or 5 has the minimum of six rim points; a half disc of radius 2
    // has seven.
    const std::size_t pieV = 13;
    const std::size_t pieI = 45;
    const std::size_t halfV = 15;
    const std::size_t halfI = 54;
    const Case cases[] = {
        {"FillRect", [](auto& g) { g.FillRect({0, 0, 10, 10}, kShapeRed); }, 4, 6},
        {"StrokeCirclesShaded", [](auto& g) { g.StrokeCirclesShaded({50, 50}, kShapeRed, 4, 10, 0.1f); }, 4, 6},
        {"StrokeRect", [](auto& g) { g.StrokeRect({0, 0, 10, 10}, kShapeRed, 1); }, 16, 24},
        {"FillQuad", [](auto& g) { g.FillQuad({0, 0}, {10, 0}, {10, 10}, {0, 10}, kShapeRed); }, 4, 6},
        {"FillTriangle", [](auto& g) { g.FillTriangle({0, 0}, {10, 0}, {0, 10}, kShapeRed); }, 6, 21},
        {"circle radius 25", [](auto& g) { g.FillCircle({50, 50}, kShapeRed, 0, 0, 25); }, 101, 450},
        {"filled ellipse radius 10", [](auto& g) { g.FillEllipse({0, 0, 20, 8}, kShapeRed, 0, 0); }, 63, 279},
        {"stroked ellipse radius 10", [](auto& g) { g.StrokeEllipse({0, 0, 8, 20}, kShapeRed, 0, 0, 2); }, 128, 576},
        {"stroked circle radius 100", [](auto& g) { g.StrokeCircle({0, 0}, kShapeRed, 0, 0, 100, 2); }, 400, 1800},
        {"zero ellipse filled", [](auto& g) { g.FillEllipse({5, 5, 0, 0}, kShapeRed, 0, 0); }, 1, 0},
        {"zero ellipse stroked", [](auto& g) { g.StrokeEllipse({5, 5, 0, 0}, kShapeRed, 0, 0, 1); }, 0, 0},
        {"pie radius 5", [](auto& g) { g.FillPie({0, 0}, kShapeRed, kShapeRed, 5, 0, 90); }, 13, 45},
        {"pie radius 25", [](auto& g) { g.FillPie({0, 0}, kShapeRed, kShapeRed, 25, 0, 90); }, 25, 99},
        {"pie of radius 0", [](auto& g) { g.FillPie({0, 0}, kShapeRed, kShapeRed, 0, 0, 90); }, 13, 45},
        {"solid pie of radius 0", [](auto& g) { g.FillPieSolid({0, 0}, kShapeRed, 0, 0, 90); }, 0, 0},
        {"arc radius 5", [](auto& g) { g.DrawArc({0, 0}, kShapeRed, false, 5, 1, 0, 90); }, 20, 72},
        {"arc radius 5 with caps", [](auto& g) { g.DrawArc({0, 0}, kShapeRed, true, 5, 1, 0, 90); }, 28, 108},
        {"arc of 3 chords", [](auto& g) { g.DrawArc({0, 0}, kShapeRed, false, 50, 1, 0, 90, 3); }, 16, 54},
        {"hairline circle of 10 chords",
         [](auto& g) { g.StrokeCircleHairline({0, 0}, kShapeRed, 10, 0, 20, 0.1f); }, 30, 120},
        {"hairline circle of radius 0", [](auto& g) { g.StrokeCircleHairline({0, 0}, kShapeRed, 0, 0, 0, 0.1f); }, 0, 0},
        {"shaded circle, radius 30: 10 chords", [](auto& g) { g.StrokeCircleShaded({50, 50}, kShapeRed, 30, 4); },
         20, 60},
        {"shaded circle of radius 0", [](auto& g) { g.StrokeCircleShaded({50, 50}, kShapeRed, 0, 4); }, 6, 18},
        {"shaded circle of negative radius", [](auto& g) { g.StrokeCircleShaded({50, 50}, kShapeRed, -1, 4); }, 0, 0},
        {"shaded disc", [](auto& g) { g.FillCircleShaded({50, 50}, kShapeRed, 30); }, 4, 6},
        {"shaded disc of radius 0", [](auto& g) { g.FillCircleShaded({50, 50}, kShapeRed, 0); }, 0, 0},
        {"shaded arc, radius 50: 4 chords", [](auto& g) { g.DrawArcShaded({0, 0}, kShapeRed, false, 50, 1, 0, 90); },
         10, 24},
        {"shaded arc with caps", [](auto& g) { g.DrawArcShaded({0, 0}, kShapeRed, true, 50, 1, 0, 90); }, 14, 36},
        {"shaded arc of no finite sweep",
         [](auto& g) { g.DrawArcShaded({0, 0}, kShapeRed, true, 50, 1, 0, std::numeric_limits<float>::infinity()); },
         0, 0},
        {"hairline", [](auto& g) { g.DrawHairline({0, 0}, {10, 0}, kShapeRed, 0.1f); }, 10, 30},
        {"line flat", [](auto& g) { g.DrawLine({0, 0}, {10, 0}, kShapeRed, 0, 2); }, 8, 18},
        {"line feathered", [](auto& g) { g.DrawLine({0, 0}, {10, 0}, kShapeRed, 1, 2); }, 12, 42},
        {"line round", [](auto& g) { g.DrawLine({0, 0}, {10, 0}, kShapeRed, 2, 4); }, 8 + 2 * halfV, 18 + 2 * halfI},
        {"thin round line feathers", [](auto& g) { g.DrawLine({0, 0}, {10, 0}, kShapeRed, 2, 0.2f); }, 12, 42},
        {"zero-width round line", [](auto& g) { g.DrawLine({0, 0}, {10, 0}, kShapeRed, 2, 0); }, 12, 42},
        {"unknown cap style", [](auto& g) { g.DrawLine({0, 0}, {10, 0}, kShapeRed, 3, 2); }, 0, 0},
        {"round joint", [](auto& g) { g.DrawPolylineJoint({0, 0}, {50, 0}, {50, 50}, kShapeRed, 0, 4, 0, 2); },
         15 + pieV, 42 + pieI},
        {"mitre joint", [](auto& g) { g.DrawPolylineJoint({0, 0}, {50, 0}, {50, 50}, kShapeRed, 0, 4, 0, 0); }, 16, 54},
        {"bevel joint", [](auto& g) { g.DrawPolylineJoint({0, 0}, {50, 0}, {50, 50}, kShapeRed, 0, 4, 0, 1); }, 17, 51},
        {"bevel joint, feathered caps",
         [](auto& g) { g.DrawPolylineJoint({0, 0}, {50, 0}, {50, 50}, kShapeRed, 1, 4, 1, 1); }, 21, 75},
        {"polyline of two points", [&](auto& g) { g.DrawPolylineStyled(two, kShapeRed, 0, 1, 4); }, 8, 18},
        {"polyline of three points", [&](auto& g) { g.DrawPolylineStyled(three, kShapeRed, 1, 1, 4); }, 21, 75},
        {"polyline of five points", [&](auto& g) { g.DrawPolylineStyled(five, kShapeRed, 0, 0, 4); }, 48, 162},
        {"polyline of one point", [](auto& g) { g.DrawPolylineStyled({{1, 1}}, kShapeRed, 0, 0, 4); }, 0, 0},
        {"round polyline", [&](auto& g) { g.DrawPolyline(three, kShapeRed, 4); }, 15 + pieV + 2 * halfV, 42 + pieI + 2 * halfI},
        {"bezier of one point", [](auto& g) { g.DrawBezier({5, 5}, {5, 5}, {5, 5}, {5, 5}, kShapeRed, 2, 0); },
         15 * 17, 15 * 51},
        {"rounded rect radius 0", [](auto& g) { g.FillRoundedRect({0, 0, 50, 50}, kShapeRed, 0); }, 4, 6},
        {"rounded rect radius -2", [](auto& g) { g.FillRoundedRect({0, 0, 50, 50}, kShapeRed, -2); }, 20, 42},
        {"rounded rect radius 5", [](auto& g) { g.FillRoundedRect({0, 0, 50, 50}, kShapeRed, 5); },
         20 + 4 * pieV, 42 + 4 * pieI},
        {"shadow of size 0", [](auto& g) { g.DrawShadow({0, 0, 50, 50}, 0); }, 16, 24},
        {"corner marks", [](auto& g) { g.DrawCornerMarks({0, 0, 50, 50}, kShapeRed, 2, 8); }, 32, 48},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g->Reset();
        const Appended out = Append([&] { c.draw(*g); });
        EXPECT_EQ(c.vertices, out.vertices.size());
        EXPECT_EQ(c.indices, out.indices.size());
        for (std::uint16_t index : out.indices)
            ASSERT_LT(index, out.vertices.size());
        for (const Vertex& v : out.vertices)
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    }
}

TEST_F(Graphics2D, GradientRectanglesAndStripsHaveHardEdges)
{
    const Appended fill = Append([&] {
        g->FillRectGradient({10, 20, 30, 40}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0});
    });
    ASSERT_EQ(4u, fill.vertices.size());
    const glm::vec2 corners[4] = {{10, 20}, {40, 20}, {10, 60}, {40, 60}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(corners[i], Position(fill.vertices[i])) << i;
    EXPECT_EQ(255, fill.vertices[1].g);
    EXPECT_EQ(255, fill.vertices[2].b);
    EXPECT_EQ(0, fill.vertices[3].a);
    EXPECT_EQ((std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3}), fill.indices);

    g->Reset();
    const Appended stroke = Append([&] { g->StrokeRect({0, 0, 100, 50}, kShapeRed, 4); });
    ASSERT_EQ(16u, stroke.vertices.size());
    // left, right, top, bottom: top-left and bottom-right corner of each strip.
    const glm::vec2 strips[4][2] = {{{0, 0}, {4, 50}}, {{96, 0}, {100, 50}}, {{4, 0}, {96, 4}}, {{4, 46}, {96, 50}}};
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_EQ(strips[s][0], Position(stroke.vertices[4 * s])) << s;
        EXPECT_EQ(strips[s][1], Position(stroke.vertices[4 * s + 3])) << s;
    }
}

TEST_F(Graphics2D, EllipseRimsStartWhereTheStartCodeSaysAndRunClockwise)
{
    const std::pair<int, glm::vec2> starts[] = {{1, {1, 0}}, {2, {0, 1}}, {3, {-1, 0}}, {0, {0, -1}}, {7, {0, -1}}};
    for (const auto& [code, direction] : starts)
    {
        SCOPED_TRACE(code);
        g->Reset();
        const int start = code;
        const Appended out = Append([&] { g->FillEllipse({0, 0, 40, 20}, kShapeRed, 4, start); });
        const glm::vec2 centre{20, 10};
        EXPECT_EQ(centre, Position(out.vertices[0]));
        const glm::vec2 rim = Position(out.vertices[1]);
        EXPECT_NEAR(centre.x + 20 * direction.x, rim.x, 1e-4);
        EXPECT_NEAR(centre.y + 10 * direction.y, rim.y, 1e-4);
        // The next rim point is a quarter turn clockwise on screen: (x, y) -> (-y, x).
        const glm::vec2 next = Position(out.vertices[3]);
        EXPECT_NEAR(centre.x - 20 * direction.y, next.x, 1e-4);
        EXPECT_NEAR(centre.y + 10 * direction.x, next.y, 1e-4);
    }

    g->Reset();
    const Appended ring = Append([&] { g->StrokeEllipse({0, 0, 20, 20}, kShapeRed, 8, 1, 4); });
    // Radii along the first direction: inner fade, inner edge, outer edge, outer fade.
    const float radii[4] = {7, 8, 10, 11};
    const std::uint8_t alpha[4] = {0, 255, 255, 0};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(10 + radii[k], ring.vertices[k].x, 1e-4) << k;
        EXPECT_EQ(alpha[k], ring.vertices[k].a) << k;
    }
}

TEST_F(Graphics2D, PiesAndArcsSpanTheirSweep)
{
    const Appended pie = Append([&] { g->FillPie({100, 100}, kShapeRed, kShapeBlue, 25, 90, 90); });
    ASSERT_EQ(25u, pie.vertices.size());
    EXPECT_EQ(255, pie.vertices[0].r);
    EXPECT_EQ(255, pie.vertices[1].b);
    // The first rim point lies on 90 degrees (down), the last on 180 (left).
    EXPECT_NEAR(100, pie.vertices[1].x, 1e-3);
    EXPECT_NEAR(125, pie.vertices[1].y, 1e-3);
    EXPECT_NEAR(75, pie.vertices[23].x, 1e-3);
    EXPECT_NEAR(100, pie.vertices[23].y, 1e-3);
    EXPECT_NEAR(74, pie.vertices[24].x, 1e-3);
    EXPECT_EQ(0, pie.vertices[24].a);

    g->Reset();
    const Appended arc = Append([&] { g->DrawArc({0, 0}, kShapeRed, true, 5, 2, 0, 90); });
    ASSERT_EQ(28u, arc.vertices.size());
    // Ring of the first point (right), after the four cap vertices: radii 3, 4, 5, 6.
    const float radii[4] = {3, 4, 5, 6};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(radii[k], arc.vertices[4 + k].x, 1e-4) << k;
    // The start cap lies one fringe back along the clockwise tangent, all faded.
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(radii[k], arc.vertices[k].x, 1e-4) << k;
        EXPECT_NEAR(-1, arc.vertices[k].y, 1e-4) << k;
        EXPECT_EQ(0, arc.vertices[k].a) << k;
    }
    // The end cap one fringe beyond the last point (down), moving further clockwise (left).
    EXPECT_NEAR(-1, arc.vertices[24].x, 1e-4);
    EXPECT_NEAR(3, arc.vertices[24].y, 1e-4);
}

TEST_F(Graphics2D, LinesHaveABodyAFringeAndTheirCaps)
{
    const Appended line = Append([&] { g->DrawLine({10, 10}, {30, 10}, kShapeRed, 1, 4); });
    // The normal of a line to the right is (0, -1): vertex 0 lies below, 3 above.
    EXPECT_NEAR(13, line.vertices[0].y, 1e-2);
    EXPECT_NEAR(12, line.vertices[1].y, 1e-2);
    EXPECT_NEAR(8, line.vertices[2].y, 1e-2);
    EXPECT_NEAR(7, line.vertices[3].y, 1e-2);
    EXPECT_EQ(0, line.vertices[0].a);
    EXPECT_EQ(255, line.vertices[1].a);
    // Feathered ends reach one fringe beyond the end points.
    EXPECT_NEAR(9, line.vertices[8].x, 1e-2);
    EXPECT_NEAR(31, line.vertices[10].x, 1e-2);

    g->Reset();
    const Appended round = Append([&] { g->DrawLine({10, 10}, {30, 10}, kShapeRed, 2, 4); });
    // Half discs of radius 2 centred on the end points, reaching beyond them.
    ASSERT_EQ(8u + 30u, round.vertices.size());
    EXPECT_EQ(glm::vec2(10, 10), Position(round.vertices[8]));
    EXPECT_EQ(glm::vec2(30, 10), Position(round.vertices[23]));
    float leftmost = 10;
    float rightmost = 30;
    for (const Vertex& v : round.vertices)
    {
        leftmost = std::min(leftmost, v.x);
        rightmost = std::max(rightmost, v.x);
    }
    EXPECT_NEAR(7, leftmost, 1e-3);
    EXPECT_NEAR(33, rightmost, 1e-3);
}

TEST_F(Graphics2D, PolylineJointsMeetAtTheMidpointsOfInnerSegments)
{
    const std::vector<glm::vec2> five = {{0, 0}, {40, 0}, {40, 40}, {80, 40}, {80, 80}};
    const Appended out = Append([&] { g->DrawPolylineStyled(five, kShapeRed, 0, 0, 4); });
    ASSERT_EQ(48u, out.vertices.size());
    // Vertices 0 and 1 of each joint straddle its P; 5 and 6 straddle its R.
    auto mid = [&](int joint, int a, int b) {
        return (Position(out.vertices[16 * joint + a]) + Position(out.vertices[16 * joint + b])) * 0.5f;
    };
    EXPECT_LT(Distance({0, 0}, mid(0, 0, 1)), 1e-4f);
    EXPECT_LT(Distance({40, 20}, mid(0, 5, 6)), 1e-4f);
    EXPECT_LT(Distance({40, 20}, mid(1, 0, 1)), 1e-4f);
    EXPECT_LT(Distance({60, 40}, mid(1, 5, 6)), 1e-4f);
    EXPECT_LT(Distance({60, 40}, mid(2, 0, 1)), 1e-4f);
    EXPECT_LT(Distance({80, 80}, mid(2, 5, 6)), 1e-4f);
    // The mitre's inner and outer corners sit on the diagonal through the bend, h x sqrt(2) away.
    EXPECT_LT(Distance({38, 2}, Position(out.vertices[2])), 1e-3f);
    EXPECT_LT(Distance({42, -2}, Position(out.vertices[7])), 1e-3f);
}

TEST_F(Graphics2D, TriangleFringeLiesOutsideByOneFringe)
{
    const Appended out = Append([&] { g->FillTriangle({0, 0}, {10, 0}, {0, 10}, kShapeRed); });
    // Outer corners: p1 (10, 0) -> 3, p2 (0, 10) -> 4, p0 (0, 0) -> 5.
    EXPECT_LT(Distance({-1, -1}, Position(out.vertices[5])), 1e-4f);
    EXPECT_EQ(-1.0f, out.vertices[3].y);
    EXPECT_EQ(-1.0f, out.vertices[4].x);
    EXPECT_GT(out.vertices[3].x, 10.0f);
    EXPECT_GT(out.vertices[4].y, 10.0f);
    EXPECT_EQ(0, out.vertices[3].a);
    EXPECT_EQ(255, out.vertices[0].a);
}

TEST_F(Graphics2D, RoundedCornerMarksOfRadiusZeroHaveArmsOfSix)
{
    const Appended out = Append([&] { g->DrawRoundedCornerMarks({0, 0, 100, 100}, kShapeRed, 2, 0, 20); });
    ASSERT_EQ(32u, out.vertices.size());
    // The first mark: (x, y, t, 6).
    EXPECT_EQ(glm::vec2(0, 0), Position(out.vertices[0]));
    EXPECT_EQ(glm::vec2(2, 6), Position(out.vertices[3]));

    g->Reset();
    // Radius below the arm: eight straight arms and four uncapped arcs; at or above: capped arcs only.
    const std::size_t withArms = Append([&] { g->DrawRoundedCornerMarks({0, 0, 100, 100}, kShapeRed, 2, 4, 10); })
                                     .vertices.size();
    g->Reset();
    const std::size_t capped = Append([&] { g->DrawRoundedCornerMarks({0, 0, 100, 100}, kShapeRed, 2, 10, 10); })
                                   .vertices.size();
    EXPECT_EQ(8u * 8u + 4u * 20u, withArms); // arcs of radius 4.5: five rim points
    EXPECT_EQ(4u * 40u, capped);             // radius 10.5: eight rim points and two caps
}

// Marks, ticks and dashes of a shape smaller than their arms or gaps stay on it: arms stop
// halfway along a side, and a side the gaps take whole shows nothing.
TEST_F(Graphics2D, MarksTicksAndDashesStayOnShapesShorterThanTheirArms)
{
    const z::Rectangle<float> thin{0, 0, 8, 60};
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"corner marks", [&] { g->DrawCornerMarks(thin, kShapeRed, 2, 15); }},
        {"polygon ticks", [&] { g->StrokeEllipseTicks(thin, kShapeRed, 3, 0, 2, 15); }},
        {"polygon dashes", [&] { g->StrokeEllipseDashes(thin, kShapeRed, 3, 0, 2, 15); }},
    };
    for (const auto& [what, draw] : cases)
    {
        g->Reset();
        const Appended out = Append(draw);
        EXPECT_FALSE(out.vertices.empty()) << what;
        // Half the line, its fringe and a feathered end's fringe past the frame at most.
        for (const z::Graphics2D::Vertex& v : out.vertices)
            EXPECT_TRUE(v.x >= -3.0f && v.x <= thin.w + 3.0f && v.y >= -3.0f && v.y <= thin.h + 3.0f)
                << what << ": (" << v.x << ", " << v.y << ")";
    }
}

TEST_F(Graphics2D, DashesFollowTheClock)
{
    // 250 ms: t = 0.5, frac 0.5, phase 0: the first dashes start at the corner.
    g->dashClock = [] { return 250.0; };
    const Appended out = Append([&] { g->StrokeRectDashed({10, 10, 20, 12}, kShapeRed, kShapeBlue, 1); });
    // Outline (16 vertices), then along the width dashes at 0 and 10, each top and bottom, then
    // along the height at 0 and 10 (the last one 2 long), each left and right.
    ASSERT_EQ(16u + 16u + 16u, out.vertices.size());
    EXPECT_EQ(glm::vec2(10, 10), Position(out.vertices[16]));
    EXPECT_EQ(glm::vec2(15, 11), Position(out.vertices[19]));
    EXPECT_EQ(255, out.vertices[16].b);
    EXPECT_EQ(glm::vec2(10, 20), Position(out.vertices[40]));
    EXPECT_EQ(glm::vec2(11, 22), Position(out.vertices[43]));
    EXPECT_EQ(glm::vec2(0, 0), g->GetTranslation());

    // 0 ms: phase -5, the first dash is empty and the others shift back by 5.
    g->Reset();
    g->dashClock = [] { return 0.0; };
    const Appended early = Append([&] { g->StrokeRectDashed({0, 0, 20, 20}, kShapeRed, kShapeBlue, 1); });
    EXPECT_EQ(glm::vec2(0, 0), Position(early.vertices[16]));
    EXPECT_EQ(glm::vec2(0, 1), Position(early.vertices[19]));
    EXPECT_EQ(glm::vec2(5, 0), Position(early.vertices[24]));
}

TEST_F(Graphics2D, CulledShapesSkipButLinesAndPiesRelyOnTheScissor)
{
    g->PushClipRectAbsolute({100, 100, 100, 100});
    const z::Rectangle<float> left{0, 120, 50, 50};
    const std::pair<const char*, std::function<void()>> culled[] = {
        {"FillRect", [&] { g->FillRect(left, kShapeRed); }},
        {"StrokeRect", [&] { g->StrokeRect(left, kShapeRed, 1); }},
        {"FillEllipse", [&] { g->FillEllipse(left, kShapeRed, 0, 0); }},
        {"StrokeEllipse", [&] { g->StrokeEllipse(left, kShapeRed, 0, 0, 1); }},
        {"StrokeEllipseDashes", [&] { g->StrokeEllipseDashes(left, kShapeRed, 0, 0, 1, 1); }},
        {"StrokeEllipseTicks", [&] { g->StrokeEllipseTicks(left, kShapeRed, 0, 0, 1, 1); }},
        {"FillRoundedRect", [&] { g->FillRoundedRect(left, kShapeRed, 4); }},
        {"StrokeRoundedRect", [&] { g->StrokeRoundedRect(left, kShapeRed, 1, 4); }},
        {"DrawRoundedCornerMarks", [&] { g->DrawRoundedCornerMarks(left, kShapeRed, 1, 4, 8); }},
        // The translation moves the shape into the clip's reach only when added.
        {"translated away", [&] {
             g->Translate({-200, 0});
             g->FillRect({150, 120, 10, 10}, kShapeRed);
             g->Translate({200, 0});
         }},
    };
    for (const auto& [name, draw] : culled)
    {
        draw();
        EXPECT_EQ(0u, g->GetVertexCount()) << name;
    }
    g->DrawLine({0, 0}, {10, 0}, kShapeRed, 0, 1);
    g->FillPie({0, 0}, kShapeRed, kShapeRed, 5, 0, 90);
    g->DrawArc({0, 0}, kShapeRed, false, 5, 1, 0, 90);
    EXPECT_EQ(8u + 13u + 20u, g->GetVertexCount());
}

// Counts so large that one call would not fit into empty buffers are clamped so that it does.
TEST_F(Graphics2D, HugeSegmentCountsAreClampedToFitTheBuffers)
{
    quorbel::test::LogCapture log("z.Graphics2D");
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"FillEllipse", [&] { g->FillEllipse({0, 0, 100, 100}, kShapeRed, 1000000, 0); }},
        {"FillEllipse by size", [&] { g->FillEllipse({0, 0, 1e12f, 1e12f}, kShapeRed, 0, 0); }},
        {"StrokeEllipse", [&] { g->StrokeEllipse({0, 0, 100, 100}, kShapeRed, 1 << 30, 0, 2); }},
        {"FillPie", [&] { g->FillPie({0, 0}, kShapeRed, kShapeRed, 1e15f, 0, 360); }},
        {"DrawArc", [&] { g->DrawArc({0, 0}, kShapeRed, true, 1e15f, 2, 0, 360); }},
        {"FillPie by sweep", [&] { g->FillPie({0, 0}, kShapeRed, kShapeRed, 100, 0, 1e9f); }},
        {"shaded ring by size", [&] { g->StrokeCircleShaded({0, 0}, kShapeRed, 1e15f, 2); }},
        {"shaded arc by sweep", [&] { g->DrawArcShaded({0, 0}, kShapeRed, true, 100, 2, 0, 1e30f); }},
    };
    for (const auto& [name, draw] : cases)
    {
        SCOPED_TRACE(name);
        g->Reset();
        g->FillRect({0, 0, 1, 1}, kShapeRed); // something queued: the clamped call may flush it first
        const std::size_t lines = log.Lines().size();
        draw();
        EXPECT_EQ(lines + 1, log.Lines().size());
        EXPECT_LT(g->GetVertexCount(), g->GetVertexCapacity());
        EXPECT_LT(g->GetIndexCount(), g->GetIndexCapacity());
        // Clamped, not refused: one of the buffers is nearly full.
        const double vertexShare = double(g->GetVertexCount()) / g->GetVertexCapacity();
        EXPECT_GT(std::max(vertexShare, double(g->GetIndexCount()) / g->GetIndexCapacity()), 0.9);
        const std::uint16_t* indices = g->GetIndices();
        for (std::uint32_t i = 0; i < g->GetIndexCount(); ++i)
            ASSERT_LT(indices[i], g->GetVertexCount());
    }
    EXPECT_TRUE(log.Contains("FillEllipse"));

    // Point lists of curves stay bounded too; each joint still fits on its own.
    g->Reset();
    g->DrawBezier({0, 0}, {1e9f, 0}, {0, 1e9f}, {1, 1}, kShapeRed, 1, 0);
    EXPECT_TRUE(log.Contains("DrawBezier"));
}

TEST_F(Graphics2D, OneOperationFitsEvenWithSmallCapacities)
{
    z::Graphics2D small(100, 100, 100, 300);
    small.FillEllipse({0, 0, 50, 50}, kShapeRed, 500, 0);
    EXPECT_LE(small.GetVertexCount(), 99u);
    EXPECT_LE(small.GetIndexCount(), 299u);
}

TEST_F(Graphics2D, ShadowsFadeOutwardFromTheRectangle)
{
    const Appended out = Append([&] { g->DrawShadow({10, 10, 50, 50}, 8); });
    ASSERT_EQ(4 * 15u + 16u, out.vertices.size()); // pies of radius 8: seven rim points
    // The corner pies: corner colour (alpha 0.45) at the centre, transparent at the rim.
    EXPECT_EQ(glm::vec2(10, 10), Position(out.vertices[0]));
    EXPECT_EQ(115, out.vertices[0].a);
    EXPECT_EQ(0, out.vertices[1].a);
    // The left gradient: transparent outside, shadow at the rectangle.
    const Vertex* left = &out.vertices[60];
    EXPECT_EQ(glm::vec2(2, 10), Position(left[0]));
    EXPECT_EQ(0, left[0].a);
    EXPECT_EQ(128, left[1].a);
}

// The shaded ellipse's band against the four rails it stands for, at pixel centres: the shader's
// coverage, clamp(-v - |u|), interpolated over its triangles, is the rails' interpolated alpha.
TEST_F(Graphics2D, ShadedEllipsesCoverWhatTheirRailsCover)
{
    struct Case
    {
        const char* name;
        float scale;
        z::Rectangle<float> rect;
        float width;
    };
    const Case cases[] = {
        {"stroked ellipse", 1.0f, {40, 60, 120, 80}, 9},
        {"thin ellipse at scale 2", 2.0f, {50, 40, 100, 120}, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RailsAndBand drawn = DrawBoth(*g, c.scale, [&](bool shaded) {
            shaded ? g->StrokeEllipseShaded(c.rect, kShapeRed, 60, 0, c.width)
                   : g->StrokeEllipse(c.rect, kShapeRed, 60, 0, c.width);
        });
        const auto& vertices = drawn.vertices;
        const auto& indices = drawn.indices;
        EXPECT_LT(3 * indices[1].size(), 2 * indices[0].size()) << "far fewer indices";
        float worst = 0.0f;
        for (int y = 30; y < 170; ++y)
            for (int x = 30; x < 170; ++x)
            {
                const glm::vec2 p{float(x) + 0.5f, float(y) + 0.5f};
                const float rails = StrongestCoverage(vertices[0], indices[0], p);
                worst = std::max(worst, std::fabs(StrongestCoverage(vertices[1], indices[1], p) - rails));
            }
        EXPECT_LE(worst, 0.02f);
    }
}

// Shaded rings and arcs against the exact circle at pixel centres: opaque from the radius less
// half the width to the radius, 0 a fringe beyond either edge, within the sweep; past an arc's
// ends nothing, or caps that fade the band out over a fringe. A band wider than its radius covers
// the middle as the exact one does.
TEST_F(Graphics2D, ShadedRingsAndArcsCoverTheExactCircle)
{
    struct Case
    {
        const char* name;
        glm::vec2 centre;
        quorbel::test::ExactArc arc;
    };
    const Case cases[] = {
        {"wide ring", {100.3f, 99.6f}, {50, 50}},
        {"thin ring at scale 2", {100, 100}, {40, 0.1f, 0, 360, false, 2.0f}},
        {"ring of radius 0", {100.2f, 100.7f}, {0, 1}},
        {"arc with caps", {100, 100}, {60, 30, 120, 300, true}},
        {"arc wider than its radius", {100.2f, 100.7f}, {8, 20, 180, 90}},
        {"counter-clockwise arc at scale 2", {99.4f, 100.1f}, {30, 6, 90, -120, true, 2.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const quorbel::test::ExactArc& arc = c.arc;
        g->SetContentScale(arc.scale);
        g->Reset();
        arc.IsRing() ? g->StrokeCircleShaded(c.centre, kShapeRed, arc.radius, arc.width)
                     : g->DrawArcShaded(c.centre, kShapeRed, arc.caps, arc.radius, arc.width, arc.start, arc.sweep);
        g->SetContentScale(1.0f);
        const std::vector<z::Graphics2D::Vertex> vertices(g->GetVertices(), g->GetVertices() + g->GetVertexCount());
        const std::vector<std::uint16_t> indices(g->GetIndices(), g->GetIndices() + g->GetIndexCount());
        float worst = 0.0f;
        int partial = 0;
        for (int y = 30; y < 170; ++y)
            for (int x = 30; x < 170; ++x)
            {
                const glm::vec2 p{float(x) + 0.5f, float(y) + 0.5f};
                const float exact = arc.CoverageAt(p - c.centre);
                worst = std::max(worst, std::fabs(StrongestCoverage(vertices, indices, p) - exact));
                partial += exact > 0.0f && exact < 1.0f ? 1 : 0;
            }
        EXPECT_GT(partial, 2);
        EXPECT_LE(worst, 0.01f);
    }
}

// Circles in one quad against each drawn as its own ring, the rings blended at pixel centres as
// the target blends them: the same wherever at most two reach a pixel.
TEST_F(Graphics2D, ShadedCirclesCoverWhatSeparateRingsCover)
{
    struct Case
    {
        const char* name;
        glm::vec2 centre;
        float step;
        int count;
        float width;
        float scale;
    };
    const Case cases[] = {
        {"radar grid", {100.3f, 99.6f}, 7.0f, 10, 0.1f, 1.0f},
        {"wide bands that meet", {99.5f, 100.2f}, 2.5f, 20, 1.5f, 1.0f},
        {"at scale 2", {100, 100}, 4.0f, 12, 0.5f, 2.0f},
    };
    const auto record = [&](const std::function<void()>& draw) {
        g->Reset();
        draw();
        return quorbel::test::DrawnTriangles{{g->GetVertices(), g->GetVertices() + g->GetVertexCount()},
                                             {g->GetIndices(), g->GetIndices() + g->GetIndexCount()}};
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g->SetContentScale(c.scale);
        std::vector<quorbel::test::DrawnTriangles> rings;
        for (int i = 0; i < c.count; ++i)
            rings.push_back(record([&] { g->StrokeCircleShaded(c.centre, kShapeRed, float(i) * c.step, c.width); }));
        const quorbel::test::DrawnTriangles quad =
            record([&] { g->StrokeCirclesShaded(c.centre, kShapeRed, c.step, c.count, c.width); });
        g->SetContentScale(1.0f);
        EXPECT_EQ(6u, quad.indices.size());
        float worst = 0.0f;
        int partial = 0;
        for (int y = 20; y < 180; ++y)
            for (int x = 20; x < 180; ++x)
            {
                const glm::vec2 p{float(x) + 0.5f, float(y) + 0.5f};
                float clear = 1.0f;
                for (const quorbel::test::DrawnTriangles& ring : rings)
                    clear *= 1.0f - ring.AlphaAt(p) / 255.0f;
                const float expected = 1.0f - clear;
                worst = std::max(worst, std::fabs(quad.AlphaAt(p) / 255.0f - expected));
                partial += expected > 0.0f && expected < 1.0f ? 1 : 0;
            }
        EXPECT_GT(partial, 4);
        EXPECT_LE(worst, 0.01f);
    }
}

// Shaded lines against DrawLine at pixel centres: the same band along the line; at a feathered
// end the fade along the line times the fringe's (the old cap takes the smaller of the two)
// parts from it by at most a quarter where both are half way.
TEST_F(Graphics2D, ShadedLinesCoverWhatTheirRailsCover)
{
    struct Case
    {
        const char* name;
        float scale;
        glm::vec2 from;
        glm::vec2 to;
        int cap;
        float width;
        std::size_t indices;
        float atTheEnds;
    };
    const glm::vec2 a{40.3f, 50.7f};
    const glm::vec2 b{160.2f, 130.1f};
    const Case cases[] = {
        {"flat and wide", 1.0f, a, b, 0, 6.0f, 6, 0.02f},
        {"feathered, a pixel wide", 1.0f, a, b, 1, 1.0f, 6, 0.26f},
        {"feathered hairline", 1.0f, a, b, 1, 0.1f, 6, 0.26f},
        {"thin round caps are feathered", 1.0f, b, a, 2, 0.2f, 6, 0.26f},
        {"feathered at scale 2", 2.0f, a, b, 1, 0.5f, 6, 0.26f},
        {"round caps", 1.0f, a, b, 2, 5.0f, 0, 0.02f},
        {"shorter than its width", 1.0f, a, a + glm::vec2{0.3f, 0.2f}, 1, 1.0f, 6, 0.26f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RailsAndBand drawn = DrawBoth(*g, c.scale, [&](bool shaded) {
            if (shaded)
                g->DrawLineShaded(c.from, c.to, kShapeRed, c.cap, c.width);
            else
                g->DrawLine(c.from, c.to, kShapeRed, c.cap, c.width);
        });
        const auto& vertices = drawn.vertices;
        const auto& indices = drawn.indices;
        if (c.indices > 0)
            EXPECT_EQ(c.indices, indices[1].size());
        else
            EXPECT_LT(indices[1].size(), indices[0].size());
        float along = 0.0f;
        float atTheEnds = 0.0f;
        for (int y = 30; y < 170; ++y)
            for (int x = 30; x < 170; ++x)
            {
                const glm::vec2 p{float(x) + 0.5f, float(y) + 0.5f};
                const float difference = std::fabs(StrongestCoverage(vertices[1], indices[1], p) -
                                                   StrongestCoverage(vertices[0], indices[0], p));
                float& worst = Distance(p, c.from) < 3.0f || Distance(p, c.to) < 3.0f ? atTheEnds : along;
                worst = std::max(worst, difference);
            }
        EXPECT_LE(along, 0.02f);
        EXPECT_LE(atTheEnds, c.atTheEnds);
    }
}
