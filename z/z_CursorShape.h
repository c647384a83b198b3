#pragma once

namespace z
{

// The shapes views push on their display's cursor stack; values above DIAGONAL_NESW show the arrow.
struct CursorShape
{
    enum Type : int
    {
        HIDDEN = 0,
        ARROW = 1,
        CROSSHAIR = 2,
        IBEAM = 3,
        HAND = 4,
        HAND_GRAB = 5,
        HAND_POINT = 6,
        RESIZE_H = 7,
        RESIZE_V = 8,
        DIAGONAL_NWSE = 9,
        DIAGONAL_NESW = 10,
        COUNT = 11,
    };
};

}
