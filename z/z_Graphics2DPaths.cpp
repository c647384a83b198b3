// Rounded rectangles of z::Graphics2D whose fringes (one device pixel wide, alpha 0 outside) the
// default fragment shader shades: filled as one quad from the box's distance function, stroked and
// marked at its corners with the chord counts the caller chooses.
#include "z_Graphics2D.h"

#include <algorithm>
#include <cmath>

namespace z
{

namespace
{

constexpr float kQuarterTurn = 1.5707964f;

// A rounded rectangle's outline, clockwise on screen from the top of its left side: chords + 1
// points a corner, each with the direction in which outlines at a distance lie and the factor
// (the miter) by which a distance along it exceeds the distance from the chords either side. A
// corner's first and last point take the straight side's normal: off the chord beside them by
// less than a fiftieth at the largest step.
class RoundedOutline
{
public:
    RoundedOutline(const Rectangle<float>& rect, glm::vec2 translation, float radius, int chords)
        : r(radius), c(chords), step(kQuarterTurn / static_cast<float>(chords)), s(std::sin(step)),
          co(std::cos(step)), inside(1.0f / std::cos(step / 2))
    {
        const float x = rect.x + translation.x;
        const float y = rect.y + translation.y;
        centres[0] = {x + r, y + r};
        centres[1] = {x + rect.w - r, y + r};
        centres[2] = {x + rect.w - r, y + rect.h - r};
        centres[3] = {x + r, y + rect.h - r};
    }

