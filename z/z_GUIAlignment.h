#pragma once
#include <cstdint>

namespace z
{

// Where a layout places a view inside the space it gives it, per axis: the codes of
// z::AlignH::Type and z::AlignV::Type (1 start, 2 centre, 3 end); 0 takes the layout's default.
struct GUIAlignment
{
    std::int32_t h = 0;
    std::int32_t v = 0;

    bool operator==(const GUIAlignment&) const = default;
};

}
