// The signed distance of a point from a rounded box's outline, negative inside: the shape the
// default fragment shader covers a shaded box from, and what the tests hold its pixels to.
#pragma once

#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>

namespace quorbel::test
{

// offset: the point less the box's centre; inner: the half size less the radius.
inline float RoundedBoxDistance(glm::vec2 offset, glm::vec2 inner, float radius)
{
    const float qx = std::fabs(offset.x) - inner.x;
    const float qy = std::fabs(offset.y) - inner.y;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

}
