#pragma once

namespace z
{

// The four gamepad slots; slot n is joystick n of the window system's joystick list, and
// joysticks beyond the fourth are never looked at. Argument of the gamepad layer's slot events.
struct GamePadSlot
{
    enum Type : int
    {
        SLOT_1 = 0,
        SLOT_2,
        SLOT_3,
        SLOT_4
    };

    static constexpr int COUNT = SLOT_4 + 1;
};

}
