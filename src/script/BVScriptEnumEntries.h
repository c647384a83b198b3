#pragma once
#include "BVEnumTexts.h"
#include "BVLuaEnum.h"

#include <span>
#include <vector>

// The entries of the scripts' enumeration tables whose names the model's text tables already
// hold (BVEnumTexts, z::GamePadInput), so a name is written in one place. Any thread.

// Every value of a BVEnumTexts table under its word.
std::vector<BVLuaEnum::Entry> EnumEntries(std::span<const BVEnumText> table);
// BOX 0 ... GRID 102.
std::vector<BVLuaEnum::Entry> ControlTypeEntries();
// BOOLEAN 0 ... STRING 3; COLOR and RECTANGLE have no name there.
std::vector<BVLuaEnum::Entry> ValueTypeEntries();
// NOTE_OFF ... SYSTEMRESET and UNKNOWN 0; scripts have no name for the tune request.
std::vector<BVLuaEnum::Entry> MIDIMessageTypeEntries();
// STICK_LEFT_X 0 ... BUTTON_HOME 20.
std::vector<BVLuaEnum::Entry> GamePadInputEntries();
