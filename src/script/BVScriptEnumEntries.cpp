/*
 * Builds the name/value lists for the scripts' enumeration tables from the model's text tables or,
 * for gamepad inputs, from z::GamePadInput's names. Each function returns a new vector in the
 * source's order.
 */
#include "BVScriptEnumEntries.h"

#include "BVEnumTexts.h"
#include "BVProperty.h"

#include "z_GamePadInput.h"
#include "z_MIDIMessage.h"

std::vector<BVLuaEnum::Entry> EnumEntries(std::span<const BVEnumText> table)
{
    std::vector<BVLuaEnum::Entry> entries;
    for (const BVEnumText& text : table)
        entries.emplace_back(text.text, text.value);
    return entries;
}

std::vector<BVLuaEnum::Entry> ControlTypeEntries()
{
    return EnumEntries(ControlTypeTexts());
}

std::vector<BVLuaEnum::Entry> ValueTypeEntries()
{
    std::vector<BVLuaEnum::Entry> entries;
    for (const BVEnumText& text : PropertyTypeTexts())
    {
        // Keeps only values up to STRING, the 0 to 3 range that scripts name.
        if (text.value <= BVProperty::STRING)
            entries.emplace_back(text.text, text.value);
    }
    return entries;
}

std::vector<BVLuaEnum::Entry> MIDIMessageTypeEntries()
{
    // UNKNOWN is put first, ahead of every entry from the text table.
    std::vector<BVLuaEnum::Entry> entries{{"UNKNOWN", z::MIDIMessageType::UNKNOWN}};
    for (const BVEnumText& text : MIDIMessageTypeTexts())
    {
        if (text.value != z::MIDIMessageType::TUNEREQUEST)
            entries.emplace_back(text.text, text.value);
    }
    return entries;
}

std::vector<BVLuaEnum::Entry> GamePadInputEntries()
{
    std::vector<BVLuaEnum::Entry> entries;
    // Reads a name for each input from 0 to COUNT - 1, so each value is the input's index.
    for (int input = 0; input < z::GamePadInput::COUNT; ++input)
        entries.emplace_back(z::GamePadInput::GetName(input), input);
    return entries;
}
