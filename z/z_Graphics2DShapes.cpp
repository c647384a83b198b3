// Shapes of z::Graphics2D: rectangles, ellipses, pies, arcs, lines, polylines, curves, rounded
// rectangles and shadows. Curved and slanted edges carry a fringe one device pixel wide whose
// outer vertices have alpha 0.
#include "z_Graphics2D.h"
#include "z_Graphics2DQuadCorners.h"

#include "z_LineIntersection.h"
#include "z_Log.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

namespace z
{

namespace
{

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
// One turn in radians.
constexpr float kFullTurn = 6.2831855f;
// Point lists built per call (curves, dashed and ticked ellipses) stay below this.
constexpr int kMaxPoints = 16384;

// An integer estimate of 1/sqrt(r) refined by one Newton step, (1.5 - 0.5 r y^2) y; for r = 0 the
// result is large but finite, so a zero vector times it stays zero.
float FastInvSqrt(float r)
{
    const std::uint32_t bits = 0x5F375A86u - (std::bit_cast<std::uint32_t>(r) >> 1);
    const float y = std::bit_cast<float>(bits);
    return (1.5f - (0.5f * r) * y * y) * y;
}

float FastSqrt(float r)
{
    // Used for segment counts, where a small error only moves a count by one: FastSqrt(100) is
    // about 10.
    return 1.0f / FastInvSqrt(r);
}

// A float count as an int: NaN and negatives give 0, huge values INT_MAX, for clamping later.
int ToCount(float value)
{
    // NaN fails every comparison, so this catches it with the negatives.
    if (!(value > 0.0f))
        return 0;
    // 2147483520 is the largest float below 2^31: anything smaller converts to int in range.
    if (value >= 2147483520.0f)
        return INT_MAX;
    // Truncates: 7.9 gives 7.
    return static_cast<int>(value);
}

// Zero for a zero-length vector, so degenerate segments stay finite.
glm::vec2 Unit(const glm::vec2& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length == 0.0f)
        return {0.0f, 0.0f};
    return v / length;
}

float Length(const glm::vec2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

glm::vec2 Direction(float degrees)
{
    const float radians = degrees * kDegreesToRadians;
    return {std::cos(radians), std::sin(radians)};
}

// Start 1 faces right, 2 down the screen, 3 left, any other value up.
glm::vec2 StartDirection(int start)
{
    switch (start)
    {
    case 1: return {1.0f, 0.0f};
    case 2: return {0.0f, 1.0f};
    case 3: return {-1.0f, 0.0f};
    default: return {0.0f, -1.0f};
    }
}

// n directions from the first, each the previous one rotated clockwise on screen by step radians.
void Directions(std::vector<glm::vec2>& out, glm::vec2 first, float step, int n)
{
    // Reuses the vector's capacity, so a scratch buffer stops allocating once it has held the
    // largest count.
    out.resize(static_cast<std::size_t>(n));
    const float s = std::sin(step);
    const float c = std::cos(step);
    glm::vec2 d = first;
    for (int i = 0; i < n; ++i)
    {
        out[static_cast<std::size_t>(i)] = d;
        // One sin and one cos serve all n directions: each is the previous one rotated.
        d = {d.x * c - d.y * s, d.x * s + d.y * c};
    }
}

float AngleDegrees(const glm::vec2& v)
{
    // Degrees in -180 to 180, the start angle FillPie takes.
    return std::atan2(v.y, v.x) * kRadiansToDegrees;
}

// The six triangles that join two rings of four radii (inner fade, inner edge, outer edge,
// outer fade) at a and b.
void RingSegment(std::uint16_t*& out, std::uint32_t a, std::uint32_t b)
{
    // a .. a + 3 and b .. b + 3 are the four radii at two neighbouring directions; each pair of
    // neighbouring radii makes a quad of two triangles: inner fade, band, outer fade.
    const std::uint32_t tri[18] = {a + 1, b + 1, a,     a,     b + 1, b,     a + 2, b + 2, a + 1,
                                   a + 1, b + 2, b + 1, a + 3, b + 3, a + 2, a + 2, b + 3, b + 2};
    for (std::uint32_t index : tri)
        *out++ = static_cast<std::uint16_t>(index);
}
}

// ---- Rectangles ----

void Graphics2D::FillRectGradient(const Rectangle<float>& rect, const ColorRGBA& topLeft, const ColorRGBA& topRight,
                                  const ColorRGBA& bottomLeft, const ColorRGBA& bottomRight)
{
    // Culled rectangles write nothing, so no buffer room is taken.
    if (IsCulled(rect))
        return;
    // Corner order top left, top right, bottom left, bottom right, as the corners below.
    const Color8 colors[4] = {ToBytes(topLeft), ToBytes(topRight), ToBytes(bottomLeft), ToBytes(bottomRight)};
    MakeRoom(4, 6);
    const float x = rect.x + translation.x;
    const float y = rect.y + translation.y;
    const glm::vec2 corners[4] = {{x, y}, {x + rect.w, y}, {x, y + rect.h}, {x + rect.w, y + rect.h}};
    Vertex* v = LockVertices();
    std::uint16_t* i = LockIndices();
    for (int k = 0; k < 4; ++k)
        v[k] = {corners[k].x, corners[k].y, colors[k].r, colors[k].g, colors[k].b, colors[k].a, kSolidUV.x,
                kSolidUV.y};
    // Indices are absolute: they start at the vertex count already in the buffer.
    const std::uint16_t b = static_cast<std::uint16_t>(vertexCount);
    // Triangles top left, top right, bottom left and bottom left, top right, bottom right.
    const std::uint16_t tri[6] = {b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2),
                                  static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 1),
                                  static_cast<std::uint16_t>(b + 3)};
    std::copy(std::begin(tri), std::end(tri), i);
    UnlockBuffers();
    const bool solid = colors[0] == colors[1] && colors[0] == colors[2] && colors[0] == colors[3];
    // Only an opaque single colour at least kLeastFillAhead on both sides goes to QueueSolidFill;
    // gradients, translucency and thin fills go through QueueBatch.
    if (solid && colors[0].a == 255 && std::min(rect.w, rect.h) >= kLeastFillAhead)
        QueueSolidFill(4, 6);
    else
        QueueBatch(4, 6, nullptr, nullptr);
}

void Graphics2D::FillRect(const Rectangle<float>& rect, const ColorRGBA& color)
{
    FillRectGradient(rect, color, color, color, color);
}

void Graphics2D::StrokeRectGradient(const Rectangle<float>& rect, const ColorRGBA& c1, const ColorRGBA& c2,
                                    const ColorRGBA& c3, const ColorRGBA& c4, float l)
{
    // Culled with the line width as margin.
    if (IsCulled(rect, l))
        return;
    const float x = rect.x;
    const float y = rect.y;
    const float w = rect.w;
    const float h = rect.h;
    // The side bars take the full height and the top and bottom bars fit between them, so no
    // corner is drawn twice: a 100 x 50 rect with l = 2 gives side bars at 0 and 98 and top and
    // bottom bars 96 wide from 2.
    FillRectGradient({x, y, l, h}, c1, c1, c3, c3);
    FillRectGradient({x + w - l, y, l, h}, c2, c2, c4, c4);
    // c1 and c2 belong to the top corners and c3 and c4 to the bottom, so each bar fades between
    // the corners it joins.
    FillRectGradient({x + l, y, w - 2 * l, l}, c1, c2, c1, c2);
    FillRectGradient({x + l, y + h - l, w - 2 * l, l}, c3, c4, c3, c4);
}

void Graphics2D::StrokeRect(const Rectangle<float>& rect, const ColorRGBA& color, float lineWidth)
{
    if (IsCulled(rect, lineWidth))
        return;
    StrokeRectGradient(rect, color, color, color, color, lineWidth);
}

void Graphics2D::StrokeRectDashed(const Rectangle<float>& rect, const ColorRGBA& color, const ColorRGBA& dashColor,
                                  float l)
{
    StrokeRect(rect, color, l);
    // frac runs 0 to 1 with the clock, so phase runs from -5 up to 5 and the dashes march; its
    // period of 10 units matches the dash spacing, so the wrap is not seen.
    const double t = dashClock() * 0.002;
    const double frac = t - std::floor(t);
    const float phase = 2.0f * static_cast<float>(frac * 5.0) - 5.0f;

    PushTranslation();
    // The dashes are placed in the rectangle's own coordinates; PopTranslation restores the
    // caller's offset.
    Translate({rect.x, rect.y});
    // One edge pair: dashes of 5 every 10 units, clipped to the edge's length.
    auto dashes = [this, phase](float length, auto&& draw) {
        int count = 0;
        for (float g = phase; g < length; g += 10.0f)
        {
            // Caps the dashes on one edge, so a huge rectangle cannot fill the buffers.
            if (++count > kMaxPoints)
            {
                LogWarning(logger, "StrokeRectDashed: edge of %f units clamped to %d dashes",
                           static_cast<double>(length), kMaxPoints);
                break;
            }
            float start;
            float dash;
            if (g < 0.0f)
            {
                start = std::min(length, 0.0f);
                // A dash starting before the edge keeps its visible part: phase -2.5 gives a first
                // dash 2.5 long at 0.
                dash = 5.0f + g;
            }
            else
            {
                start = std::min(length, g);
                // The last dash is cut at the edge: length 23 and g 20 give a dash of 3.
                dash = g + 5.0f > length ? length - g : 5.0f;
            }
            draw(start, dash);
        }
    };
    const float w = rect.w;
    const float h = rect.h;
    // Top and bottom edges use the horizontal offsets; the left and right edges below use the same
    // pattern down the height.
    dashes(w, [&](float start, float dash) {
        FillRect({start, 0.0f, dash, l}, dashColor);
        FillRect({start, h - l, dash, l}, dashColor);
    });
    dashes(h, [&](float start, float dash) {
        FillRect({0.0f, start, l, dash}, dashColor);
        FillRect({w - l, start, l, dash}, dashColor);
    });
    PopTranslation();
}

