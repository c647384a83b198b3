#pragma once
#include "BVLuaEnum.h"

#include <vector>

// The entries of the scripts' enumeration tables whose names the model's text tables already
// hold (BVEnumTexts, z::GamePadInput), so a name is written in one place. Any thread.

// BOX 0 ... GRID 102.
std::vector<BVLuaEnum::Entry> ControlTypeEntries();
// BOOLEAN 0 ... STRING 3; COLOR and RECTANGLE have no name there.
std::vector<BVLuaEnum::Entry> ValueTypeEntries();
// NOTE_OFF ... SYSTEMRESET and UNKNOWN 0; scripts have no name for the tune request.
std::vector<BVLuaEnum::Entry> MIDIMessageTypeEntries();
// STICK_LEFT_X 0 ... BUTTON_HOME 20.
std::vector<BVLuaEnum::Entry> GamePadInputEntries();
