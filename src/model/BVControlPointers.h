#pragma once
#include "z_Pointer.h"

#include <vector>

// The pointer records one control received in one frame, in the control's frame space (its
// parent's coordinates); each list newest assignment first.
struct BVControlPointers
{
    enum List
    {
        BEGAN = 0,
        HELD = 1,
        ENDED = 2,
        COUNT
    };

    std::vector<z::Pointer> lists[COUNT];
};
