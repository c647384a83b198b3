#pragma once
#include "z_GamePadInput.h"

// One gamepad input handed from the connection manager to the router: the slot of the pad that
// reported it, the input and its current value. A plain value.
struct BVGamePadInputData
{
    int pad = 0;
    z::GamePadInput::Type input = z::GamePadInput::STICK_LEFT_X;
    float value = 0.0f;
};
