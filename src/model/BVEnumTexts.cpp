/*
 * Keeps one constexpr table of value and word for each enumeration, and answers both directions
 * with two shared linear searches over it. ToText returns the word of the entry whose value
 * matches, and FromText upper-cases the text and returns the value of the entry whose word equals
 * it. Each public conversion only picks its table and its fallback. Static assertions check at
 * compile time that the tables have the expected sizes, and where asked, strictly rising values
 * and fixed ends. The accessors return spans over the same arrays the conversions search, while
 * gamepad inputs go through z::GamePadInput::GetName instead of a table here.
 */
#include "BVEnumTexts.h"

#include "BVControlShape.h"
#include "BVMessagePartial.h"
#include "BVProperty.h"
#include "BVTriggerCondition.h"

#include "z_GamePadInput.h"
#include "z_MIDIMessage.h"

#include <Poco/String.h>

#include <array>
#include <cstddef>

namespace
{

using Entry = BVEnumText;

// Linear search over a short table, so no index or map is kept. It returns a copy of the first
// matching word, or the caller's fallback when no entry has the value.
template <std::size_t N>
std::string ToText(const std::array<Entry, N>& table, int value, const char* fallback)
{
    for (const Entry& entry : table)
    {
        if (entry.value == value)
            return entry.text;
    }
    return fallback;
}

// Only the input is upper-cased, so the table words must already be upper case to match: "fader"
// and "Fader" both give FADER. The empty text or any unlisted word gives the fallback.
template <std::size_t N>
int FromText(const std::array<Entry, N>& table, const std::string& text, int fallback)
{
    const std::string upper = Poco::toUpper(text);
    for (const Entry& entry : table)
    {
        if (upper == entry.text)
            return entry.value;
    }
    return fallback;
}

// Strictly rising values: no value is named twice.
template <std::size_t N>
constexpr bool IsRising(const std::array<Entry, N>& table)
{
    // Starts at 1 so that each entry is compared with the one before it, and a table of zero or
    // one entry counts as rising. Since it runs inside static_assert, a repeated or misordered
    // value stops the build.
    for (std::size_t i = 1; i < N; ++i)
    {
        if (table[i - 1].value >= table[i].value)
            return false;
    }
    return true;
}

// Listed in value order. The size check below ties the count to the two ranges BOX..RADIO and
// GROUP..GRID, so a new type in either range needs an entry here before the file compiles.
constexpr std::array<Entry, 13> kControlTypes = {{
    {BVControlType::BOX, "BOX"},
    {BVControlType::BUTTON, "BUTTON"},
    {BVControlType::LABEL, "LABEL"},
    {BVControlType::TEXT, "TEXT"},
    {BVControlType::FADER, "FADER"},
    {BVControlType::XY, "XY"},
    {BVControlType::RADIAL, "RADIAL"},
    {BVControlType::ENCODER, "ENCODER"},
    {BVControlType::RADAR, "RADAR"},
    {BVControlType::RADIO, "RADIO"},
    {BVControlType::GROUP, "GROUP"},
    {BVControlType::PAGER, "PAGER"},
    {BVControlType::GRID, "GRID"},
}};
// The leaf controls count from BOX, the containers from GROUP.
static_assert(kControlTypes.size() ==
              (BVControlType::RADIO - BVControlType::BOX + 1) + (BVControlType::GRID - BVControlType::GROUP + 1));
// Together with the size check, rising values that end on GRID mean no entry repeats and none lies
// past GRID.
static_assert(IsRising(kControlTypes) && kControlTypes.back().value == BVControlType::GRID);

// RECTANGLE doubles as the fallback of both shape conversions below.
constexpr std::array<Entry, 6> kControlShapes = {{
    {BVControlShape::RECTANGLE, "RECTANGLE"},
    {BVControlShape::CIRCLE, "CIRCLE"},
    {BVControlShape::TRIANGLE, "TRIANGLE"},
    {BVControlShape::DIAMOND, "DIAMOND"},
    {BVControlShape::PENTAGON, "PENTAGON"},
    {BVControlShape::HEXAGON, "HEXAGON"},
}};
static_assert(IsRising(kControlShapes) && kControlShapes.back().value == BVControlShape::HEXAGON);

// As the control's property stores them; the panels' popup lists them in this order.
constexpr std::array<Entry, 2> kResponses = {{
    {0, "ABSOLUTE"},
    {1, "RELATIVE"},
}};

constexpr std::array<Entry, 6> kPropertyTypes = {{
    {BVProperty::BOOLEAN, "BOOLEAN"},
    {BVProperty::INTEGER, "INTEGER"},
    {BVProperty::FLOAT, "FLOAT"},
    {BVProperty::STRING, "STRING"},
    {BVProperty::COLOR, "COLOR"},
    {BVProperty::RECTANGLE, "RECTANGLE"},
}};
// Compares the count with RECTANGLE + 1 only; unlike the rising checks, it does not test order or
// repeats.
static_assert(kPropertyTypes.size() == BVProperty::RECTANGLE + 1);

constexpr std::array<Entry, 3> kTriggerConditions = {{
    {BVTriggerCondition::ANY, "ANY"},
    {BVTriggerCondition::RISE, "RISE"},
    {BVTriggerCondition::FALL, "FALL"},
}};
// A count check against FALL + 1, as for property types.
static_assert(kTriggerConditions.size() == BVTriggerCondition::FALL + 1);

constexpr std::array<Entry, 4> kPartialTypes = {{
    {BVMessagePartial::CONSTANT, "CONSTANT"},
    {BVMessagePartial::VALUE, "VALUE"},
    {BVMessagePartial::INDEX, "INDEX"},
    {BVMessagePartial::PROPERTY, "PROPERTY"},
}};
static_assert(kPartialTypes.size() == BVMessagePartial::PROPERTY + 1);

// Values are z::MIDIMessageType statuses, and UNKNOWN is left out, so it only appears as the
// fallback of the conversions.
constexpr std::array<Entry, 18> kMIDIMessageTypes = {{
    {z::MIDIMessageType::NOTE_OFF, "NOTE_OFF"},
    {z::MIDIMessageType::NOTE_ON, "NOTE_ON"},
    {z::MIDIMessageType::POLYPRESSURE, "POLYPRESSURE"},
    {z::MIDIMessageType::CONTROLCHANGE, "CONTROLCHANGE"},
    {z::MIDIMessageType::PROGRAMCHANGE, "PROGRAMCHANGE"},
    {z::MIDIMessageType::CHANNELPRESSURE, "CHANNELPRESSURE"},
    {z::MIDIMessageType::PITCHBEND, "PITCHBEND"},
    {z::MIDIMessageType::SYSTEMEXCLUSIVE, "SYSTEMEXCLUSIVE"},
    {z::MIDIMessageType::QUARTERFRAME, "QUARTERFRAME"},
    {z::MIDIMessageType::SONGPOSITION, "SONGPOSITION"},
    {z::MIDIMessageType::SONGSELECT, "SONGSELECT"},
    {z::MIDIMessageType::TUNEREQUEST, "TUNEREQUEST"},
    {z::MIDIMessageType::CLOCK, "CLOCK"},
    {z::MIDIMessageType::START, "START"},
    {z::MIDIMessageType::CONTINUE, "CONTINUE"},
    {z::MIDIMessageType::STOP, "STOP"},
    {z::MIDIMessageType::ACTIVESENSING, "ACTIVESENSING"},
    {z::MIDIMessageType::SYSTEMRESET, "SYSTEMRESET"},
}};
// Every named status of z::MIDIMessageType but UNKNOWN: seven channel messages, eleven system ones.
static_assert(kMIDIMessageTypes.size() == 7 + 11);
// Eighteen rising entries from NOTE_OFF to SYSTEMRESET mean each listed status appears once, in
// the enumeration's order.
static_assert(IsRising(kMIDIMessageTypes) && kMIDIMessageTypes.front().value == z::MIDIMessageType::NOTE_OFF &&
              kMIDIMessageTypes.back().value == z::MIDIMessageType::SYSTEMRESET);

}

