#pragma once
#include <cstdint>

namespace z
{

struct PointerButton
{
    enum Type : std::int32_t
    {
        LEFT = 0,
        MIDDLE = 1,
        RIGHT = 2,
    };
};

struct PointerState
{
    enum Type : std::int32_t
    {
        HOVER = 0,
        DOWN = 1,
        MOVE = 2,
        UP = 3,
        CANCEL = 4,
    };
};

// Modifier bits of pointer and key records and of shortcuts: the window system's own bits.
struct Modifier
{
    enum Type : std::int32_t
    {
        SHIFT = 1,
        CONTROL = 2,
        ALT = 4,
        SUPER = 8,
    };
};

// One pointer at one moment, copied by value. Positions are window pixels from the top left,
// y downwards; time is z::GetMilliseconds.
struct Pointer
{
    std::int32_t id = 0; // 0 for the mouse (every button), the touch identifier for a touch
    float x = 0.0f;
    float y = 0.0f;
    double time = 0.0;
    std::int32_t button = PointerButton::LEFT;
    std::int32_t state = PointerState::HOVER;
    std::int32_t clickCount = 1; // 2 for the second press or release of a double click
    std::int32_t modifiers = 0;
};

}
