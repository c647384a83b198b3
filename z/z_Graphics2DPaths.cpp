// Rounded rectangles of z::Graphics2D whose coverage, fringes (one device pixel wide, alpha 0
// outside) included, the default fragment shader takes from the box's distance function: filled
// as one quad, stroked in a frame of four, marked at its corners with an L each.
#include "z_Graphics2D.h"
#include "z_Graphics2DQuadCorners.h"

#include <algorithm>
#include <cmath>

namespace z
{

namespace
{

void BandQuads(std::uint16_t*& out, std::uint32_t first, std::uint32_t second)
{
    const std::uint32_t tri[6] = {first, second, first + 1, first + 1, second, second + 1};
    for (std::uint32_t index : tri)
        *out++ = static_cast<std::uint16_t>(index);
}

void Indices(std::uint16_t*& out, std::uint32_t base, std::initializer_list<std::uint32_t> offsets)
{
    for (const std::uint32_t i : offsets)
        *out++ = static_cast<std::uint16_t>(base + i);
}

Graphics2D::Vertex Paint(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    return {0.0f, 0.0f, r, g, b, a, 0.0f, 0.0f};
}

// A rounded box as the default fragment shader covers it from its distance function: whole, or
// only a band along the inside of its outline. Offsets are from the box's centre.
class ShadedBox
{
public:
    // FillRoundedRect's box, opaque up to the outline.
    static ShadedBox Fill(const Rectangle<float>& rect, glm::vec2 translation, float r, float f)
    {
        return {rect, translation, r, 0.0f, 0.0f, f};
    }

    // StrokeRoundedRect's lines, half the width and centred on the outline: the band half the
    // width inside the outline grown by a quarter of it.
    static ShadedBox Outline(const Rectangle<float>& rect, glm::vec2 translation, float l, float r, float f)
    {
        return {rect, translation, r, l / 4, l / (4 * f) + 1.0f, f};
    }

    // A fringe outside the outline.
    glm::vec2 Outer() const { return half + f; }
    // A fill's inside: the straight part of its sides, at least a fringe in from them.
    glm::vec2 Inside() const { return half - std::max(radius, f); }
    glm::vec2 Centre() const { return centre; }
    // Inside the band's inner fringe; negative where the band leaves no hole.
    glm::vec2 Inner() const { return half - inset; }

    void Put(Graphics2D::Vertex*& v, glm::vec2 offset, const Graphics2D::Vertex& paint) const
    {
        const glm::vec2 p = centre + offset;
        const glm::vec2 inner = (half - radius) / f;
        *v++ = {p.x, p.y, paint.r, paint.g, paint.b, paint.a, offset.x / f, offset.y / f, inner.x, inner.y,
                radius / f + 1.0f, band};
    }

    // The quad reaching a fringe past the outline, where the coverage has fallen to 0.
    void Quad(Graphics2D::Vertex*& v, std::uint16_t*& out, std::uint32_t base, const Graphics2D::Vertex& paint) const
    {
        for (const glm::vec2 sign : kQuadCornerSigns)
            Put(v, sign * Outer(), paint);
        PutQuadIndices(out, base);
    }

private:
    // The rectangle grown by `grow` on every side, its corner radius with it; `band` as the
    // vertex carries it, 0 for the whole box.
    ShadedBox(const Rectangle<float>& rect, glm::vec2 translation, float r, float grow, float band, float f)
        : f(f), radius(std::min({r, rect.w / 2, rect.h / 2}) + grow), half{rect.w / 2 + grow, rect.h / 2 + grow},
          centre{rect.x + translation.x + rect.w / 2, rect.y + translation.y + rect.h / 2}, band(band)
    {
        // How far in from the outline the band's inner fringe ends, at the corners too, where the
        // arc comes closest to the rectangle's corner.
        const float clear = 2 * grow + f;
        inset = clear >= radius ? clear : radius - (radius - clear) / std::sqrt(2.0f);
    }

