/*
 * Checks the functions that turn each enum of the model into text and back. `Tables` pairs each
 * enum's to-text and from-text functions with its known values and with the text and value it
 * falls back to. The generic tests walk every table: each known value must survive a round trip
 * through upper and lower case, and unknown values or texts must give the fallbacks. `KnownTexts`
 * then pins down a few exact spellings and numbers.
 */
#include "BVEnumTexts.h"

#include "BVControlDefaults.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace
{

// One row per enum: its converters in both directions, the values it knows, and the results
// returned for anything it does not know.
struct TextTable
{
    const char* name;
    std::function<std::string(int)> toText;
    std::function<int(const std::string&)> fromText;
    std::vector<int> values;
    std::string fallbackText;
    int fallbackValue;
};

// Both ends are included, so `Range(1, 6)` yields six values.
std::vector<int> Range(int first, int last)
{
    std::vector<int> values;
    for (int v = first; v <= last; ++v)
        values.push_back(v);
    return values;
}

std::vector<TextTable> Tables()
{
    return {
        {"control", [](int v) { return ControlTypeToString(static_cast<BVControlType::Type>(v)); }, ControlTypeFromString, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100, 101, 102}, "BOX", 0},
        {"shape", ControlShapeToString, ControlShapeFromString, Range(1, 6), "RECTANGLE", 1},
        {"property", PropertyTypeToString, PropertyTypeFromString, Range(0, 5), "BOOLEAN", 0},
        {"trigger", TriggerConditionToString, TriggerConditionFromString, Range(0, 2), "ANY", 0},
        {"partial", PartialTypeToString, PartialTypeFromString, Range(0, 3), "CONSTANT", 0},
        {"midi", MIDIMessageTypeToString, MIDIMessageTypeFromString,
         {0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0, 0xF1, 0xF2, 0xF3, 0xF6, 0xF8, 0xFA, 0xFB, 0xFC, 0xFE, 0xFF},
         "UNKNOWN", 0},
        {"gamepad", GamePadInputTypeToString, GamePadInputTypeFromString, Range(0, 20), "", 21},
    };
}

}

TEST(BVEnumTextsTest, EveryValueRoundTripsThroughItsTextInAnyCase)
{
    for (const TextTable& table : Tables())
    {
        SCOPED_TRACE(table.name);
        for (int value : table.values)
        {
            const std::string text = table.toText(value);
            // Every known value must have a non-empty name, so the round trip never starts from
            // empty text.
            ASSERT_FALSE(text.empty());
            EXPECT_EQ(table.fromText(text), value) << text;
            std::string lower = text;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_EQ(table.fromText(lower), value) << lower;
        }
    }
}

TEST(BVEnumTextsTest, UnknownValuesAndTextsGiveTheFallbacks)
{
    for (const TextTable& table : Tables())
    {
        SCOPED_TRACE(table.name);
        EXPECT_EQ(table.toText(-1), table.fallbackText);
        EXPECT_EQ(table.toText(1000), table.fallbackText);
        EXPECT_EQ(table.fromText(""), table.fallbackValue);
        // A trailing space turns a known name into an unknown one, so apart from case the text
        // must match exactly.
        EXPECT_EQ(table.fromText(table.toText(table.values.back()) + " "), table.fallbackValue);
        // Parsing the fallback text gives the fallback value; for controls, "BOX" gives 0, and 0
        // is also its own value.
        EXPECT_EQ(table.fromText(table.fallbackText), table.fallbackValue);
    }
}

TEST(BVEnumTextsTest, KnownTexts)
{
    EXPECT_EQ(ControlTypeFromString("grid"), 102);
    EXPECT_EQ(ControlTypeFromString("Group"), 100);
    EXPECT_EQ(ControlTypeToString(static_cast<BVControlType::Type>(10)), "BOX");
    EXPECT_EQ(ControlTypeToString(BVControlType::FADER), "FADER");
    EXPECT_EQ(MIDIMessageTypeFromString("note_off"), 128);
    // The name without its underscore is not recognised, so the fallback 0 comes back.
    EXPECT_EQ(MIDIMessageTypeFromString("NOTEOFF"), 0);
    EXPECT_EQ(MIDIMessageTypeToString(0x90), "NOTE_ON");
    EXPECT_EQ(MIDIMessageTypeToString(0xF4), "UNKNOWN");
    EXPECT_EQ(GamePadInputTypeFromString("button_home"), 20);
    // "BUTTON_GUIDE" is not a known name and gives the fallback 21.
    EXPECT_EQ(GamePadInputTypeFromString("BUTTON_GUIDE"), 21);
    EXPECT_EQ(GamePadInputTypeToString(10), "BUTTON_A");
    EXPECT_EQ(PropertyTypeFromString("string"), 3);
    // 7 is past the highest property value, 5, so the fallback text comes back.
    EXPECT_EQ(PropertyTypeToString(7), "BOOLEAN");
    EXPECT_EQ(TriggerConditionFromString("fall"), 2);
    // "DOWN" is not a trigger name, so the fallback 0 comes back.
    EXPECT_EQ(TriggerConditionFromString("DOWN"), 0);
    EXPECT_EQ(PartialTypeToString(3), "PROPERTY");
    EXPECT_EQ(ControlShapeFromString("circle"), 2);
    // 0 lies below the shape range 1 to 6 and gives the fallback text "RECTANGLE", which is also
    // the name of 1.
    EXPECT_EQ(ControlShapeToString(0), "RECTANGLE");
    ASSERT_EQ(ResponseTexts().size(), 2u);
    EXPECT_STREQ(ResponseTexts()[0].text, "ABSOLUTE");
    EXPECT_STREQ(ResponseTexts()[1].text, "RELATIVE");
}
