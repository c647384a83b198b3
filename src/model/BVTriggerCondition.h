#pragma once
#include <cstdint>

// When a message trigger fires for a changed value: on any change, only when the value rose
// or only when it fell (BVValue::GetDirection gives RISE or FALL).
struct BVTriggerCondition
{
    enum Type : std::int32_t
    {
        ANY = 0,
        RISE = 1,
        FALL = 2
    };
};
