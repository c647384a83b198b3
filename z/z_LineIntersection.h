#pragma once
#include <glm/vec2.hpp>

namespace z
{

// Intersection of two lines, each given by two points, in single precision. Denominators and
// numerators within 1e-6 of zero count as zero: such lines are parallel (false) or, when both
// numerators vanish too, coincident (true); either way out is the midpoint of p1 and p2.
// out is always written.

// The infinite line through p1 and p2 against the one through p3 and p4.
bool IntersectLines(const glm::vec2& p1, const glm::vec2& p2, const glm::vec2& p3, const glm::vec2& p4,
                    glm::vec2& out);

// The segment p1-p2 against the segment p3-p4; end points count as on the segment. Segments
// whose lines meet outside either of them give (0, 0) and false.
bool IntersectSegments(const glm::vec2& p1, const glm::vec2& p2, const glm::vec2& p3, const glm::vec2& p4,
                       glm::vec2& out);

}
