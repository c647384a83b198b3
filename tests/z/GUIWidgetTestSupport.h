#pragma once
#include "z_GUIDefaultFont.h"
#include "z_Graphics2D.h"
#include "z_Graphics2DResources.h"
#include "z_RenderContext.h"
#include "z_Resources.h"

#include "RecordingRenderDevice.h"
#include "ExactCoverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace quorbel::test
{

// What a piece of drawing appended to a z::Graphics2D: its triangles, which tests probe at
// chosen points the way a pixel probe reads a window.
struct DrawnTriangles
{
    using Vertex = z::Graphics2D::Vertex;

    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;

    // One covering triangle: its alpha interpolated at the point, and its first vertex's colour.
    struct Hit
    {
        float alpha;
        std::uint8_t r, g, b, a;
    };

    // The point's barycentric weights in the triangle; false for a degenerate one.
    static bool Weights(const Vertex& a, const Vertex& b, const Vertex& c, glm::vec2 p, float& wa, float& wb,
                        float& wc)
    {
        const float d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
        if (d == 0.0f)
            return false;
        wa = ((b.y - c.y) * (p.x - c.x) + (c.x - b.x) * (p.y - c.y)) / d;
        wb = ((c.y - a.y) * (p.x - c.x) + (a.x - c.x) * (p.y - c.y)) / d;
        wc = 1.0f - wa - wb;
        return true;
    }

    // The interpolated alpha (0 to 255) at the weights, times the coverage the default fragment
    // shader gives a rounded box (a positive box radius), or a band inside its outline, from its
    // distance function, circles around (0, 0) (a negative box radius), or a band (a negative
    // v): clamp(-v - |u|, 0, 1).
    static float AlphaOf(const Vertex& a, const Vertex& b, const Vertex& c, float wa, float wb, float wc)
    {
        const float alpha = wa * a.a + wb * b.a + wc * c.a;
        const float u = wa * a.u + wb * b.u + wc * c.u;
        const float v = wa * a.v + wb * b.v + wc * c.v;
        if (a.boxR < 0.0f)
        {
            // Circles every boxX fringes around (0, 0), the nearest two blended.
            const float d = std::hypot(u, v);
            const float k = std::min(std::floor(d / std::max(a.boxX, 1e-6f)), a.boxY);
            const float w = a.boxBand;
            const auto ring = [&](float index) {
                return std::clamp(w - std::fabs(d - index * a.boxX + w - 1.0f), 0.0f, 1.0f);
            };
            const float next = k + 1.0f <= a.boxY ? ring(k + 1.0f) : 0.0f;
            return alpha * (1.0f - (1.0f - ring(k)) * (1.0f - next));
        }
        if (a.boxR > 0.0f)
        {
            const float outside = RoundedBoxDistance({u, v}, {a.boxX, a.boxY}, a.boxR - 1.0f);
            const float band = a.boxBand;
            const float cover = band > 0.0f ? band - std::fabs(outside + band - 1.0f) : 1.0f - outside;
            return alpha * std::clamp(cover, 0.0f, 1.0f);
        }
        if (!(v < 0.0f))
            return alpha;
        return alpha * std::clamp(-v - std::fabs(u), 0.0f, 1.0f);
    }

    // Every triangle covering the point, in drawing order.
    std::vector<Hit> HitsAt(glm::vec2 p) const
    {
        std::vector<Hit> hits;
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
        {
            const Vertex& a = vertices[indices[i]];
            const Vertex& b = vertices[indices[i + 1]];
            const Vertex& c = vertices[indices[i + 2]];
            float wa, wb, wc;
            constexpr float e = -1e-4f;
            if (!Weights(a, b, c, p, wa, wb, wc) || wa < e || wb < e || wc < e)
                continue;
            hits.push_back({AlphaOf(a, b, c, wa, wb, wc), a.r, a.g, a.b, a.a});
        }
        return hits;
    }

    // The alpha of all triangles at the point blended over each other, 0 to 1: what the colour
    // of one-coloured drawing leaves on the target there.
    // A point on an edge two triangles share counts once: only triangles it lies strictly inside
    // are blended.
    float CoverageAt(glm::vec2 p) const
    {
        float covered = 0.0f;
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
        {
            const Vertex& a = vertices[indices[i]];
            const Vertex& b = vertices[indices[i + 1]];
            const Vertex& c = vertices[indices[i + 2]];
            float wa, wb, wc;
            if (!Weights(a, b, c, p, wa, wb, wc) || wa <= 0.0f || wb <= 0.0f || wc <= 0.0f)
                continue;
            const float alpha = AlphaOf(a, b, c, wa, wb, wc) / 255.0f;
            covered += std::clamp(alpha, 0.0f, 1.0f) * (1.0f - covered);
        }
        return covered;
    }

    // The strongest coverage at the point, 0 to 255 (0 where nothing is drawn).
    float AlphaAt(glm::vec2 p) const
    {
        float best = 0.0f;
        for (const Hit& hit : HitsAt(p))
            best = std::max(best, hit.alpha);
        return best;
    }
};

// A recording render device, fresh font resources (font 1 is the framework's own font) and an
// 800 x 600 z::Graphics2D for drawing views headless; everything is released afterwards.
class GUIDrawing
{
public:
    explicit GUIDrawing(int maxTextureSize = 512)
    {
        z::Graphics2DResources::ReleaseInstance();
        device = MakeRecordingDevice("GUIWIDGETS", {}, maxTextureSize);
        context.reset(device->CreateRenderContext({}));
        z::Resources::GetInstance()->LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary,
                                                                 z::kFrameworkShaderLibrarySize);
        g = std::make_unique<z::Graphics2D>(800, 600, 16384, 65536);
    }

    ~GUIDrawing()
    {
        g.reset();
        context.reset();
        z::Graphics2DResources::ReleaseInstance();
    }

    GUIDrawing(const GUIDrawing&) = delete;
    GUIDrawing& operator=(const GUIDrawing&) = delete;

    // What draw appends; the drawing must not flush.
    template <typename Draw>
    DrawnTriangles Record(Draw&& draw)
    {
        const std::uint32_t i0 = g->GetIndexCount();
        draw();
        EXPECT_GE(g->GetIndexCount(), i0) << "the drawing flushed";
        // Indices address the whole vertex buffer.
        DrawnTriangles out;
        out.vertices.assign(g->GetVertices(), g->GetVertices() + g->GetVertexCount());
        out.indices.assign(g->GetIndices() + i0, g->GetIndices() + g->GetIndexCount());
        return out;
    }

    RenderDeviceGuard guard; // first: restored last
    RecordingRenderDevice* device = nullptr;
    std::unique_ptr<z::RenderContext> context;
    std::unique_ptr<z::Graphics2D> g;
};

// Puts the default font settings back.
class GUIDefaultFontGuard
{
public:
    GUIDefaultFontGuard() : font(z::GUIDefaultFont), size(z::GUIDefaultFontSize) {}
    ~GUIDefaultFontGuard()
    {
        z::GUIDefaultFont = font;
        z::GUIDefaultFontSize = size;
    }
    GUIDefaultFontGuard(const GUIDefaultFontGuard&) = delete;
    GUIDefaultFontGuard& operator=(const GUIDefaultFontGuard&) = delete;

private:
    int font;
    int size;
};

}
