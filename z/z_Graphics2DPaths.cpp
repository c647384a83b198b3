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

}
