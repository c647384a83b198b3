/*
 * Formats a gamepad mapping as the input's name, an arrow and the target key.
 */
#include "BVGamePadMessageDesc.h"

#include <Poco/Format.h>

std::string BVGamePadMessageDesc::GetText() const
{
    return Poco::format("%s → %s", std::string(z::GamePadInput::GetName(input)), targetVar);
}
