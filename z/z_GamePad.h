#pragma once
#include "z_GamePadInput.h"

#include <array>
#include <cstdint>
#include <string>

namespace z
{

// The record of one gamepad slot: whether a joystick is there, its texts and the current values
// of the 21 standard inputs. Owned by the gamepad layer, which fills it on the main thread once
// per frame; adapters read it through a pointer kept for the life of the layer.
class GamePad
{
public:
    explicit GamePad(std::uint32_t slot);

    // Empty slot: texts "Unknown", not present, no mapping, every value 0.
    void Reset();

    // The joystick's raw buttons and axes through PdrGamePads::GetInstance. The memory belongs to
    // the window system and lasts until the joystick goes; copy what you keep. Set count to 0
    // before the call: null leaves it unchanged.
    const unsigned char* GetRawButtons(int& count) const;
    const float* GetRawAxes(int& count) const;

    const std::uint32_t index;
    bool present = false;
    // Without a gamepad mapping the values stay 0; raw data still works.
    bool hasMapping = false;
    std::string GUID;
    std::string name;
    // Axes -1 to 1 (triggers too), buttons 0 or 1; no dead zone.
    std::array<float, GamePadInput::COUNT> values{};
};

}
