// Outlines of z::Graphics2D whose chord counts the caller chooses: a rounded rectangle filled as
// one convex outline, with the fringe of the shapes it stands for, one device pixel wide with
// alpha 0 outside.
#include "z_Graphics2D.h"

#include <algorithm>
#include <cmath>

namespace z
{

namespace
{

constexpr float kQuarterTurn = 1.5707964f;

}

void Graphics2D::FillRoundedRectChords(const Rectangle<float>& rect, const ColorRGBA& color, float r, int chords)
{
    if (!(r > 0.0f))
    {
        FillRoundedRect(rect, color, r);
        return;
    }
    if (IsCulled(rect))
        return;
    const int c = std::max(ClampCount("FillRoundedRectChords", std::max(chords, 1), 8, 8, 30, 36), 1);
    const std::uint32_t n = 4 * static_cast<std::uint32_t>(c + 1);
    const std::uint32_t vertices = 2 * n;
    const std::uint32_t indices = 3 * (n - 2) + 6 * n;
    const Color8 col = ToBytes(color);
    const Color8 faded = Faded(col);
    const float x = rect.x + translation.x;
    const float y = rect.y + translation.y;
    const glm::vec2 centres[4] = {
        {x + r, y + r}, {x + rect.w - r, y + r}, {x + rect.w - r, y + rect.h - r}, {x + r, y + rect.h - r}};
    // Each corner starts on an axis (left, up, right, down) and turns clockwise on screen.
    const glm::vec2 starts[4] = {{-1.0f, 0.0f}, {0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
    const float step = kQuarterTurn / static_cast<float>(c);
    const float s = std::sin(step);
    const float co = std::cos(step);
    const float f = fringe;

    MakeRoom(vertices, indices);
    Vertex* v = LockVertices();
    std::uint16_t* out = LockIndices();
    for (int corner = 0; corner < 4; ++corner)
    {
        glm::vec2 d = starts[corner];
        for (int i = 0; i <= c; ++i)
        {
            const glm::vec2 p = centres[corner] + r * d;
            const glm::vec2 q = p + f * d;
            *v++ = {p.x, p.y, col.r, col.g, col.b, col.a, whiteTexel.x, whiteTexel.y};
            *v++ = {q.x, q.y, faded.r, faded.g, faded.b, faded.a, whiteTexel.x, whiteTexel.y};
            d = {d.x * co - d.y * s, d.x * s + d.y * co};
        }
    }
    const std::uint32_t b = vertexCount;
    for (std::uint32_t i = 1; i + 1 < n; ++i)
    {
        *out++ = static_cast<std::uint16_t>(b);
        *out++ = static_cast<std::uint16_t>(b + 2 * i);
        *out++ = static_cast<std::uint16_t>(b + 2 * i + 2);
    }
    for (std::uint32_t i = 0; i < n; ++i)
    {
        const std::uint32_t p = b + 2 * i;
        const std::uint32_t q = b + 2 * ((i + 1) % n);
        const std::uint32_t tri[6] = {p, q, p + 1, p + 1, q, q + 1};
        for (std::uint32_t index : tri)
            *out++ = static_cast<std::uint16_t>(index);
    }
    UnlockBuffers();
    QueueBatch(vertices, indices, nullptr, nullptr);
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
    const int c = std::max(ClampCount("FillRoundedRectShaded", std::max(chords, 1), 8, 4, 30, 12), 1);
    const std::uint32_t vertices = 4 * static_cast<std::uint32_t>(c) + 8;
    const std::uint32_t indices = 12 * static_cast<std::uint32_t>(c) + 30;
    const Color8 col = ToBytes(color);
    const float x = rect.x + translation.x;
    const float y = rect.y + translation.y;
    const glm::vec2 centres[4] = {
        {x + r, y + r}, {x + rect.w - r, y + r}, {x + rect.w - r, y + rect.h - r}, {x + r, y + rect.h - r}};
    const glm::vec2 starts[4] = {{-1.0f, 0.0f}, {0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
    const float step = kQuarterTurn / static_cast<float>(c);
    const float s = std::sin(step);
    const float co = std::cos(step);
    const float f = fringe;
    // u is 0 at the corners' centres and half on the rim of the fringe, everywhere one fringe
    // width across the fringe: the corners' chords are as far from their centre as the sides.
    const float half = (r + f) / f;

    MakeRoom(vertices, indices);
    Vertex* v = LockVertices();
    std::uint16_t* out = LockIndices();
    const std::uint32_t b = vertexCount;
    const std::uint32_t perCorner = static_cast<std::uint32_t>(c) + 2;
    for (int corner = 0; corner < 4; ++corner)
    {
        const glm::vec2 o = centres[corner];
        *v++ = {o.x, o.y, col.r, col.g, col.b, col.a, 0.0f, -half};
        glm::vec2 d = starts[corner];
        for (int i = 0; i <= c; ++i)
        {
            const glm::vec2 q = o + (r + f) * d;
            *v++ = {q.x, q.y, col.r, col.g, col.b, col.a, half, -half};
            d = {d.x * co - d.y * s, d.x * s + d.y * co};
        }
    }
    auto put = [&out](std::uint32_t i, std::uint32_t j, std::uint32_t k) {
        *out++ = static_cast<std::uint16_t>(i);
        *out++ = static_cast<std::uint16_t>(j);
        *out++ = static_cast<std::uint16_t>(k);
    };
    for (std::uint32_t corner = 0; corner < 4; ++corner)
    {
        // The corner's fan along its radii, as FillRoundedRectChords' fringe is cut; then the
        // side to the next corner, its fringe cut square at both ends.
        const std::uint32_t o = b + corner * perCorner;
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(c); ++i)
            put(o, o + 1 + i, o + 2 + i);
        const std::uint32_t next = b + ((corner + 1) % 4) * perCorner;
        put(o, o + perCorner - 1, next + 1);
        put(o, next + 1, next);
    }
    // The middle, between the corners' centres.
    put(b, b + perCorner, b + 2 * perCorner);
    put(b, b + 2 * perCorner, b + 3 * perCorner);
    UnlockBuffers();
    QueueBatch(vertices, indices, nullptr, nullptr);
}
}
