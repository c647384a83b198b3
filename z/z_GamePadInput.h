#pragma once

namespace z
{

// The 21 standard inputs of a gamepad: six axes, then fifteen buttons. Documents, message
// descriptions, scripts and logs store inputs by these values and names, so neither may change.
// Plain data; any thread.
struct GamePadInput
{
    enum Type : int
    {
        STICK_LEFT_X = 0,
        STICK_LEFT_Y,
        STICK_RIGHT_X,
        STICK_RIGHT_Y,
        TRIGGER_LEFT,
        TRIGGER_RIGHT,
        BUTTON_UP,
        BUTTON_DOWN,
        BUTTON_LEFT,
        BUTTON_RIGHT,
        BUTTON_A,
        BUTTON_B,
        BUTTON_X,
        BUTTON_Y,
        BUTTON_STICK_LEFT,
        BUTTON_STICK_RIGHT,
        BUMPER_LEFT,
        BUMPER_RIGHT,
        BUTTON_START,
        BUTTON_SELECT,
        BUTTON_HOME
    };

    static constexpr int COUNT = BUTTON_HOME + 1;

    // The value's name as stored and shown ("STICK_LEFT_X" ... "BUTTON_HOME"); the empty text
    // for a value outside 0 to 20.
    static const char* GetName(int type);
};

}
