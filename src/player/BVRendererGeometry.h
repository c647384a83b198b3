#pragma once
#include "z_Color.h"
#include "z_Rectangle.h"

#include <algorithm>
#include <cmath>

// Small value helpers of the control renderer: colours, rectangles and numbers as the drawing
// rules use them. Pure functions.
namespace BVRendererGeometry
{

inline constexpr z::ColorRGBA kTransparent{0.0f, 0.0f, 0.0f, 0.0f};

// Red, green and blue times f; alpha unchanged.
inline z::ColorRGBA Dimmed(const z::ColorRGBA& c, float f)
{
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// A frame in document units times the pixels per unit.
inline z::Rectangle<float> Scaled(const z::Rectangle<float>& r, float scale)
{
    return {r.x * scale, r.y * scale, r.w * scale, r.h * scale};
}

// Finite and of positive size: anything else draws nothing.
inline bool IsDrawable(const z::Rectangle<float>& r)
{
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h) && r.w > 0.0f &&
           r.h > 0.0f;
}

// The overlap of two rectangles; of zero size where they do not overlap.
inline z::Rectangle<float> Intersect(const z::Rectangle<float>& a, const z::Rectangle<float>& b)
{
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w);
    const float y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

// The rectangle grown by `by` on every side.
inline z::Rectangle<float> Grown(const z::Rectangle<float>& r, float by)
{
    return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

// A pixel size of text, truncated; kept within what an int and a glyph cache can hold.
inline int PixelSize(float size)
{
    return std::isfinite(size) ? static_cast<int>(std::clamp(size, 0.0f, 4096.0f)) : 0;
}

// Chords for a sweep (degrees) of a curve whose radius of curvature is at most radius
// (pixels), each at most a quarter pixel from the curve; 0 for a radius of zero or less (which
// the drawing's own count also leaves empty) and for what is not finite.
inline int ChordCount(float radius, float sweep = 360.0f)
{
    if (!(radius > 0.0f) || !std::isfinite(radius) || !(sweep > 0.0f) || !std::isfinite(sweep))
        return 0;
    constexpr float kError = 0.25f;
    constexpr float kMinimum = 6.0f;
    const float step = radius > kError ? 2.0f * std::acos(1.0f - kError / radius) : 3.14159265f;
    const float chords = std::ceil(sweep * 0.017453292f / step);
    const float share = std::ceil(kMinimum * sweep / 360.0f);
    return static_cast<int>(std::clamp(std::max(chords, share), 1.0f, 16384.0f));
}

// The largest radius of curvature of the ellipse inscribed in a rectangle: the radius for a
// circle, a^2 / b at the flat side otherwise.
inline float CurvatureRadius(const z::Rectangle<float>& r)
{
    const float a = std::max(r.w, r.h) / 2;
    const float b = std::min(r.w, r.h) / 2;
    return b > 0.0f ? std::min(a * a / b, 4096.0f) : 0.0f;
}

// A control value as a drawing fraction; NaN and infinities read as 0.
inline float Finite(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}

}
