#pragma once
#include <cstdint>

// How a control's outline is drawn, stored in its INTEGER property "outlineStyle".
struct BVOutlineStyle
{
    enum Type : std::int32_t
    {
        FULL = 0,
        CORNERS = 1,
        EDGES = 2
    };
};
