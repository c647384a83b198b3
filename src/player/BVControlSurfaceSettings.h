#pragma once
#include <string>

// The texts of the player's settings (and of the inspector's orientation and alignment
// choices) read as codes; each upper-cases its text (ASCII) first.

// "NORTH" 0, "EAST" 1, "SOUTH" 2, "WEST" 3; anything else 0.
int ParseOrientation(const std::string& text);
// "LEFT" 1, "CENTER" 2, "RIGHT" 3; anything else 0 (inherit).
int ParseAlignH(const std::string& text);
// "TOP" 1, "MIDDLE" 2, "BOTTOM" 3; anything else 0 (inherit).
int ParseAlignV(const std::string& text);
