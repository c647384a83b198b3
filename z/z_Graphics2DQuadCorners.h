#pragma once
#include <glm/vec2.hpp>

#include <cstdint>

namespace z
{

// A quad's corners as signs of its half size around its centre, in turn around it: the quad's
// triangles are corners 0 1 2 and 0 2 3.
inline constexpr glm::vec2 kQuadCornerSigns[4] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};

// The indices of those two triangles, for corners put from vertex base on.
inline void PutQuadIndices(std::uint16_t*& out, std::uint32_t base)
{
    for (const std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u})
        *out++ = static_cast<std::uint16_t>(base + corner);
}

}
