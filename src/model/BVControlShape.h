#pragma once
#include <cstdint>

// Outline of a control, stored in its INTEGER property "shape".
struct BVControlShape
{
    enum Type : std::int32_t
    {
        RECTANGLE = 1,
        CIRCLE = 2,
        TRIANGLE = 3,
        DIAMOND = 4,
        PENTAGON = 5,
        HEXAGON = 6
    };
};
