#pragma once
#include <cstdint>

namespace z
{

// How a parent's layout sizes a view along each axis, with the weights that share out free
// space between filling views. Modes hold Type codes; other values count as DEFAULT.
struct GUISizeMode
{
    enum Type : std::int32_t
    {
        DEFAULT = 0,
        FIXED = 1,
        FILL = 2,
        FIT = 3
    };

    std::int32_t widthMode = DEFAULT;
    std::int32_t heightMode = DEFAULT;
    float widthWeight = 1.0f;
    float heightWeight = 1.0f;

    bool operator==(const GUISizeMode&) const = default;
};

}
