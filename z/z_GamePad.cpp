/*
 * Holds the record of one gamepad slot, cleared by Reset at construction, and forwards raw button
 * and axis queries for its slot index to PdrGamePads.
 */
#include "z_GamePad.h"

#include "z_GamePad_GLFW.h"

namespace z
{

GamePad::GamePad(std::uint32_t slot) : index(slot)
{
    Reset();
}

void GamePad::Reset()
{
    present = false;
    hasMapping = false;
    GUID = "Unknown";
    name = "Unknown";
    values.fill(0.0f);
}

const unsigned char* GamePad::GetRawButtons(int& count) const
{
    return PdrGamePads::GetInstance()->GetRawButtons(static_cast<int>(index), count);
}

const float* GamePad::GetRawAxes(int& count) const
{
    return PdrGamePads::GetInstance()->GetRawAxes(static_cast<int>(index), count);
}

}
