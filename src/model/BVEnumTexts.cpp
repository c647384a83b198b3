#include "BVEnumTexts.h"

#include "BVControlType.h"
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

struct Entry
{
    int value;
    const char* text;
};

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

constexpr std::array<Entry, 6> kPropertyTypes = {{
    {BVProperty::BOOLEAN, "BOOLEAN"},
    {BVProperty::INTEGER, "INTEGER"},
    {BVProperty::FLOAT, "FLOAT"},
    {BVProperty::STRING, "STRING"},
    {BVProperty::COLOR, "COLOR"},
    {BVProperty::RECTANGLE, "RECTANGLE"},
}};
static_assert(kPropertyTypes.size() == BVProperty::RECTANGLE + 1);

constexpr std::array<Entry, 3> kTriggerConditions = {{
    {BVTriggerCondition::ANY, "ANY"},
    {BVTriggerCondition::RISE, "RISE"},
    {BVTriggerCondition::FALL, "FALL"},
}};
static_assert(kTriggerConditions.size() == BVTriggerCondition::FALL + 1);

constexpr std::array<Entry, 4> kPartialTypes = {{
    {BVMessagePartial::CONSTANT, "CONSTANT"},
    {BVMessagePartial::VALUE, "VALUE"},
    {BVMessagePartial::INDEX, "INDEX"},
    {BVMessagePartial::PROPERTY, "PROPERTY"},
}};
static_assert(kPartialTypes.size() == BVMessagePartial::PROPERTY + 1);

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

constexpr std::array<Entry, 21> kGamePadInputs = {{
    {z::GamePadInput::STICK_LEFT_X, "STICK_LEFT_X"},
    {z::GamePadInput::STICK_LEFT_Y, "STICK_LEFT_Y"},
    {z::GamePadInput::STICK_RIGHT_X, "STICK_RIGHT_X"},
    {z::GamePadInput::STICK_RIGHT_Y, "STICK_RIGHT_Y"},
    {z::GamePadInput::TRIGGER_LEFT, "TRIGGER_LEFT"},
    {z::GamePadInput::TRIGGER_RIGHT, "TRIGGER_RIGHT"},
    {z::GamePadInput::BUTTON_UP, "BUTTON_UP"},
    {z::GamePadInput::BUTTON_DOWN, "BUTTON_DOWN"},
    {z::GamePadInput::BUTTON_LEFT, "BUTTON_LEFT"},
    {z::GamePadInput::BUTTON_RIGHT, "BUTTON_RIGHT"},
    {z::GamePadInput::BUTTON_A, "BUTTON_A"},
    {z::GamePadInput::BUTTON_B, "BUTTON_B"},
    {z::GamePadInput::BUTTON_X, "BUTTON_X"},
    {z::GamePadInput::BUTTON_Y, "BUTTON_Y"},
    {z::GamePadInput::BUTTON_STICK_LEFT, "BUTTON_STICK_LEFT"},
    {z::GamePadInput::BUTTON_STICK_RIGHT, "BUTTON_STICK_RIGHT"},
    {z::GamePadInput::BUMPER_LEFT, "BUMPER_LEFT"},
    {z::GamePadInput::BUMPER_RIGHT, "BUMPER_RIGHT"},
    {z::GamePadInput::BUTTON_START, "BUTTON_START"},
    {z::GamePadInput::BUTTON_SELECT, "BUTTON_SELECT"},
    {z::GamePadInput::BUTTON_HOME, "BUTTON_HOME"},
}};
static_assert(kGamePadInputs.size() == z::GamePadInput::COUNT);

}

int ControlTypeFromString(const std::string& text)
{
    return FromText(kControlTypes, text, BVControlType::BOX);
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
    return ToText(kGamePadInputs, type, "");
}

int GamePadInputTypeFromString(const std::string& text)
{
    return FromText(kGamePadInputs, text, z::GamePadInput::COUNT);
}
