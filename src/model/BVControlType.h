#pragma once
#include <cstdint>

// Type of a control node. The containers are numbered apart from the leaf controls; documents
// store the type as its name, the numbers never leave the program except through scripts.
struct BVControlType
{
    enum Type : std::int32_t
    {
        BOX = 0,
        BUTTON = 1,
        LABEL = 2,
        TEXT = 3,
        FADER = 4,
        XY = 5,
        RADIAL = 6,
        ENCODER = 7,
        RADAR = 8,
        RADIO = 9,
        GROUP = 100,
        PAGER = 101,
        GRID = 102
    };
};
