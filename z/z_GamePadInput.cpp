/*
 * Maps gamepad input values to their stored names through a table kept in enum order.
 */
#include "z_GamePadInput.h"

namespace z
{
namespace
{

constexpr const char* kGamePadInputNames[] = {
    "STICK_LEFT_X", "STICK_LEFT_Y",  "STICK_RIGHT_X",     "STICK_RIGHT_Y",      "TRIGGER_LEFT", "TRIGGER_RIGHT",
    "BUTTON_UP",    "BUTTON_DOWN",   "BUTTON_LEFT",       "BUTTON_RIGHT",       "BUTTON_A",     "BUTTON_B",
    "BUTTON_X",     "BUTTON_Y",      "BUTTON_STICK_LEFT", "BUTTON_STICK_RIGHT", "BUMPER_LEFT",  "BUMPER_RIGHT",
    "BUTTON_START", "BUTTON_SELECT", "BUTTON_HOME"};
// The table must keep the length and order of GamePadInput::Type.
static_assert(sizeof(kGamePadInputNames) / sizeof(kGamePadInputNames[0]) == GamePadInput::COUNT);
}

const char* GamePadInput::GetName(int type)
{
    // Out-of-range values give the empty text instead of reading past the table.
    if (type < 0 || type >= COUNT)
        return "";
    return kGamePadInputNames[type];
}

}