    float f;
    float radius;
    glm::vec2 half;
    glm::vec2 centre;
    float band;
    float inset = 0.0f;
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
    const Color8 col = ToBytes(color);
    const Vertex paint = Paint(col.r, col.g, col.b, col.a);
    const ShadedBox box = ShadedBox::Fill(rect, translation, r, fringe);
    // A large opaque box: its inside, where the coverage is 1 a fringe and more from the
    // outline, goes ahead with the flat shader when it can; the frame around it stays shaded,
    // overlapping it by a fringe where both cover whole.
    const glm::vec2 inside = box.Inside();
    const glm::vec2 centre = box.Centre();
    if (col.a == 255 && std::min(inside.x, inside.y) * 2 >= kLeastFillAhead &&
        CanFillAhead(centre.x - inside.x, centre.y - inside.y, centre.x + inside.x, centre.y + inside.y))
    {
        MakeRoom(4, 6);
        const std::uint32_t base = vertexCount;
        Vertex* v = LockVertices();
        std::uint16_t* out = LockIndices();
        for (const glm::vec2 sign : kQuadCornerSigns)
        {
            const glm::vec2 p = centre + sign * inside;
            *v++ = {p.x, p.y, col.r, col.g, col.b, col.a, kSolidUV.x, kSolidUV.y};
        }
        PutQuadIndices(out, base);
        UnlockBuffers();
        QueueSolidFill(4, 6);
        MakeRoom(8, 24);
        const std::uint32_t frame = vertexCount;
        v = LockVertices();
        out = LockIndices();
        for (const glm::vec2 sign : kQuadCornerSigns)
        {
            box.Put(v, sign * box.Outer(), paint);
            box.Put(v, sign * (inside - fringe), paint);
        }
        for (std::uint32_t k = 0; k < 4; ++k)
            BandQuads(out, frame + 2 * k, frame + 2 * ((k + 1) % 4));
        UnlockBuffers();
        QueueBatch(8, 24, nullptr, nullptr);
        return;
    }
    MakeRoom(4, 6);
    const std::uint32_t base = vertexCount;
    Vertex* v = LockVertices();
    std::uint16_t* out = LockIndices();
    box.Quad(v, out, base, paint);
    UnlockBuffers();
    QueueBatch(4, 6, nullptr, nullptr);
}

void Graphics2D::StrokeRoundedRectShaded(const Rectangle<float>& rect, const ColorRGBA& color, float l, float r)
{
    if (!(r > 0.0f))
    {
        StrokeRoundedRect(rect, color, l, r);
        return;
    }
    if (!(rect.w > 0.0f) || !(rect.h > 0.0f) || IsCulled(rect, l))
        return;
    const ShadedBox outline = ShadedBox::Outline(rect, translation, l, r, fringe);
    const Color8 col = ToBytes(color);
    const Vertex paint = Paint(col.r, col.g, col.b, col.a);
    // The frame between a rectangle a fringe outside the band and one inside it.
    const glm::vec2 inner = outline.Inner();
    const bool hole = inner.x > 0.0f && inner.y > 0.0f;
    const std::uint32_t vertices = hole ? 8 : 4;
    const std::uint32_t indices = hole ? 24 : 6;
    MakeRoom(vertices, indices);
    const std::uint32_t base = vertexCount;
    Vertex* v = LockVertices();
    std::uint16_t* out = LockIndices();
    if (hole)
    {
        // Each corner's outer then inner point: a quad along each side.
        for (const glm::vec2 sign : kQuadCornerSigns)
        {
            outline.Put(v, sign * outline.Outer(), paint);
            outline.Put(v, sign * inner, paint);
        }
        for (std::uint32_t k = 0; k < 4; ++k)
            BandQuads(out, base + 2 * k, base + 2 * ((k + 1) % 4));
    }
    else
        outline.Quad(v, out, base, paint);
    UnlockBuffers();
    QueueBatch(vertices, indices, nullptr, nullptr);
}

void Graphics2D::DrawRoundedCornerMarksShaded(const Rectangle<float>& rect, const ColorRGBA& color, float l, float r,
                                              float arm)
{
    if (!(r > 0.0f))
    {
        DrawRoundedCornerMarks(rect, color, l, r, arm);
        return;
    }
    if (!(rect.w > 0.0f) || !(rect.h > 0.0f) || IsCulled(rect, l))
        return;
    if (r >= arm)
    {
        // Only the arcs, with DrawArc's caps, as DrawRoundedCornerMarks draws them.
        const float x = rect.x;
        const float y = rect.y;
        const float arc = CornerArcRadius(r, l);
        DrawArcShaded({x + r, y + r}, color, true, arc, l, 180.0f, 90.0f);
        DrawArcShaded({x + r, y + rect.h - r}, color, true, arc, l, 90.0f, 90.0f);
        DrawArcShaded({x + rect.w - r, y + r}, color, true, arc, l, 270.0f, 90.0f);
        DrawArcShaded({x + rect.w - r, y + rect.h - r}, color, true, arc, l, 0.0f, 90.0f);
        return;
    }
    const ShadedBox outline = ShadedBox::Outline(rect, translation, l, r, fringe);
    const Color8 col = ToBytes(color);
    const Vertex paint = Paint(col.r, col.g, col.b, col.a);
    // Each corner's mark is the outline's band within an L around the corner, its arms `arm`
    // along the sides with flat ends; arms longer than half a side stop there, where the mark of
    // the next corner takes over.
    const glm::vec2 end{rect.w / 2 - std::min(arm, rect.w / 2), rect.h / 2 - std::min(arm, rect.h / 2)};
    const glm::vec2 outer = outline.Outer();
    const glm::vec2 inner{std::max(outline.Inner().x, end.x), std::max(outline.Inner().y, end.y)};
    // Each corner's outline, a fan from its outer corner. Where the band's hole takes at most
    // half of the square the arms span, that square: the shader leaves the hole untouched, and
    // two triangles a corner cost a rasterizer less than the L's four.
    const glm::vec2 square = outer - end;
    const glm::vec2 hole = inner - end;
    const bool squares = 2 * hole.x * hole.y <= square.x * square.y;
    const glm::vec2 quad[4] = {outer, {end.x, outer.y}, end, {outer.x, end.y}};
    const glm::vec2 hexagon[6] = {outer, {end.x, outer.y}, {end.x, inner.y}, inner, {inner.x, end.y}, {outer.x, end.y}};
    const glm::vec2* fan = squares ? quad : hexagon;
    const std::uint32_t points = squares ? 4 : 6;
    const std::uint32_t vertices = 4 * points;
    const std::uint32_t indices = 12 * (points - 2);
    MakeRoom(vertices, indices);
    const std::uint32_t base = vertexCount;
    Vertex* v = LockVertices();
    std::uint16_t* out = LockIndices();
    for (std::uint32_t corner = 0; corner < 4; ++corner)
    {
        const glm::vec2 s = kQuadCornerSigns[corner];
        for (std::uint32_t k = 0; k < points; ++k)
            outline.Put(v, s * fan[k], paint);
        for (std::uint32_t k = 1; k + 1 < points; ++k)
            Indices(out, base + points * corner, {0, k, k + 1});
    }
    UnlockBuffers();
    QueueBatch(vertices, indices, nullptr, nullptr);
}

}