// Each accessor returns a span over a static array, which stays valid for the whole run.
std::span<const BVEnumText> ControlTypeTexts()
{
    return kControlTypes;
}

std::span<const BVEnumText> ControlShapeTexts()
{
    return kControlShapes;
}

// Only the span reads this table; no conversion function in this file uses it.
std::span<const BVEnumText> ResponseTexts()
{
    return kResponses;
}

std::span<const BVEnumText> PropertyTypeTexts()
{
    return kPropertyTypes;
}

std::span<const BVEnumText> MIDIMessageTypeTexts()
{
    return kMIDIMessageTypes;
}

std::string ControlTypeToString(BVControlType::Type type)
{
    // An unlisted type writes "BOX", so writing and then reading an unknown number yields BOX
    // rather than the original number.
    return ToText(kControlTypes, type, "BOX");
}

int ControlTypeFromString(const std::string& text)
{
    return FromText(kControlTypes, text, BVControlType::BOX);
}

std::string ControlShapeToString(int shape)
{
    return ToText(kControlShapes, shape, "RECTANGLE");
}

int ControlShapeFromString(const std::string& text)
{
    return FromText(kControlShapes, text, BVControlShape::RECTANGLE);
}

std::string PropertyTypeToString(int type)
{
    return ToText(kPropertyTypes, type, "BOOLEAN");
}

int PropertyTypeFromString(const std::string& text)
{
    return FromText(kPropertyTypes, text, BVProperty::BOOLEAN);
}

std::string TriggerConditionToString(int condition)
{
    return ToText(kTriggerConditions, condition, "ANY");
}

int TriggerConditionFromString(const std::string& text)
{
    return FromText(kTriggerConditions, text, BVTriggerCondition::ANY);
}

std::string PartialTypeToString(int type)
{
    return ToText(kPartialTypes, type, "CONSTANT");
}

int PartialTypeFromString(const std::string& text)
{
    return FromText(kPartialTypes, text, BVMessagePartial::CONSTANT);
}

std::string MIDIMessageTypeToString(int type)
{
    return ToText(kMIDIMessageTypes, type, "UNKNOWN");
}

int MIDIMessageTypeFromString(const std::string& text)
{
    return FromText(kMIDIMessageTypes, text, z::MIDIMessageType::UNKNOWN);
}

std::string GamePadInputTypeToString(int type)
{
    // The names come from z::GamePadInput, so this file neither upper-cases nor checks them.
    return z::GamePadInput::GetName(type);
}

// Same rule as FromText: the input is upper-cased and compared whole against each name.
int GamePadInputTypeFromString(const std::string& text)
{
    const std::string upper = Poco::toUpper(text);
    // Tries the inputs in order from 0 to COUNT - 1, and the first name equal to the text wins.
    for (int input = 0; input < z::GamePadInput::COUNT; ++input)
    {
        if (upper == z::GamePadInput::GetName(input))
            return input;
    }
    // COUNT is one past the last input, so an unknown text gives a number that no input has.
    return z::GamePadInput::COUNT;
}
