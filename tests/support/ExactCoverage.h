// The exact shapes the default fragment shader covers shaded boxes, rings and arcs from, and what
// the tests hold their pixels to.
#pragma once

#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>

namespace quorbel::test
{

// The signed distance of a point from a rounded box's outline, negative inside. offset: the point
// less the box's centre; inner: the half size less the radius.
inline float RoundedBoxDistance(glm::vec2 offset, glm::vec2 inner, float radius)
{
    const float qx = std::fabs(offset.x) - inner.x;
    const float qy = std::fabs(offset.y) - inner.y;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// The coverage of a band `width` wide lying inside an outline, at `outside` from the outline
// (negative inside), both in fringes: opaque across the band, 0 a fringe beyond either side.
inline float InsideBandCoverage(float outside, float width)
{
    return std::clamp(std::min(1.0f - outside, 1.0f + width + outside), 0.0f, 1.0f);
}

// How far a point at `offset` from an arc's centre lies past the nearer of the arc's ends, along
// the circle through it; negative inside the sweep. The arc runs sweep degrees from start,
// clockwise on screen (y down), counter-clockwise for a negative sweep.
inline float PastArcEnds(glm::vec2 offset, float start, float sweep)
{
    constexpr float kPi = 3.14159265f;
    const float at = std::atan2(offset.y, offset.x) * 180.0f / kPi;
    const float along = std::fmod(std::fmod(sweep >= 0.0f ? at - start : start - at, 360.0f) + 360.0f, 360.0f);
    const float span = std::fabs(sweep);
    const float degrees = along <= span ? -std::min(along, span - along) : std::min(along - span, 360.0f - along);
    return std::hypot(offset.x, offset.y) * degrees * kPi / 180.0f;
}

// A ring or arc as StrokeCircleShaded and DrawArcShaded take it (degrees, the width's half the
// band), drawn at a content scale, and the exact coverage it has at an offset from its centre.
struct ExactArc
{
    float radius;
    float width;
    float start = 0.0f;
    float sweep = 360.0f;
    bool caps = false;
    float scale = 1.0f;

    bool IsRing() const { return sweep == 360.0f && !caps; }

    // How far past the nearer end the point lies along the circle; negative within the sweep.
    float PastEnds(glm::vec2 offset) const { return IsRing() ? -1e9f : PastArcEnds(offset, start, sweep); }

    // The band within the sweep; past an end nothing, or with caps the band fading out over a
    // fringe from the end's radius.
    float CoverageAt(glm::vec2 offset) const
    {
        const float outside = (std::hypot(offset.x, offset.y) - radius) * scale;
        const float band = InsideBandCoverage(outside, width / 2 * scale);
        if (PastEnds(offset) <= 0.0f)
            return band;
        return caps ? band * CapFade(offset) : 0.0f;
    }

private:
    float CapFade(glm::vec2 offset) const
    {
        constexpr float kPi = 3.14159265f;
        float nearest = 1e9f;
        for (const float degrees : {start, start + sweep})
        {
            const glm::vec2 d{std::cos(degrees * kPi / 180.0f), std::sin(degrees * kPi / 180.0f)};
            if (offset.x * d.x + offset.y * d.y > 0.0f)
                nearest = std::min(nearest, std::fabs(offset.x * d.y - offset.y * d.x));
        }
        return std::clamp(1.0f - nearest * scale, 0.0f, 1.0f);
    }
};

}
