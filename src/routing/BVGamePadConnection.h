#pragma once
#include <string>

// The settings of one gamepad connection, a plain value. Input is matched by ID (the gamepad's
// GUID); the name is only shown.
struct BVGamePadConnection
{
    bool enabled = false;
    std::string name;
    std::string ID;
};
