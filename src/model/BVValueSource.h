#pragma once
#include <cstdint>

// Origin of a value change. Handed to a script's onValueChanged and carried by the value
// event; the router uses 0..4 as the row of its routing matrix and sends a SCRIPT change
// everywhere.
struct BVValueSource
{
    enum Type : std::int32_t
    {
        SCRIPT = -1,
        TOUCH = 0,
        MIDI = 1,
        OSC = 2,
        LOCAL = 3,
        GAMEPAD = 4
    };
};
