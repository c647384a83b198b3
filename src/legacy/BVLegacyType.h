#pragma once
#include <cstdint>

// The control kinds of the legacy layout format, in the order of its type names ("labelh" is
// 0, "multixy" 19). Each maps to one control type of the document model.
struct BVLegacyType
{
    enum Type : std::int32_t
    {
        LABELH = 0,
        LABELV = 1,
        TIMEH = 2,
        TIMEV = 3,
        BATTERYH = 4,
        BATTERYV = 5,
        PUSH = 6,
        TOGGLE = 7,
        LED = 8,
        ENCODER = 9,
        ROTARYH = 10,
        ROTARYV = 11,
        FADERH = 12,
        FADERV = 13,
        XY = 14,
        MULTIFADERH = 15,
        MULTIFADERV = 16,
        MULTITOGGLE = 17,
        MULTIPUSH = 18,
        MULTIXY = 19,
        COUNT = 20
    };
};
