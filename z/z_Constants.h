#pragma once
#include "z_Color.h"

#include <string>

namespace z
{

// Constants shared by the framework's files: one copy for the program, constant-initialised
// so that static objects of any file may use them during start-up.

inline constinit const std::string kEmptyString;
inline constinit const std::string kSpaceString = " ";

inline constexpr ColorRGBA kColorTransparent{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr ColorRGBA kColorBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr ColorRGBA kColorWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr ColorRGBA kColorRed{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr ColorRGBA kColorYellow{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr ColorRGBA kColorGray{0.5f, 0.5f, 0.5f, 1.0f};
// Channels of 75 rather than 0.75 on purpose: that is the value its users have always
// drawn with (white, once clamped).
inline constexpr ColorRGBA kColorGray75{75.0f, 75.0f, 75.0f, 1.0f};

}
