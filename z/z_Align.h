#pragma once

#include <cstdint>

namespace z
{

// Alignment and orientation codes, stored as integers in control properties and files.
// Values outside the listed ones mean "no alignment".

struct AlignH
{
    enum Type : std::int32_t
    {
        LEFT = 1,
        CENTER = 2,
        RIGHT = 3
    };
};

struct AlignV
{
    enum Type : std::int32_t
    {
        TOP = 1,
        MIDDLE = 2,
        BOTTOM = 3
    };
};

struct Orientation
{
    enum Type : std::int32_t
    {
        NORTH = 0,
        EAST = 1,
        SOUTH = 2,
        WEST = 3
    };
};

}
