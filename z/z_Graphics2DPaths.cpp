// Outlines of z::Graphics2D whose chord counts the caller chooses: a rounded rectangle filled,
// stroked and marked at its corners, the fringes (one device pixel wide, alpha 0 outside) shaded by
// the default fragment shader.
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

void Graphics2D::FillRoundedRectShaded(const Rectangle<float>& rect, const ColorRGBA& color, float r, int chords)
{
    if (!(r > 0.0f))
    {
        FillRoundedRect(rect, color, r);
        return;
    }
    if (IsCulled(rect))
        return;
    const int c = std::max(ClampCount("FillRoundedRectShaded", std::max(chords, 1), 8, 8, 30, 12), 1);
    const std::uint32_t perCorner = static_cast<std::uint32_t>(c) + 1;
    const std::uint32_t n = 4 * perCorner;
    const std::uint32_t vertices = 2 * n;
    const std::uint32_t indices = 12 * static_cast<std::uint32_t>(c) + 30;
    const Color8 col = ToBytes(color);
    const float f = fringe;
    const RoundedOutline outline(rect, translation, r, c);

    MakeRoom(vertices, indices);
    Vertex* v = LockVertices();
    std::uint16_t* out = LockIndices();
    // The rim, the outline pushed out by the fringe, where the coverage reaches 0 (u 1, -v 1);
    // the shader's -v - |u| then grows with the distance from the rim, in fringes.
    Vertex* rim = v;
    for (int corner = 0; corner < 4; ++corner)
    {
        glm::vec2 d = outline.Start(corner);
        for (int i = 0; i < outline.PointsPerCorner(); ++i)
        {
            const glm::vec2 q = outline.Centre(corner) + (r + f * outline.Miter(i)) * d;
            *v++ = {q.x, q.y, col.r, col.g, col.b, col.a, 1.0f, -1.0f};
            d = outline.Turned(d);
        }
    }
    // The corners' centres, for the sides and the body between them: r + f from the rim.
    Vertex* centres = v;
    for (int corner = 0; corner < 4; ++corner)
    {
        const glm::vec2 o = outline.Centre(corner);
        *v++ = {o.x, o.y, col.r, col.g, col.b, col.a, 1.0f, -1.0f - (r + f) / f};
    }
    // Each corner's chords fan out from its centre, which is apart from each chord by its own
    // distance: a centre of its own per chord.
    const std::uint32_t base = vertexCount;
    const std::uint32_t fans = base + n + 4;
    for (std::uint32_t corner = 0; corner < 4; ++corner)
        for (std::uint32_t i = 0; i + 1 < perCorner; ++i)
        {
            const std::uint32_t k = corner * perCorner + i;
            const glm::vec2 a{rim[k].x, rim[k].y};
            const glm::vec2 b{rim[k + 1].x, rim[k + 1].y};
            const glm::vec2 o{centres[corner].x, centres[corner].y};
            const glm::vec2 along = b - a;
            const float length = std::sqrt(along.x * along.x + along.y * along.y);
            const float distance =
                length > 1e-6f ? std::fabs((a.x - o.x) * along.y - (a.y - o.y) * along.x) / length : r + f;
            *v++ = {o.x, o.y, col.r, col.g, col.b, col.a, 1.0f, -1.0f - distance / f};
            const std::uint32_t apex = fans + corner * static_cast<std::uint32_t>(c) + i;
            const std::uint32_t tri[3] = {apex, base + k, base + k + 1};
            for (std::uint32_t index : tri)
                *out++ = static_cast<std::uint16_t>(index);
        }
    // The sides: from a corner's last rim point to the next corner's first, over their centres.
    for (std::uint32_t corner = 0; corner < 4; ++corner)
    {
        const std::uint32_t next = (corner + 1) % 4;
        const std::uint32_t a = base + corner * perCorner + perCorner - 1;
        const std::uint32_t b = base + next * perCorner;
        const std::uint32_t ca = base + n + corner;
        const std::uint32_t cb = base + n + next;
        const std::uint32_t tri[6] = {ca, a, b, ca, b, cb};
        for (std::uint32_t index : tri)
            *out++ = static_cast<std::uint16_t>(index);
    }
    const std::uint32_t body[6] = {base + n, base + n + 1, base + n + 2, base + n, base + n + 2, base + n + 3};
    for (std::uint32_t index : body)
        *out++ = static_cast<std::uint16_t>(index);
    UnlockBuffers();
    QueueBatch(vertices, indices, nullptr, nullptr);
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