    int PointsPerCorner() const { return c + 1; }
    glm::vec2 Centre(int corner) const { return centres[corner]; }
    // Each corner starts on an axis (left, up, right, down) and turns by `step`.
    glm::vec2 Start(int corner) const { return kStarts[corner]; }
    glm::vec2 Turned(glm::vec2 d) const { return {d.x * co - d.y * s, d.x * s + d.y * co}; }
    float Miter(int i) const { return i == 0 || i == c ? 1.0f : inside; }
    float Radius() const { return r; }

private:
    static constexpr glm::vec2 kStarts[4] = {{-1.0f, 0.0f}, {0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
    float r;
    int c;
    float step;
    float s;
    float co;
    float inside;
    glm::vec2 centres[4];
};

}

void Graphics2D::FillRoundedRectShaded(const Rectangle<float>& rect, const ColorRGBA& color, float r)
{
    if (!(r > 0.0f))
    {
        FillRoundedRect(rect, color, r);
        return;
    }
    if (!(rect.w > 0.0f) || !(rect.h > 0.0f) || IsCulled(rect))
        return;
    const float f = fringe;
    const float hw = rect.w / 2;
    const float hh = rect.h / 2;
    const float radius = std::min({r, hw, hh});
    const glm::vec2 centre{rect.x + translation.x + hw, rect.y + translation.y + hh};
    const Color8 col = ToBytes(color);
    // The quad reaches a fringe past the outline, where the coverage has fallen to 0.
    const glm::vec2 reach{hw + f, hh + f};
    const glm::vec2 corners[4] = {{-reach.x, -reach.y}, {reach.x, -reach.y}, {reach.x, reach.y}, {-reach.x, reach.y}};
    MakeRoom(4, 6);
    const std::uint32_t base = vertexCount;
    Vertex* v = LockVertices();
    for (const glm::vec2 c : corners)
        *v++ = {centre.x + c.x, centre.y + c.y, col.r, col.g, col.b, col.a, c.x / f, c.y / f,
                (hw - radius) / f, (hh - radius) / f, radius / f + 1.0f};
    std::uint16_t* out = LockIndices();
    for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        *out++ = static_cast<std::uint16_t>(base + i);
    UnlockBuffers();
    QueueBatch(4, 6, nullptr, nullptr);
}

namespace
{

// One cross-section of a shaded band whose middle passes through p: its outer rail a half extent
// out along the miter direction d (times the miter), its inner rail at `inner`, the half extent in
// from the middle.
void BandSection(Graphics2D::Vertex* v, glm::vec2 p, glm::vec2 d, float miter, glm::vec2 inner, float reach, float f,
                 const Graphics2D::Vertex& c)
{
    const glm::vec2 b = p + reach * miter * d;
    const float half = reach / f;
    v[0] = {inner.x, inner.y, c.r, c.g, c.b, c.a, -half, -half};
    v[1] = {b.x, b.y, c.r, c.g, c.b, c.a, half, -half};
}

// The inner rail of a corner's section: along the miter, or, where the band is wider than the
// corner's radius and the offset arc would fold over itself, the corner of the sides' inner rails.
class InnerRail
{
public:
    InnerRail(const RoundedOutline& outline, int corner, float reach)
        : centre(outline.Centre(corner)), r(outline.Radius()), reach(reach),
          sharp(reach * outline.Miter(1) > r),
          point(centre + (r - reach) * (outline.Start(corner) + outline.Start((corner + 1) % 4)))
    {
    }
    glm::vec2 At(glm::vec2 d, float miter) const { return sharp ? point : centre + (r - reach * miter) * d; }

private:
    glm::vec2 centre;
    float r;
    float reach;
    bool sharp;
    glm::vec2 point;
};

void BandQuads(std::uint16_t*& out, std::uint32_t first, std::uint32_t second)
{
    const std::uint32_t tri[6] = {first, second, first + 1, first + 1, second, second + 1};
    for (std::uint32_t index : tri)
        *out++ = static_cast<std::uint16_t>(index);
}

}

void Graphics2D::StrokeRoundedRectShaded(const Rectangle<float>& rect, const ColorRGBA& color, float l, float r,
                                         int chords)
{
    if (!(r > 0.0f))
    {
        StrokeRoundedRect(rect, color, l, r);
        return;
    }
    if (IsCulled(rect))
        return;
    const int c = std::max(ClampCount("StrokeRoundedRectShaded", std::max(chords, 1), 8, 8, 24, 24), 1);
    const std::uint32_t n = 4 * static_cast<std::uint32_t>(c + 1);
    const Color8 col = ToBytes(color);
    const float f = fringe;
    // StrokeRoundedRect's sides: lines half the width, centred on the outline.
    const float reach = l / 4 + f;
    const Vertex paint{0.0f, 0.0f, col.r, col.g, col.b, col.a, 0.0f, 0.0f};
    const RoundedOutline outline(rect, translation, r, c);
    MakeRoom(2 * n, 6 * n);
    Vertex* v = LockVertices();
    std::uint16_t* out = LockIndices();
    for (int corner = 0; corner < 4; ++corner)
    {
        const InnerRail inner(outline, corner, reach);
        glm::vec2 d = outline.Start(corner);
        for (int i = 0; i < outline.PointsPerCorner(); ++i)
        {
            BandSection(v, outline.Centre(corner) + r * d, d, outline.Miter(i), inner.At(d, outline.Miter(i)), reach,
                        f, paint);
            v += 2;
            d = outline.Turned(d);
        }
    }
    const std::uint32_t base = vertexCount;
    for (std::uint32_t k = 0; k < n; ++k)
        BandQuads(out, base + 2 * k, base + 2 * ((k + 1) % n));
    UnlockBuffers();
    QueueBatch(2 * n, 6 * n, nullptr, nullptr);
}

void Graphics2D::DrawRoundedCornerMarksShaded(const Rectangle<float>& rect, const ColorRGBA& color, float l, float r,
                                              float arm, int chords)
{
    if (!(r > 0.0f))
    {
        DrawRoundedCornerMarks(rect, color, l, r, arm);
        return;
    }
    if (IsCulled(rect))
        return;
    if (r >= arm)
    {
        // Only the arcs, with DrawArc's caps, as DrawRoundedCornerMarks draws them.
        const float x = rect.x;
        const float y = rect.y;
        const float arc = CornerArcRadius(r, l);
        const int k = std::max(chords, 1);
        DrawArcShaded({x + r, y + r}, color, true, arc, l, 180.0f, 90.0f, k);
        DrawArcShaded({x + r, y + rect.h - r}, color, true, arc, l, 90.0f, 90.0f, k);
        DrawArcShaded({x + rect.w - r, y + r}, color, true, arc, l, 270.0f, 90.0f, k);
        DrawArcShaded({x + rect.w - r, y + rect.h - r}, color, true, arc, l, 0.0f, 90.0f, k);
        return;
    }
    const int c = std::max(ClampCount("DrawRoundedCornerMarksShaded", std::max(chords, 1), 24, 8, 48, 24), 1);
    const std::uint32_t sections = static_cast<std::uint32_t>(c) + 3;
    const std::uint32_t vertices = 8 * sections;
    const std::uint32_t indices = 24 * (sections - 1);
    const Color8 col = ToBytes(color);
    const float f = fringe;
    const float reach = l / 4 + f;
    const Vertex paint{0.0f, 0.0f, col.r, col.g, col.b, col.a, 0.0f, 0.0f};
    const RoundedOutline outline(rect, translation, r, c);
    MakeRoom(vertices, indices);
    Vertex* v = LockVertices();
    std::uint16_t* out = LockIndices();
    const std::uint32_t base = vertexCount;
    for (int corner = 0; corner < 4; ++corner)
    {
        // An arm along the side before the arc, the arc, and an arm along the side after it; the
        // arms' ends are flat, as DrawRoundedCornerMarks's lines are.
        const InnerRail inner(outline, corner, reach);
        glm::vec2 d = outline.Start(corner);
        const glm::vec2 centre = outline.Centre(corner);
        const glm::vec2 before{d.y, -d.x};
        const glm::vec2 armStart = centre + r * d + (arm - r) * before;
        BandSection(v, armStart, d, 1.0f, armStart - reach * d, reach, f, paint);
        v += 2;
        for (int i = 0; i < outline.PointsPerCorner(); ++i)
        {
            BandSection(v, centre + r * d, d, outline.Miter(i), inner.At(d, outline.Miter(i)), reach, f, paint);
            v += 2;
            if (i + 1 < outline.PointsPerCorner())
                d = outline.Turned(d);
        }
        const glm::vec2 after{-d.y, d.x};
        const glm::vec2 armEnd = centre + r * d + (arm - r) * after;
        BandSection(v, armEnd, d, 1.0f, armEnd - reach * d, reach, f, paint);
        v += 2;
        const std::uint32_t first = base + 2 * sections * static_cast<std::uint32_t>(corner);
        for (std::uint32_t k = 0; k + 1 < sections; ++k)
            BandQuads(out, first + 2 * k, first + 2 * k + 2);
    }
    UnlockBuffers();
    QueueBatch(vertices, indices, nullptr, nullptr);
}

}