void Graphics2D::DrawCornerMarks(const Rectangle<float>& rect, const ColorRGBA& color, float t, float arm)
{
    const float x = rect.x;
    const float y = rect.y;
    const float w = rect.w;
    const float h = rect.h;
    // Arms longer than half a side stop there, where the next corner's mark takes over.
    const float across = std::min(arm, w / 2);
    const float down = std::min(arm, h / 2);
    // The horizontal arms start past the vertical ones: none where those take the whole arm.
    const bool arms = across > t;
    FillRect({x, y, t, down}, color);
    if (arms)
        FillRect({x + t, y, across - t, t}, color);
    FillRect({x, y + h - down, t, down}, color);
    if (arms)
        FillRect({x + t, y + h - t, across - t, t}, color);
    FillRect({x + w - t, y, t, down}, color);
    if (arms)
        FillRect({x + w - across, y, across - t, t}, color);
    FillRect({x + w - t, y + h - down, t, down}, color);
    if (arms)
        FillRect({x + w - across, y + h - t, across - t, t}, color);
}

// ---- Quadrilaterals and triangles ----

void Graphics2D::FillQuad(const glm::vec2& p0, const glm::vec2& p1, const glm::vec2& p2, const glm::vec2& p3,
                          const ColorRGBA& color)
{
    // No fringe: the quad's edges are not faded, and the fan from p0 covers it only when it is
    // convex.
    const Color8 c = ToBytes(color);
    MakeRoom(4, 6);
    Vertex* v = LockVertices();
    std::uint16_t* i = LockIndices();
    const glm::vec2 points[4] = {p0, p1, p2, p3};
    for (int k = 0; k < 4; ++k)
    {
        const glm::vec2 p = points[k] + translation;
        v[k] = {p.x, p.y, c.r, c.g, c.b, c.a, kSolidUV.x, kSolidUV.y};
    }
    const std::uint32_t b = vertexCount;
    const std::uint32_t tri[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    for (std::uint32_t index : tri)
        *i++ = static_cast<std::uint16_t>(index);
    UnlockBuffers();
    QueueBatch(4, 6, nullptr, nullptr);
}

void Graphics2D::FillTriangle(const glm::vec2& p0, const glm::vec2& p1, const glm::vec2& p2, const ColorRGBA& color)
{
    const Color8 c = ToBytes(color);
    const Color8 faded = Faded(c);
    // Six vertices and 21 indices: the inner triangle plus two triangles for each edge's fringe.
    MakeRoom(6, 21);
    const float f = fringe;
    // The sign of the cross product is the winding; the normals are flipped so that they point
    // away from the triangle for either winding.
    const float cross = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
    auto normal = [f, cross](const glm::vec2& a, const glm::vec2& b) {
        glm::vec2 n = f * Unit({-(b.y - a.y), b.x - a.x});
        return cross > 0.0f ? -n : n;
    };
    const glm::vec2 n01 = normal(p0, p1);
    const glm::vec2 n12 = normal(p1, p2);
    const glm::vec2 n20 = normal(p2, p0);
    glm::vec2 at0;
    glm::vec2 at1;
    glm::vec2 at2;
    // Each outer corner is where the two neighbouring edges meet once moved out by one fringe: at1
    // lies outside p1.
    IntersectLines(p0 + n01, p1 + n01, p1 + n12, p2 + n12, at1);
    IntersectLines(p1 + n12, p2 + n12, p2 + n20, p0 + n20, at2);
    IntersectLines(p2 + n20, p0 + n20, p0 + n01, p1 + n01, at0);

    Vertex* v = LockVertices();
    std::uint16_t* i = LockIndices();
    // Vertices 0 to 2 are the opaque corners, 3 to 5 the faded outer corners of p1, p2 and p0.
    const glm::vec2 points[6] = {p0, p1, p2, at1, at2, at0};
    for (int k = 0; k < 6; ++k)
    {
        const glm::vec2 p = points[k] + translation;
        const Color8& col = k < 3 ? c : faded;
        v[k] = {p.x, p.y, col.r, col.g, col.b, col.a, kSolidUV.x, kSolidUV.y};
    }
    const std::uint32_t b = vertexCount;
    // After the inner triangle, each edge joins its two opaque corners to their outer corners with
    // two triangles.
    const std::uint32_t tri[21] = {0, 1, 2, 0, 3, 1, 3, 4, 1, 1, 4, 2, 4, 5, 2, 2, 5, 0, 5, 3, 0};
    for (std::uint32_t index : tri)
        *i++ = static_cast<std::uint16_t>(b + index);
    UnlockBuffers();
    QueueBatch(6, 21, nullptr, nullptr);
}

// ---- Ellipses and circles ----

void Graphics2D::FillEllipse(const Rectangle<float>& rect, const ColorRGBA& color, int segments, int start)
{
    if (IsCulled(rect))
        return;
    const Color8 c = ToBytes(color);
    const Color8 faded = Faded(c);
    const float rx = rect.w / 2;
    const float ry = rect.h / 2;
    const glm::vec2 centre{rect.x + rx + translation.x, rect.y + ry + translation.y};
    // The automatic count is 10 sqrt(larger radius): a radius of 100 gives 100 segments, 4 gives
    // 20; negative counts become 0 before ClampCount.
    int n = segments != 0 ? std::max(segments, 0) : ToCount(10.0f * FastSqrt(std::max(rx, ry)));
    n = ClampCount("FillEllipse", n, 1, 2, 0, 9);
    // The centre plus an edge and a fringe vertex in each direction.
    const std::uint32_t vertices = 2 * static_cast<std::uint32_t>(n) + 1;
    // Per segment one fan triangle and one fringe quad.
    const std::uint32_t indices = 9 * static_cast<std::uint32_t>(n);

    // A member reused across calls, so it is overwritten by each shape.
    std::vector<glm::vec2>& directions = directionScratch;
    Directions(directions, StartDirection(start), kFullTurn / static_cast<float>(n), n);
    MakeRoom(vertices, indices);
    Vertex* v = LockVertices();
    std::uint16_t* out = LockIndices();
    const float f = fringe;
    v[0] = {centre.x, centre.y, c.r, c.g, c.b, c.a, kSolidUV.x, kSolidUV.y};
    for (int k = 0; k < n; ++k)
    {
        const glm::vec2 d = directions[static_cast<std::size_t>(k)];
        v[1 + 2 * k] = {centre.x + rx * d.x, centre.y + ry * d.y, c.r, c.g, c.b, c.a, kSolidUV.x, kSolidUV.y};
        // The fringe is added to each radius, so the faded rim lies one fringe outside the edge.
        v[2 + 2 * k] = {centre.x + (rx + f) * d.x, centre.y + (ry + f) * d.y, faded.r, faded.g, faded.b, faded.a,
                        kSolidUV.x, kSolidUV.y};
    }
    const std::uint32_t b = vertexCount;
    for (int k = 0; k < n; ++k)
    {
        const std::uint32_t ri = b + 1 + 2 * static_cast<std::uint32_t>(k);
        // The last segment wraps round to the first direction.
        const std::uint32_t rj = b + 1 + 2 * static_cast<std::uint32_t>((k + 1) % n);
        // The fan triangle from the centre, then the fringe quad between the two rims.
        const std::uint32_t tri[9] = {b, ri, rj, ri + 1, rj + 1, ri, ri, rj + 1, rj};
        for (std::uint32_t index : tri)
            *out++ = static_cast<std::uint16_t>(index);
    }
    UnlockBuffers();
    QueueBatch(vertices, indices, nullptr, nullptr);
}

void Graphics2D::FillCircle(const glm::vec2& centre, const ColorRGBA& color, int segments, int start, float radius)
{
    FillEllipse({centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}, color, segments, start);
}

void Graphics2D::StrokeEllipse(const Rectangle<float>& rect, const ColorRGBA& color, int segments, int start,
                               float lineWidth)
{
    if (IsCulled(rect, lineWidth))
        return;
    const Color8 c = ToBytes(color);
    const Color8 faded = Faded(c);
    const float rx = rect.w / 2;
    const float ry = rect.h / 2;
    const glm::vec2 centre{rect.x + rx + translation.x, rect.y + ry + translation.y};
    int n = segments != 0 ? std::max(segments, 0) : ToCount(std::roundf(10.0f * FastSqrt(std::max(rx, ry))));
    n = ClampCount("StrokeEllipse", n, 0, 4, 0, 18);
    // A zero count, from a zero segments argument on a tiny ellipse or a clamp, draws nothing.
    if (n == 0)
        return;
    // Four rings per direction, joined by RingSegment.
    const std::uint32_t vertices = 4 * static_cast<std::uint32_t>(n);
    const std::uint32_t indices = 18 * static_cast<std::uint32_t>(n);

    std::vector<glm::vec2>& directions = directionScratch;
    Directions(directions, StartDirection(start), kFullTurn / static_cast<float>(n), n);
    MakeRoom(vertices, indices);
    Vertex* v = LockVertices();
    std::uint16_t* out = LockIndices();
    const float h = lineWidth / 2;
    const float f = fringe;
    // The band lies inside the rectangle's edge: rx 50, lineWidth 4 and fringe 1 give radii 47,
    // 48, 50, 51.
    const glm::vec2 radii[4] = {{rx - h - f, ry - h - f}, {rx - h, ry - h}, {rx, ry}, {rx + f, ry + f}};
    for (int k = 0; k < n; ++k)
    {
        const glm::vec2 d = directions[static_cast<std::size_t>(k)];
        for (int ring = 0; ring < 4; ++ring)
        {
            const Color8& col = ring == 0 || ring == 3 ? faded : c;
            v[4 * k + ring] = {centre.x + radii[ring].x * d.x, centre.y + radii[ring].y * d.y, col.r, col.g, col.b,
                               col.a, kSolidUV.x, kSolidUV.y};
        }
    }
    const std::uint32_t b = vertexCount;
    for (int k = 0; k < n; ++k)
        RingSegment(out, b + 4 * static_cast<std::uint32_t>(k), b + 4 * static_cast<std::uint32_t>((k + 1) % n));
    UnlockBuffers();
    QueueBatch(vertices, indices, nullptr, nullptr);
}

void Graphics2D::StrokeCircle(const glm::vec2& centre, const ColorRGBA& color, int segments, int start, float radius,
                              float lineWidth)
{
    StrokeEllipse({centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}, color, segments, start, lineWidth);
}

void Graphics2D::StrokeCircleHairline(const glm::vec2& centre, const ColorRGBA& color, int segments, int start,
                                      float radius, float lineWidth)
{
    const Rectangle<float> rect{centre.x - radius, centre.y - radius, 2 * radius, 2 * radius};
    if (IsCulled(rect, lineWidth))
        return;
    // A negative width is treated as zero.
    const float h = std::max(lineWidth, 0.0f) / 2;
    const float f = fringe;
    // The opaque band's coverage, h + f across, now carried by a peak whose ramps cover h / 2 + f.
    ColorRGBA raised = color;
    // Example: h 0.5 and f 1 raise alpha by 1.5 / 1.25 = 1.2, so 0.5 becomes 0.6 and 0.9 is capped
    // at 1.
    raised.a = std::min(1.0f, color.a * (h + f) / (h / 2 + f));
    const Color8 c = ToBytes(raised);
    const Color8 faded = Faded(c);
    const glm::vec2 o{centre.x + translation.x, centre.y + translation.y};
    int n = segments != 0 ? std::max(segments, 0) : ToCount(std::roundf(10.0f * FastSqrt(radius)));
    n = ClampCount("StrokeCircleHairline", n, 0, 3, 0, 12);
    if (n == 0)
        return;
    const std::uint32_t vertices = 3 * static_cast<std::uint32_t>(n);
    const std::uint32_t indices = 12 * static_cast<std::uint32_t>(n);
    std::vector<glm::vec2>& directions = directionScratch;
    Directions(directions, StartDirection(start), kFullTurn / static_cast<float>(n), n);
    MakeRoom(vertices, indices);
    Vertex* v = LockVertices();
    std::uint16_t* out = LockIndices();
    // An inner fade, a peak and an outer fade: radius 20, width 1 and fringe 1 give 18.5, 19.75,
    // 21.
    const float radii[3] = {radius - h - f, radius - h / 2, radius + f};
    for (int k = 0; k < n; ++k)
    {
        const glm::vec2 d = directions[static_cast<std::size_t>(k)];
        for (int ring = 0; ring < 3; ++ring)
        {
            const Color8& col = ring == 1 ? c : faded;
            const glm::vec2 p = o + radii[ring] * d;
            v[3 * k + ring] = {p.x, p.y, col.r, col.g, col.b, col.a, kSolidUV.x, kSolidUV.y};
        }
    }
    const std::uint32_t b = vertexCount;
    for (int k = 0; k < n; ++k)
    {
        const std::uint32_t i = b + 3 * static_cast<std::uint32_t>(k);
        const std::uint32_t j = b + 3 * static_cast<std::uint32_t>((k + 1) % n);
        // Two quads per segment: the ramp up to the peak and the ramp down from it.
        const std::uint32_t tri[12] = {i + 1, j + 1, i, i, j + 1, j, i + 2, j + 2, i + 1, i + 1, j + 2, j + 1};
        for (std::uint32_t index : tri)
            *out++ = static_cast<std::uint16_t>(index);
    }
    UnlockBuffers();
    QueueBatch(vertices, indices, nullptr, nullptr);
}

namespace
{

// The points of an ellipse outline, for the dashed and ticked outlines.
std::vector<glm::vec2> EllipsePoints(const Rectangle<float>& rect, int n, int start)
{
    // No translation here: the points go to DrawLine and DrawPolyline, which add it themselves.
    const float rx = rect.w / 2;
    const float ry = rect.h / 2;
    const glm::vec2 centre{rect.x + rx, rect.y + ry};
    std::vector<glm::vec2> points;
    Directions(points, StartDirection(start), kFullTurn / static_cast<float>(n), n);
    for (glm::vec2& p : points)
        p = centre + glm::vec2{rx * p.x, ry * p.y};
    return points;
}

// Point lists longer than this would not fit one operation into empty buffers.
int ClampPoints(Poco::Logger& logger, const char* operation, int n)
{
    if (n <= kMaxPoints)
        return n;
    LogWarning(logger, "%s: %d segments clamped to %d", std::string(operation), n, kMaxPoints);
    return kMaxPoints;
}

// The same automatic count as StrokeEllipse, or the caller's count with negatives as 0.
int OutlineCount(int segments, const Rectangle<float>& rect)
{
    if (segments != 0)
        return std::max(segments, 0);
    return ToCount(std::roundf(10.0f * FastSqrt(std::max(rect.w / 2, rect.h / 2))));
}

}

void Graphics2D::StrokeEllipseDashes(const Rectangle<float>& rect, const ColorRGBA& color, int segments, int start,
                                     float lineWidth, float gap)
{
    if (IsCulled(rect, lineWidth))
        return;
    int n = OutlineCount(segments, rect);
    n = ClampPoints(logger, "StrokeEllipseDashes", n);
    // Without a point there is no chord to draw.
    if (n == 0)
        return;
    const std::vector<glm::vec2> p = EllipsePoints(rect, n, start);
    auto chord = [&](const glm::vec2& from, const glm::vec2& to) {
        // The gaps at its ends take a chord no longer than them: nothing past its corners.
        if (!(Length(to - from) > 2 * gap))
            return;
        const glm::vec2 u = Unit(to - from);
        // Trimmed by gap at each end, with round caps: a chord of 10 with gap 3 runs from 3 to 7,
        // while one of 5 is skipped.
        DrawLine(from + gap * u, to - gap * u, color, 2, lineWidth / 2);
    };
    // The chord that closes the outline, from the last point back to the first.
    chord(p[static_cast<std::size_t>(n - 1)], p[0]);
    for (int i = 1; i < n; ++i)
        chord(p[static_cast<std::size_t>(i - 1)], p[static_cast<std::size_t>(i)]);
}

void Graphics2D::StrokeEllipseTicks(const Rectangle<float>& rect, const ColorRGBA& color, int segments, int start,
                                    float lineWidth, float arm)
{
    // Culled with the arm as extra margin, since the ticks reach that far past the outline.
    if (IsCulled(rect, lineWidth + arm))
        return;
    int n = OutlineCount(segments, rect);
    n = ClampPoints(logger, "StrokeEllipseTicks", n);
    if (n == 0)
        return;
    const std::vector<glm::vec2> p = EllipsePoints(rect, n, start);
    // One three-point vector reused for every tick.
    std::vector<glm::vec2> chevron(3);
    for (int i = 0; i < n; ++i)
    {
        const glm::vec2& here = p[static_cast<std::size_t>(i)];
        // Wraps so that the first point's neighbour before it is the last point.
        const glm::vec2& before = p[static_cast<std::size_t>((i + n - 1) % n)];
        const glm::vec2& after = p[static_cast<std::size_t>((i + 1) % n)];
        // Arms longer than half a side stop there, where the next corner's tick takes over.
        chevron[0] = here + std::min(arm, Length(before - here) / 2) * Unit(before - here);
        chevron[1] = here;
        chevron[2] = here + std::min(arm, Length(after - here) / 2) * Unit(after - here);
        DrawPolyline(chevron, color, lineWidth / 2);
    }
}

// ---- Pies and arcs ----

void Graphics2D::FillPie(const glm::vec2& centre, const ColorRGBA& centreColor, const ColorRGBA& edgeColor,
                         float radius, float startAngle, float sweep)
{
    const Color8 cc = ToBytes(centreColor);
    const Color8 ec = ToBytes(edgeColor);
    const Color8 faded = Faded(ec);
    // The automatic count scales with sqrt(radius) and the part of a turn swept: radius 100 and
    // sweep 90 give 10 x 10 x 0.25 = 25.
    const float a = FastSqrt(radius) * (10.0f * ((sweep * kDegreesToRadians) / kFullTurn));
    // Small and NaN values take 6.
    int k = a > 6.0f ? ToCount(a) : 6;
    // At least two rays, one at each end of the sweep.
    k = std::max(ClampCount("FillPie", k, 1, 2, 0, 9), 2);
    // The centre plus an edge and a fringe vertex on each ray.
    const std::uint32_t vertices = 2 * static_cast<std::uint32_t>(k) + 1;
    // k - 1 segments between the rays: the pie is never closed, even at 360 degrees.
    const std::uint32_t indices = 9 * static_cast<std::uint32_t>(k - 1);

    std::vector<glm::vec2>& directions = directionScratch;
    // The step is sweep / (k - 1), so the last ray lands on startAngle + sweep.
    Directions(directions, Direction(startAngle), sweep / static_cast<float>(k - 1) * kDegreesToRadians, k);
    MakeRoom(vertices, indices);
    Vertex* v = LockVertices();
    std::uint16_t* out = LockIndices();
    const glm::vec2 c = centre + translation;
    // Only the arc has a fringe; the straight sides end at the rays.
    const float outer = radius + fringe;
    v[0] = {c.x, c.y, cc.r, cc.g, cc.b, cc.a, kSolidUV.x, kSolidUV.y};
    for (int i = 0; i < k; ++i)
    {
        const glm::vec2 d = directions[static_cast<std::size_t>(i)];
        v[1 + 2 * i] = {c.x + radius * d.x, c.y + radius * d.y, ec.r, ec.g, ec.b, ec.a, kSolidUV.x, kSolidUV.y};
        v[2 + 2 * i] = {c.x + outer * d.x, c.y + outer * d.y, faded.r, faded.g, faded.b, faded.a, kSolidUV.x,
                        kSolidUV.y};
    }
    const std::uint32_t b = vertexCount;
    for (int i = 0; i + 1 < k; ++i)
    {
        const std::uint32_t ri = b + 1 + 2 * static_cast<std::uint32_t>(i);
        const std::uint32_t rj = ri + 2;
        const std::uint32_t tri[9] = {b, ri, rj, ri + 1, rj + 1, ri, ri, rj + 1, rj};
        for (std::uint32_t index : tri)
            *out++ = static_cast<std::uint16_t>(index);
    }
    UnlockBuffers();
    QueueBatch(vertices, indices, nullptr, nullptr);
}

void Graphics2D::FillPieGradient(const glm::vec2& centre, const ColorRGBA& centreColor, const ColorRGBA& edgeColor,
                                 float radius, float startAngle, float sweep)
{
    // Zero, negative and NaN radii draw nothing.
    if (radius > 0.0f)
        FillPie(centre, centreColor, edgeColor, radius, startAngle, sweep);
}

void Graphics2D::FillPieSolid(const glm::vec2& centre, const ColorRGBA& color, float radius, float startAngle,
                              float sweep)
{
    if (radius > 0.0f)
        FillPie(centre, color, color, radius, startAngle, sweep);
}

void Graphics2D::DrawArc(const glm::vec2& centre, const ColorRGBA& color, bool caps, float radius, float lineWidth,
                         float startAngle, float sweep, int segments)
{
    const Color8 c = ToBytes(color);
    const Color8 faded = Faded(c);
    int k = 2;
    if (segments > 0)
        k = segments < INT_MAX ? segments + 1 : segments;
    else
    {
        const float a = FastSqrt(radius) * (10.0f * ((sweep * kDegreesToRadians) / kFullTurn));
        // The automatic count as FillPie's, but at least 2.
        k = a > 2.0f ? ToCount(a) : 2;
    }
    // The capacity check below reserves 18 indices beyond those written.
    k = std::max(ClampCount("DrawArc", k, 8, 4, 36, 18), 2);
    const std::uint32_t ring = 4 * static_cast<std::uint32_t>(k);
    // Caps add four faded vertices before the first ray and four after the last.
    const std::uint32_t vertices = caps ? ring + 8 : ring;
    // k - 1 ring segments, plus one joining each cap.
    const std::uint32_t indices = 18 * static_cast<std::uint32_t>(caps ? k + 1 : k - 1);

    std::vector<glm::vec2>& directions = directionScratch;
    Directions(directions, Direction(startAngle), sweep / static_cast<float>(k - 1) * kDegreesToRadians, k);
    MakeRoom(vertices, indices + 18);
    Vertex* v = LockVertices();
    std::uint16_t* out = LockIndices();
    const glm::vec2 o = centre + translation;
    const float h = lineWidth / 2;
    const float f = fringe;
    const float radii[4] = {radius - f - h, radius - h, radius, radius + f};
    // Writes the four radii at direction d moved by shift; cap vertices are all faded.
    auto put = [&](Vertex* at, const glm::vec2& d, const glm::vec2& shift, bool allFaded) {
        for (int r = 0; r < 4; ++r)
        {
            const Color8& col = allFaded || r == 0 || r == 3 ? faded : c;
            const glm::vec2 p = o + radii[r] * d + shift;
            at[r] = {p.x, p.y, col.r, col.g, col.b, col.a, kSolidUV.x, kSolidUV.y};
        }
    };
    // With caps, vertices 0 to 3 are the start cap, so the rays start at 4.
    Vertex* ringStart = caps ? v + 4 : v;
    for (int i = 0; i < k; ++i)
        put(ringStart + 4 * i, directions[static_cast<std::size_t>(i)], {0.0f, 0.0f}, false);
    const std::uint32_t b = vertexCount;
    const std::uint32_t first = caps ? b + 4 : b;
    if (caps)
    {
        // The ends fade over one fringe along the tangent of the innermost radius.
        auto tangent = [&](const glm::vec2& d) {
            const glm::vec2 inner = radii[0] * d;
            return Unit({-inner.y, inner.x});
        };
        const glm::vec2 d0 = directions.front();
        const glm::vec2 dn = directions.back();
        // The start cap is moved back along the tangent by one fringe, the end cap forward.
        put(v, d0, -f * tangent(d0), true);
        put(ringStart + ring, dn, f * tangent(dn), true);
        // Joins the start cap to the first ray; the end cap is joined after the body.
        RingSegment(out, b, first);
    }
    for (int i = 0; i + 1 < k; ++i)
        RingSegment(out, first + 4 * static_cast<std::uint32_t>(i), first + 4 * static_cast<std::uint32_t>(i + 1));
    if (caps)
        RingSegment(out, first + ring - 4, first + ring);
    UnlockBuffers();
    QueueBatch(vertices, indices, nullptr, nullptr);
}

// ---- Bands shaded by the fragment shader ----

void Graphics2D::StrokeEllipseShaded(const Rectangle<float>& rect, const ColorRGBA& color, int chords, int start,
                                     float lineWidth)
{
    // Equal sides go to the circle path with radius w / 2.
    if (rect.w == rect.h)
    {
        StrokeCircleShaded({rect.x + rect.w / 2, rect.y + rect.h / 2}, color, rect.w / 2, lineWidth);
        return;
    }
    if (IsCulled(rect, lineWidth))
        return;
    const int n = ClampCount("StrokeEllipseShaded", std::max(chords, 0), 0, 2, 0, 6);
    // The chord count is the caller's; none draws nothing.
    if (n == 0)
        return;
    const std::uint32_t vertices = 2 * static_cast<std::uint32_t>(n);
    const std::uint32_t indices = 6 * static_cast<std::uint32_t>(n);
    std::vector<glm::vec2>& directions = directionScratch;
    Directions(directions, StartDirection(start), kFullTurn / static_cast<float>(n), n);
    MakeRoom(vertices, indices);
    Vertex* v = LockVertices();
    std::uint16_t* out = LockIndices();
    const Color8 c = ToBytes(color);
    const float h = lineWidth / 2;
    const float f = fringe;
    const float rx = rect.w / 2;
    const float ry = rect.h / 2;
    // The rails of StrokeEllipse's outer fringe edges; its four rails lie on one line along each
    // direction, so u, the distance from the middle, runs across them as its alpha does.
    const glm::vec2 inner{rx - h - f, ry - h - f};
    const glm::vec2 outer{rx + f, ry + f};
    // The rails are h + 2f apart, so half that in fringe units puts u at -half and half: h 2 and f
    // 1 give rails 4 apart and u from -2 to 2.
    const float half = (h + 2 * f) / (2 * f);
    const glm::vec2 o{rect.x + rx + translation.x, rect.y + ry + translation.y};
    for (int k = 0; k < n; ++k)
    {
        const glm::vec2 d = directions[static_cast<std::size_t>(k)];
        const glm::vec2 p = o + inner * d;
        const glm::vec2 q = o + outer * d;
        v[2 * k] = {p.x, p.y, c.r, c.g, c.b, c.a, -half, -half};
        v[2 * k + 1] = {q.x, q.y, c.r, c.g, c.b, c.a, half, -half};
    }
    const std::uint32_t b = vertexCount;
    for (int k = 0; k < n; ++k)
    {
        const std::uint32_t i = b + 2 * static_cast<std::uint32_t>(k);
        const std::uint32_t j = b + 2 * static_cast<std::uint32_t>((k + 1) % n);
        // Two triangles between each pair of neighbouring rails, the last pair wrapping to the
        // first.
        const std::uint32_t tri[6] = {i, j, i + 1, i + 1, j, j + 1};
        for (std::uint32_t index : tri)
            *out++ = static_cast<std::uint16_t>(index);
    }
    UnlockBuffers();
    QueueBatch(vertices, indices, nullptr, nullptr);
}

void Graphics2D::StrokeCircleShaded(const glm::vec2& centre, const ColorRGBA& color, float radius, float lineWidth)
{
    // Negative and NaN radii draw nothing.
    if (!(radius >= 0.0f))
        return;
    if (IsCulled({centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}, lineWidth))
        return;
    // One closed ring starting at the top, with the band lineWidth / 2 wide.
    RingShaded(centre + translation, ToBytes(color), radius, lineWidth / 2, {0.0f, -1.0f}, kFullTurn,
               RingEnds::CLOSED);
}

void Graphics2D::StrokeCirclesShaded(const glm::vec2& centre, const ColorRGBA& color, float step, int count,
                                     float lineWidth)
{
    // No rings, or a step that is not finite, draws nothing.
    if (count < 1 || !std::isfinite(step))
        return;
    // A single ring, or rings that would all coincide, becomes one ring at radius 0.
    if (count == 1 || !(step > 0.0f))
    {
        StrokeCircleShaded(centre, color, 0.0f, lineWidth);
        return;
    }
    const float f = fringe;
    const float last = static_cast<float>(count - 1);
    // The outermost ring's radius plus its fringe: one quad covers every ring.
    const float reach = last * step + f;
    if (IsCulled({centre.x - reach, centre.y - reach, 2 * reach, 2 * reach}, lineWidth))
        return;
    const Color8 c = ToBytes(color);
    // As RingShaded shades each ring: its band from half the width stroked inside the radius.
    const float band = lineWidth / (4 * f) + 1.0f;
    MakeRoom(4, 6);
    const std::uint32_t b = vertexCount;
    Vertex* v = LockVertices();
    std::uint16_t* out = LockIndices();
    const glm::vec2 o = centre + translation;
    for (const glm::vec2 sign : kQuadCornerSigns)
    {
        // The corner's offset from the centre, the ring spacing and the last ring's index all go
        // in fringe units or counts in the texture coordinates.
        const glm::vec2 p = o + reach * sign;
        *v++ = {p.x, p.y, c.r, c.g, c.b, c.a, sign.x * reach / f, sign.y * reach / f, step / f, last, -1.0f, band};
    }
    PutQuadIndices(out, b);
    UnlockBuffers();
    QueueBatch(4, 6, nullptr, nullptr);
}

void Graphics2D::FillCircleShaded(const glm::vec2& centre, const ColorRGBA& color, float radius)
{
    // A circle drawn as a square whose corner radius is the whole radius; zero, negative and NaN
    // radii draw nothing.
    if (radius > 0.0f)
        FillRoundedRectShaded({centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}, color, radius);
}

void Graphics2D::RingShaded(const glm::vec2& o, Color8 c, float radius, float h, const glm::vec2& first, float sweep,
                            RingEnds ends)
{
    const float f = fringe;
    const float outer = radius + f;
    // Never below the centre, so a band wider than the radius reaches it.
    const float inner = std::max(radius - h - f, 0.0f);
    const bool closed = ends == RingEnds::CLOSED;
    const bool caps = ends == RingEnds::CAPS;
    // The chords need only hold the band and its fringes: the outer rail's corners stand out past
    // the circle, the inner rail's chords dip in from it, each chord kRingSlack fringes thicker
    // than the band in all. Fewer, larger triangles cost a software rasterizer less than the few
    // pixels more they shade. A chord spans at most a little over a third of a turn, so that a
    // ring has three.
    constexpr float kRingSlack = 3.0f;
    // Example: fringe 1 and outer + inner = 100 allow chords of sqrt(24 / 100), about 0.49
    // radians.
    const float most = std::min(std::sqrt(8.0f * kRingSlack * f / (outer + inner)), 2.1f);
    // Counted in float first: a sweep of many turns must not overflow the cast.
    const float wanted = std::min(std::ceil(std::fabs(sweep) / most), 1e6f);
    // A closed ring needs at least three chords.
    const int chords = std::max(static_cast<int>(wanted), closed ? 3 : 1);
    const int n = ClampCount("RingShaded", chords, closed ? 0 : caps ? 6 : 2, 2, caps ? 12 : 0, 6);
    const float step = sweep / static_cast<float>(n);
    // The outer rail is pushed out to outer / cos(step / 2), so each chord's middle still lies on
    // the outer radius: chords of 0.483 radians put it about 3 per cent further out.
    const float reach = outer / std::cos(step / 2);
    // A closed ring reuses its first rail to close, an open arc needs one at each end.
    const int rails = closed ? n : n + 1;
    // Caps: one more section at each end, a fringe long along the arc's way, fading out.
    const int sections = caps ? rails + 2 : rails;
    const std::uint32_t vertices = 2 * static_cast<std::uint32_t>(sections);
    const std::uint32_t indices = 6 * static_cast<std::uint32_t>(caps ? n + 2 : n);
    std::vector<glm::vec2>& directions = directionScratch;
    Directions(directions, first, step, rails);
    MakeRoom(vertices, indices);
    Vertex* v = LockVertices();
    std::uint16_t* out = LockIndices();
    const float box = radius / f + 1.0f;
    const float band = h / (2 * f) + 1.0f;
    auto rail = [&](glm::vec2 d, glm::vec2 shift, std::uint8_t alpha) {
        for (const float at : {inner, reach})
        {
            // The texture coordinates carry the vertex's offset from the centre in fringe units.
            const glm::vec2 offset = at * d + shift;
            const glm::vec2 p = o + offset;
            *v++ = {p.x, p.y, c.r, c.g, c.b, alpha, offset.x / f, offset.y / f, 0.0f, 0.0f, box, band};
        }
    };
    // Follows the sweep's sign, so each cap extends outward from its end of the arc.
    const float way = sweep < 0.0f ? -f : f;
    const glm::vec2 d0 = directions.front();
    const glm::vec2 dn = directions.back();
    if (caps)
        rail(d0, -way * glm::vec2{-d0.y, d0.x}, 0);
    for (int k = 0; k < rails; ++k)
        rail(directions[static_cast<std::size_t>(k)], {0.0f, 0.0f}, c.a);
    if (caps)
        rail(dn, way * glm::vec2{-dn.y, dn.x}, 0);
    const std::uint32_t b = vertexCount;
    // Open ends join sections - 1 neighbouring pairs; a closed ring also joins the last rail to
    // the first through the modulo.
    for (int k = 0; k + 1 < sections || (closed && k < n); ++k)
    {
        const std::uint32_t i = b + 2 * static_cast<std::uint32_t>(k);
        const std::uint32_t j = b + 2 * static_cast<std::uint32_t>((k + 1) % sections);
        for (const std::uint32_t index : {i, j, i + 1, i + 1, j, j + 1})
            *out++ = static_cast<std::uint16_t>(index);
    }
    UnlockBuffers();
    QueueBatch(vertices, indices, nullptr, nullptr);
}

void Graphics2D::DrawArcShaded(const glm::vec2& centre, const ColorRGBA& color, bool caps, float radius,
                               float lineWidth, float startAngle, float sweep)
{
    // Negative or NaN radii and non-finite sweeps draw nothing; the sweep goes in radians.
    if (radius >= 0.0f && std::isfinite(sweep))
        RingShaded(centre + translation, ToBytes(color), radius, lineWidth / 2, Direction(startAngle),
                   sweep * kDegreesToRadians, caps ? RingEnds::CAPS : RingEnds::FLAT);
}

void Graphics2D::FillRoundCaps(const glm::vec2& p0, const glm::vec2& p1, const glm::vec2& normal,
                               const ColorRGBA& color, float radius)
{
    // Both caps start from the side of -normal: the first sweeps half a turn from there around p0,
    // the second from the opposite side around p1.
    const float angle = AngleDegrees(-normal);
    FillPie(p0, color, color, radius, angle, 180.0f);
    FillPie(p1, color, color, radius, angle + 180.0f, 180.0f);
}

void Graphics2D::DrawLineShaded(const glm::vec2& p0, const glm::vec2& p1, const ColorRGBA& color, int style,
                                float width)
{
    // Round caps on a line thinner than 0.3 are drawn feathered instead.
    if (width < 0.3f && style == 2)
        style = 1;
    if (style < 0 || style > 2)
        return;
    const glm::vec2 delta = p1 - p0;
    const float squared = delta.x * delta.x + delta.y * delta.y;
    // A line without a direction has no band.
    if (!(squared > 0.0f))
        return;
    const Color8 c = ToBytes(color);
    const float h = std::max(width, 0.0f) / 2;
    const float f = fringe;
    const float o = h + f;
    // The band's half width plus fringe, in fringe units.
    const float half = o / f;
    // q is 1 / length, so d is the unit direction and n the unit normal.
    const float q = FastInvSqrt(squared);
    const glm::vec2 d = delta * q;
    const glm::vec2 n{d.y, -d.x};
    MakeRoom(4, 6);
    const std::uint32_t b = vertexCount;
    Vertex* v = LockVertices();
    std::uint16_t* out = LockIndices();
    if (style == 1)
    {
        // A feathered line is a box without corner radius, shaded whole: across it the band's
        // ramp, along it a fade over one fringe past each end. One quad where a band with a
        // fading quad at each end took three, and fewer partly covered pixel blocks.
        const float along = 0.5f * squared * q;
        const glm::vec2 middle = 0.5f * (p0 + p1) + translation;
        const float reach = along / f + 1.0f;
        for (const glm::vec2 sign : kQuadCornerSigns)
        {
            const glm::vec2 p = middle + sign.x * (along + f) * d + sign.y * o * n;
            *v++ = {p.x, p.y, c.r, c.g, c.b, c.a, sign.x * reach, sign.y * half, along / f, h / f, 1.0f, 0.0f};
        }
    }
    else
        for (const glm::vec2& end : {p0, p1})
            for (const float side : {-1.0f, 1.0f})
            {
                const glm::vec2 p = end + translation + side * o * n;
                *v++ = {p.x, p.y, c.r, c.g, c.b, c.a, side * half, -half};
            }
    if (style == 1)
        PutQuadIndices(out, b);
    else
        // The band's corners come in pairs across each end.
        for (const std::uint32_t index : {0u, 2u, 1u, 1u, 2u, 3u})
            *out++ = static_cast<std::uint16_t>(b + index);
    UnlockBuffers();
    QueueBatch(4, 6, nullptr, nullptr);
    if (style == 2 && h > 0.0f)
        FillRoundCaps(p0, p1, n, color, h);
}

// ---- Lines ----

void Graphics2D::DrawLine(const glm::vec2& p0, const glm::vec2& p1, const ColorRGBA& color, int style, float width)
{
    if (width < 0.3f && style == 2)
        style = 1;
    if (style < 0 || style > 2)
        return;
    const Color8 c = ToBytes(color);
    const Color8 faded = Faded(c);
    // h lies on each side of the line, so the band is width wide.
    const float h = width / 2;
    const float f = fringe;
    const glm::vec2 d = p1 - p0;
    const float q = FastInvSqrt(d.x * d.x + d.y * d.y);
    const glm::vec2 n = glm::vec2{d.y, -d.x} * q;
    // The feathered style adds four corners one fringe past the ends and 24 indices.
    const std::uint32_t vertices = style == 1 ? 12 : 8;
    const std::uint32_t indices = style == 1 ? 42 : 18;
    MakeRoom(vertices, indices);
    Vertex* v = LockVertices();
    std::uint16_t* out = LockIndices();
    const glm::vec2 a = p0 + translation;
    const glm::vec2 e1 = p1 + translation;
    // 0 to 3 run across the start (fade, edge, edge, fade), 4 to 7 across the end.
    const glm::vec2 points[8] = {a - n * (h + f), a - n * h, a + n * h, a + n * (h + f),
                                 e1 - n * (h + f), e1 - n * h, e1 + n * h, e1 + n * (h + f)};
    for (int k = 0; k < 8; ++k)
    {
        const Color8& col = k == 0 || k == 3 || k == 4 || k == 7 ? faded : c;
        v[k] = {points[k].x, points[k].y, col.r, col.g, col.b, col.a, kSolidUV.x, kSolidUV.y};
    }
    const std::uint32_t b = vertexCount;
    // Three quads along the line: the fade on one side, the band, the fade on the other.
    const std::uint32_t body[18] = {1, 5, 0, 0, 5, 4, 2, 6, 1, 1, 6, 5, 3, 7, 2, 2, 7, 6};
    for (std::uint32_t index : body)
        *out++ = static_cast<std::uint16_t>(b + index);
    if (style == 1)
    {
        // One fringe along the line.
        const glm::vec2 e = d * q * f;
        const glm::vec2 ends[4] = {points[0] - e, points[3] - e, points[4] + e, points[7] + e};
        for (int k = 0; k < 4; ++k)
            v[8 + k] = {ends[k].x, ends[k].y, faded.r, faded.g, faded.b, faded.a, kSolidUV.x, kSolidUV.y};
        // Four triangles fade the fringe corners to the moved-out corners, four more close the
        // band's ends.
        const std::uint32_t feather[24] = {0, 8, 1, 2, 9, 3, 4, 5, 10, 6, 7, 11,
                                           8, 9, 1, 1, 9, 2, 10, 5, 11, 5, 6, 11};
        for (std::uint32_t index : feather)
            *out++ = static_cast<std::uint16_t>(b + index);
    }
    UnlockBuffers();
    QueueBatch(vertices, indices, nullptr, nullptr);
    if (style == 2 && h > 0.0f)
        FillRoundCaps(p0, p1, n, color, h);
}

void Graphics2D::DrawHairline(const glm::vec2& p0, const glm::vec2& p1, const ColorRGBA& color, float width)
{
    const float h = std::max(width, 0.0f) / 2;
    const float f = fringe;
    ColorRGBA raised = color;
    // The peak now carries the band's coverage: h 0.5 and fringe 1 raise alpha by 2 / 1.5, so 0.6
    // becomes 0.8.
    raised.a = std::min(1.0f, color.a * (2 * h + f) / (h + f));
    const Color8 c = ToBytes(raised);
    const Color8 faded = Faded(c);
    const glm::vec2 d = p1 - p0;
    const float q = FastInvSqrt(d.x * d.x + d.y * d.y);
    const glm::vec2 n = glm::vec2{d.y, -d.x} * q;
    const glm::vec2 e = d * q * f;
    const glm::vec2 a = p0 + translation;
    const glm::vec2 z = p1 + translation;
    // The peak is on the line itself and fades to zero h + f to each side.
    const float o = h + f;
    // Rails at the start (0..2) and the end (3..5), the corners the ends fade to (6..9).
    const glm::vec2 points[10] = {
        a - n * o, a, a + n * o, z - n * o, z, z + n * o, a - n * o - e, a + n * o - e, z - n * o + e, z + n * o + e};
    MakeRoom(10, 30);
    Vertex* v = LockVertices();
    std::uint16_t* out = LockIndices();
    for (int k = 0; k < 10; ++k)
    {
        const Color8& col = k == 1 || k == 4 ? c : faded;
        v[k] = {points[k].x, points[k].y, col.r, col.g, col.b, col.a, kSolidUV.x, kSolidUV.y};
    }
    const std::uint32_t b = vertexCount;
    // Four triangles for the two ramps along the line, then three to fan each end out to its faded
    // corners.
    const std::uint32_t tri[30] = {1, 4, 0, 0, 4, 3, 2, 5, 1, 1, 5, 4, 1, 0, 6,
                                   1, 6, 7, 1, 7, 2, 4, 3, 8, 4, 8, 9, 4, 9, 5};
    for (std::uint32_t index : tri)
        *out++ = static_cast<std::uint16_t>(b + index);
    UnlockBuffers();
    QueueBatch(10, 30, nullptr, nullptr);
}

// ---- Polylines ----

void Graphics2D::DrawPolylineJoint(const glm::vec2& p, const glm::vec2& q, const glm::vec2& r, const ColorRGBA& color,
                                   int startCap, float width, int endCap, int join)
{
    // Unknown joins are bevelled: the safe join without an unbounded mitre.
    if (join < 0 || join > 2)
        join = 1;
    const Color8 c = ToBytes(color);
    const Color8 faded = Faded(c);
    const float h = width / 2;
    const float f = fringe;
    const float o = h + f;
    // The sign of the turn from p q to q r.
    const float s = (r.y - p.y) * (q.x - p.x) - (r.x - p.x) * (q.y - p.y);
    glm::vec2 n1 = Unit({q.y - p.y, -(q.x - p.x)});
    glm::vec2 n2 = Unit({r.y - q.y, -(r.x - q.x)});
    // The normals point to the outer side of the turn; a straight or reversed turn takes the other
    // side.
    if (!(s > 0.0f))
    {
        n1 = -n1;
        n2 = -n2;
    }
    glm::vec2 mitre;
    glm::vec2 mitreOuter;
    // Where the band's outer edges meet (mitre) and where their fringes meet (mitreOuter).
    IntersectLines(p + h * n1, q + h * n1, q + h * n2, r + h * n2, mitre);
    IntersectLines(p + o * n1, q + o * n1, q + o * n2, r + o * n2, mitreOuter);
    const glm::vec2 m = mitre - q;
    const glm::vec2 m2 = mitreOuter - q;

    // 15 shared, up to 2 for the join and 2 for each feathered cap.
    glm::vec2 points[21];
    // 0 and 1 are the band at p; 2 the inner corner, the mitre mirrored through q; 3 and 4 the
    // outer band corners at q on each segment; 5 and 6 the band at r; 7 the outer mitre, or q for
    // a round join; 8 to 10 the inner fringe; 11 to 14 the outer fringe.
    points[0] = p + h * n1;
    points[1] = p - h * n1;
    points[2] = q - m;
    points[3] = q + h * n1;
    points[4] = q + h * n2;
    points[5] = r + h * n2;
    points[6] = r - h * n2;
    points[7] = join == 2 ? q : q + m;
    points[8] = p - o * n1;
    points[9] = q - m2;
    points[10] = r - o * n2;
    points[11] = p + o * n1;
    points[12] = q + o * n1;
    points[13] = q + o * n2;
    points[14] = r + o * n2;
    std::uint32_t count = 15;
    if (join == 0)
    {
        // A mitred join's fringe ends at the fringe lines' meeting point.
        points[count++] = q + m2;
    }
    else if (join == 1)
    {
        // A bevel's fringe is the two outer band corners moved one fringe out along the mitre's
        // direction.
        const glm::vec2 bevel = f * Unit(m2);
        points[count++] = points[3] + bevel;
        points[count++] = points[4] + bevel;
    }
    const std::uint32_t capStart = count;
    // A feathered start cap adds two faded corners one fringe past p.
    if (startCap == 1)
    {
        const glm::vec2 u = f * Unit(p - q);
        points[count++] = points[11] + u;
        points[count++] = points[8] + u;
    }
    const std::uint32_t capEnd = count;
    if (endCap == 1)
    {
        const glm::vec2 w = f * Unit(r - q);
        points[count++] = points[10] + w;
        points[count++] = points[14] + w;
    }

    static constexpr std::uint8_t kRound[] = {0, 1, 2, 0, 3, 2, 2, 3, 7, 2, 7, 4, 2, 4,  5,  2,  5,  6,  1,  9, 8,
                                              1, 2, 9, 2, 6, 9, 9, 6, 10, 11, 12, 0, 0, 12, 3, 13, 14, 5, 13, 5, 4};
    static constexpr std::uint8_t kMitre[] = {0,  1,  2,  0,  3,  2, 2,  3,  4, 2,  4, 5, 2,  5,  6, 3,  7, 4,
                                              1,  9,  8,  1,  2,  9, 2,  6,  9, 9,  6, 10, 11, 12, 0, 0,  12, 3,
                                              13, 14, 5,  13, 5,  4, 3,  12, 15, 3, 15, 7, 7,  15, 4, 4,  15, 13};
    static constexpr std::uint8_t kBevel[] = {0,  1, 2, 0,  3,  2,  2,  3,  4, 2, 4,  5,  2, 5,  6,  1,  9,
                                              8,  1, 2, 9,  2,  6,  9,  9,  6, 10, 11, 12, 0, 0,  12, 3,  13,
                                              14, 5, 13, 5, 4,  3,  12, 15, 3, 15, 4,  4,  15, 16, 4,  16, 13};
    static_assert(std::size(kRound) == 42 && std::size(kMitre) == 54 && std::size(kBevel) == 51,
                  "joint triangle tables");
    // Round, mitre or bevel, with the table sizes the static_assert checks.
    const std::uint8_t* table = join == 2 ? kRound : join == 0 ? kMitre : kBevel;
    const std::uint32_t tableSize = join == 2 ? 42 : join == 0 ? 54 : 51;
    // Each feathered cap adds 12 indices.
    const std::uint32_t indices = tableSize + (startCap == 1 ? 12 : 0) + (endCap == 1 ? 12 : 0);

    MakeRoom(count, indices);
    Vertex* v = LockVertices();
    std::uint16_t* out = LockIndices();
    for (std::uint32_t k = 0; k < count; ++k)
    {
        // The first eight, the band including the join's corner, are opaque; every fringe vertex
        // is faded.
        const Color8& col = k < 8 ? c : faded;
        const glm::vec2 at = points[k] + translation;
        v[k] = {at.x, at.y, col.r, col.g, col.b, col.a, kSolidUV.x, kSolidUV.y};
    }
    const std::uint32_t b = vertexCount;
    for (std::uint32_t k = 0; k < tableSize; ++k)
        *out++ = static_cast<std::uint16_t>(b + table[k]);
    auto put = [&out, b](std::initializer_list<std::uint32_t> tri) {
        for (std::uint32_t index : tri)
            *out++ = static_cast<std::uint16_t>(b + index);
    };
    if (startCap == 1)
    {
        const std::uint32_t cc = capStart;
        put({8, cc + 1, 1, 1, cc + 1, cc, 1, cc, 0, 0, cc, 11});
    }
    if (endCap == 1)
    {
        const std::uint32_t e = capEnd;
        put({14, e + 1, 5, 5, e + 1, e, 5, e, 6, 6, e, 10});
    }
    UnlockBuffers();
    QueueBatch(count, indices, nullptr, nullptr);

    // A zero, negative or NaN half width has nothing round to draw.
    if (!(h > 0.0f))
        return;
    if (join == 2)
    {
        const float a1 = AngleDegrees(n1);
        const float a2 = AngleDegrees(n2);
        // A pie between the two normals' angles fills the outer corner of a round join.
        FillPie(q, color, color, h, std::min(a1, a2), std::fabs(a1 - a2));
    }
    if (startCap == 2)
    {
        const glm::vec2 d = q - p;
        // A half disc at p turned away from q.
        FillPie(p, color, color, h, AngleDegrees({-d.y, d.x}), 180.0f);
    }
    if (endCap == 2)
    {
        const glm::vec2 d = r - q;
        // A half disc at r turned away from q.
        FillPie(r, color, color, h, AngleDegrees({d.y, -d.x}), 180.0f);
    }
}

void Graphics2D::DrawPolylineStyled(const std::vector<glm::vec2>& points, const ColorRGBA& color, int capStyle,
                                    int join, float width)
{
    const std::size_t n = points.size();
    if (n < 2)
        return;
    if (n == 2)
    {
        // Two points are one line, with the cap style as its style.
        DrawLine(points[0], points[1], color, capStyle, width);
        return;
    }
    for (std::size_t i = 0; i + 2 < n; ++i)
    {
        const bool firstJoint = i == 0;
        const bool lastJoint = i + 3 == n;
        // Inner joints run between segment midpoints, so neighbouring joints meet there: points A,
        // B, C, D give joints A B mid(B C) and mid(B C) C D, with caps only at A and D.
        const glm::vec2 p = firstJoint ? points[0] : (points[i] + points[i + 1]) * 0.5f;
        const glm::vec2 q = points[i + 1];
        const glm::vec2 r = lastJoint ? points[n - 1] : (points[i + 1] + points[i + 2]) * 0.5f;
        DrawPolylineJoint(p, q, r, color, firstJoint ? capStyle : 0, width, lastJoint ? capStyle : 0, join);
    }
}

void Graphics2D::DrawPolyline(const std::vector<glm::vec2>& points, const ColorRGBA& color, float width)
{
    // Round caps and round joins.
    DrawPolylineStyled(points, color, 2, 2, width);
}

void Graphics2D::DrawBezier(const glm::vec2& p0, const glm::vec2& c1, const glm::vec2& c2, const glm::vec2& p3,
                            const ColorRGBA& color, float width, int capStyle)
{
    // The control polygon's length, which the curve's length never exceeds.
    const float length = Length(c1 - p0) + Length(c2 - c1) + Length(p3 - c2);
    const float scaled = length / 20.0f;
    // Example: a length of 0 gives ceil(sqrt(225)) = 15, raised to 16; 400 gives ceil(sqrt(240 +
    // 225)) = 22.
    int n = std::max(ToCount(std::ceil(FastSqrt(scaled * scaled * 0.6f + 225.0f))), 16);
    n = ClampPoints(logger, "DrawBezier", n);
    std::vector<glm::vec2> points;
    points.reserve(static_cast<std::size_t>(n) + 1);
    points.push_back(p0);
    const float step = 1.0f / static_cast<float>(n);
    float t = step;
    for (int i = 1; i < n; ++i)
    {
        const float u = 1.0f - t;
        points.push_back(u * u * u * p0 + 3.0f * u * u * t * c1 + 3.0f * u * t * t * c2 + t * t * t * p3);
        t += step;
    }
    // The last point is p3 itself, not the sum of the steps, so rounding in t cannot move the end.
    points.push_back(p3);
    // Bevelled joins between the short segments.
    DrawPolylineStyled(points, color, capStyle, 1, width);
}

// ---- Rounded rectangles ----

void Graphics2D::FillRoundedRect(const Rectangle<float>& rect, const ColorRGBA& color, float r)
{
    // No radius is a plain rectangle.
    if (r == 0.0f)
    {
        FillRectGradient(rect, color, color, color, color);
        return;
    }
    if (IsCulled(rect))
        return;
    const Color8 c = ToBytes(color);
    const Color8 faded = Faded(c);
    const float x = rect.x;
    const float y = rect.y;
    const float w = rect.w;
    const float h = rect.h;
    const float f = fringe;
    // 0 to 3 the middle strip, 4 to 7 the left strip, 8 to 11 the right strip, all opaque; 12 to
    // 19 the faded points one fringe past each straight edge.
    const glm::vec2 points[20] = {
        {x + r, y},         {x + w - r, y},         {x + w - r, y + h},     {x + r, y + h},
        {x, y + r},         {x + r, y + r},         {x, y + h - r},         {x + r, y + h - r},
        {x + w - r, y + r}, {x + w, y + r},         {x + w - r, y + h - r}, {x + w, y + h - r},
        {x + r, y - f},     {x + w - r, y - f},     {x + w + f, y + r},     {x + w + f, y + h - r},
        {x + w - r, y + h + f}, {x + r, y + h + f}, {x - f, y + h - r},     {x - f, y + r}};
    MakeRoom(20, 42);
    Vertex* v = LockVertices();
    std::uint16_t* out = LockIndices();
    for (int k = 0; k < 20; ++k)
    {
        const Color8& col = k < 12 ? c : faded;
        const glm::vec2 at = points[k] + translation;
        v[k] = {at.x, at.y, col.r, col.g, col.b, col.a, kSolidUV.x, kSolidUV.y};
    }
    static constexpr std::uint8_t kTriangles[42] = {0, 1, 3,  1,  2,  3,  4,  5, 7,  4,  7,  6,  8, 9,
                                                    10, 9, 11, 10, 0, 12, 13, 0, 13, 1,  9,  14, 15, 9,
                                                    15, 11, 2, 16, 17, 2, 17, 3, 4,  6,  18, 19, 4,  18};
    const std::uint32_t b = vertexCount;
    for (std::uint8_t index : kTriangles)
        *out++ = static_cast<std::uint16_t>(b + index);
    UnlockBuffers();
    QueueBatch(20, 42, nullptr, nullptr);
    // Quarter pies fill the corners with their own faded arcs; a negative radius leaves them out.
    if (r > 0.0f)
    {
        FillPie({x + r, y + r}, color, color, r, 180.0f, 90.0f);
        FillPie({x + r, y + h - r}, color, color, r, 90.0f, 90.0f);
        FillPie({x + w - r, y + r}, color, color, r, 270.0f, 90.0f);
        FillPie({x + w - r, y + h - r}, color, color, r, 0.0f, 90.0f);
    }
}

float Graphics2D::CornerArcRadius(float r, float lineWidth)
{
    // Grows r by half a unit for lines wider than 1, by a third otherwise.
    return r + (lineWidth > 1.0f ? 0.5f : 0.33f);
}

void Graphics2D::StrokeRoundedRect(const Rectangle<float>& rect, const ColorRGBA& color, float l, float r)
{
    if (IsCulled(rect, l))
        return;
    // A zero radius is a plain stroked rectangle.
    if (r == 0.0f)
    {
        StrokeRect(rect, color, l);
        return;
    }
    const float x = rect.x;
    const float y = rect.y;
    const float w = rect.w;
    const float h = rect.h;
    // The straight sides run between the corner centres; the arcs close the corners.
    DrawLine({x + r, y}, {x + w - r, y}, color, 0, l / 2);
    DrawLine({x + r, y + h}, {x + w - r, y + h}, color, 0, l / 2);
    DrawLine({x, y + r}, {x, y + h - r}, color, 0, l / 2);
    DrawLine({x + w, y + r}, {x + w, y + h - r}, color, 0, l / 2);
    const float arc = CornerArcRadius(r, l);
    DrawArc({x + r, y + r}, color, false, arc, l, 180.0f, 90.0f);
    DrawArc({x + r, y + h - r}, color, false, arc, l, 90.0f, 90.0f);
    DrawArc({x + w - r, y + r}, color, false, arc, l, 270.0f, 90.0f);
    DrawArc({x + w - r, y + h - r}, color, false, arc, l, 0.0f, 90.0f);
}

void Graphics2D::DrawRoundedCornerMarks(const Rectangle<float>& rect, const ColorRGBA& color, float l, float r,
                                        float arm)
{
    if (IsCulled(rect, l))
        return;
    if (r == 0.0f)
    {
        // A zero radius gives square marks with arms of 6.
        DrawCornerMarks(rect, color, l, 6.0f);
        return;
    }
    const float x = rect.x;
    const float y = rect.y;
    const float w = rect.w;
    const float h = rect.h;
    // Straight arms only where the arm is longer than the radius: r 4 and arm 10 give lines from 4
    // to 10 along each side.
    if (r < arm)
    {
        const float t = l / 2;
        DrawLine({x + r, y}, {x + arm, y}, color, 0, t);
        DrawLine({x + r, y + h}, {x + arm, y + h}, color, 0, t);
        DrawLine({x + w - arm, y}, {x + w - r, y}, color, 0, t);
        DrawLine({x + w - arm, y + h}, {x + w - r, y + h}, color, 0, t);
        DrawLine({x, y + r}, {x, y + arm}, color, 0, t);
        DrawLine({x + w, y + r}, {x + w, y + arm}, color, 0, t);
        DrawLine({x, y + h - arm}, {x, y + h - r}, color, 0, t);
        DrawLine({x + w, y + h - arm}, {x + w, y + h - r}, color, 0, t);
    }
    // Without straight arms the arcs' ends fade out through their caps.
    const bool caps = r >= arm;
    const float arc = CornerArcRadius(r, l);
    DrawArc({x + r, y + r}, color, caps, arc, l, 180.0f, 90.0f);
    DrawArc({x + r, y + h - r}, color, caps, arc, l, 90.0f, 90.0f);
    DrawArc({x + w - r, y + r}, color, caps, arc, l, 270.0f, 90.0f);
    DrawArc({x + w - r, y + h - r}, color, caps, arc, l, 0.0f, 90.0f);
}

// ---- Shadows ----

void Graphics2D::DrawShadow(const Rectangle<float>& rect, float s)
{
    static const ColorRGBA kShadow{0.0f, 0.0f, 0.0f, 0.5f};
    static const ColorRGBA kCorner{0.0f, 0.0f, 0.0f, 0.45f};
    static const ColorRGBA kClear{0.0f, 0.0f, 0.0f, 0.0f};
    const float x = rect.x;
    const float y = rect.y;
    const float w = rect.w;
    const float h = rect.h;
    // The corner quarter pies fade from the corner out to clear over s.
    if (s > 0.0f)
    {
        FillPie({x, y}, kCorner, kClear, s, 180.0f, 90.0f);
        FillPie({x + w, y}, kCorner, kClear, s, 270.0f, 90.0f);
        FillPie({x + w, y + h}, kCorner, kClear, s, 0.0f, 90.0f);
        FillPie({x, y + h}, kCorner, kClear, s, 90.0f, 90.0f);
    }
    // Each side's band fades from the shadow alpha at the rectangle's edge to clear s away.
    FillRectGradient({x - s, y, s, h}, kClear, kShadow, kClear, kShadow);
    FillRectGradient({x + w, y, s, h}, kShadow, kClear, kShadow, kClear);
    FillRectGradient({x, y - s, w, s}, kClear, kClear, kShadow, kShadow);
    FillRectGradient({x, y + h, w, s}, kShadow, kShadow, kClear, kClear);
}

}
