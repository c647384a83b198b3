/*
 * Both functions share Compute, which gives the common denominator d and the numerators a and b of
 * the parameters along each line, and ResolveDegenerate, which settles a d near zero before any
 * division.
 */
#include "z_LineIntersection.h"

namespace z
{
namespace
{

constexpr float kEpsilon = 0.000001f;

// The tolerance is absolute, not scaled by the lengths of the lines.
bool IsZero(float v)
{
    return -kEpsilon <= v && v <= kEpsilon;
}

struct Terms
{
    float d;
    float a;
    float b;
};

Terms Compute(const glm::vec2& p1, const glm::vec2& p2, const glm::vec2& p3, const glm::vec2& p4)
{
    return {(p4.y - p3.y) * (p2.x - p1.x) - (p4.x - p3.x) * (p2.y - p1.y),
            (p4.x - p3.x) * (p1.y - p3.y) - (p4.y - p3.y) * (p1.x - p3.x),
            (p2.x - p1.x) * (p1.y - p3.y) - (p2.y - p1.y) * (p1.x - p3.x)};
}

// Handles coincident and parallel lines; returns true when the caller may go on.
bool ResolveDegenerate(const Terms& t, const glm::vec2& p1, const glm::vec2& p2, glm::vec2& out, bool& result)
{
    if (!IsZero(t.d))
        return false;
    out = glm::vec2((p1.x + p2.x) * 0.5f, (p1.y + p2.y) * 0.5f);
    result = IsZero(t.a) && IsZero(t.b);
    return true;
}

}

bool IntersectLines(const glm::vec2& p1, const glm::vec2& p2, const glm::vec2& p3, const glm::vec2& p4,
                    glm::vec2& out)
{
    const Terms t = Compute(p1, p2, p3, p4);
    bool result = false;
    if (ResolveDegenerate(t, p1, p2, out, result))
        return result;
    // ua runs from 0 at p1 to 1 at p2: for p1 (0,0), p2 (2,0), p3 (1,-1), p4 (1,1), d is 4 and a
    // is 2, so ua is 0.5 and out is (1,0).
    const float ua = t.a / t.d;
    out = glm::vec2(p1.x + (p2.x - p1.x) * ua, p1.y + (p2.y - p1.y) * ua);
    return true;
}

bool IntersectSegments(const glm::vec2& p1, const glm::vec2& p2, const glm::vec2& p3, const glm::vec2& p4,
                       glm::vec2& out)
{
    const Terms t = Compute(p1, p2, p3, p4);
    bool result = false;
    if (ResolveDegenerate(t, p1, p2, out, result))
        return result;
    const float ua = t.a / t.d;
    const float ub = t.b / t.d;
    // A parameter outside 0 to 1 puts the crossing past an end of one segment; exactly 0 or 1
    // still counts.
    if (ua < 0.0f || ua > 1.0f || ub < 0.0f || ub > 1.0f)
    {
        out = glm::vec2(0.0f, 0.0f);
        return false;
    }
    out = glm::vec2(p1.x + (p2.x - p1.x) * ua, p1.y + (p2.y - p1.y) * ua);
    return true;
}

}
