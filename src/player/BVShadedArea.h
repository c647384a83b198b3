#pragma once
#include "z_Rectangle.h"

#include <algorithm>

// What some drawing may shade, in pixels: the pixel centres inside bounds, its corners rounded
// by radius (a disc where that is half a square's side). A smaller radius holds more.
struct BVShadedArea
{
    // How far past an edge the rasterizer's snapping to subpixels may take a covered centre.
    static constexpr float kSnap = 1.0f / 128.0f;

    z::Rectangle<float> bounds;
    float radius = 0.0f;

    // Every point within `by` of the area.
    BVShadedArea Grown(float by) const
    {
        return {{bounds.x - by, bounds.y - by, bounds.w + 2 * by, bounds.h + 2 * by}, radius + by};
    }

    // Each area lies inside the union of their bounds rounded by the smaller radius.
    static BVShadedArea Union(const BVShadedArea& a, const BVShadedArea& b)
    {
        const float x0 = std::min(a.bounds.x, b.bounds.x);
        const float y0 = std::min(a.bounds.y, b.bounds.y);
        const float x1 = std::max(a.bounds.x + a.bounds.w, b.bounds.x + b.bounds.w);
        const float y1 = std::max(a.bounds.y + a.bounds.h, b.bounds.y + b.bounds.h);
        return {{x0, y0, x1 - x0, y1 - y0}, std::min(a.radius, b.radius)};
    }

    // Whether a pixel centre there may be shaded, within kSnap.
    bool Covers(float x, float y) const
    {
        if (!(x > bounds.x - kSnap && x < bounds.x + bounds.w + kSnap && y > bounds.y - kSnap &&
              y < bounds.y + bounds.h + kSnap))
            return false;
        const float r = radius > 0.0f ? std::min(radius, 0.5f * std::min(bounds.w, bounds.h)) : 0.0f;
        const float dx = std::max({bounds.x + r - x, x - (bounds.x + bounds.w - r), 0.0f});
        const float dy = std::max({bounds.y + r - y, y - (bounds.y + bounds.h - r), 0.0f});
        return dx * dx + dy * dy < (r + kSnap) * (r + kSnap);
    }
};
