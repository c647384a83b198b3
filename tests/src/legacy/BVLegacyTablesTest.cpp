/*
 * Checks the fixed lookup tables used when importing the legacy format: colour names to RGBA, MIDI
 * type numbers to status bytes, and type names to legacy type indices and control types. It also
 * checks the import options read from the store. Each lookup has a fallback: white for unknown
 * colours, status 0 for unmapped types, LABELH for unknown names and BOX for indices out of range.
 * The loader singleton answers the same lookups, and the options test clears the store before and
 * after so it leaves no state behind.
 */
#include "BVLegacyTables.h"

#include "BVLegacyImportOptions.h"
#include "BVLegacyTestSupport.h"

#include <gtest/gtest.h>

namespace
{

// EXPECT_FLOAT_EQ allows a few units in the last place, so the table's values need not equal the
// decimal literals exactly.
void ExpectColor(const z::ColorRGBA& color, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(color.r, r);
    EXPECT_FLOAT_EQ(color.g, g);
    EXPECT_FLOAT_EQ(color.b, b);
    EXPECT_FLOAT_EQ(color.a, a);
}

TEST(BVLegacyTablesTest, ColorsAreTheFormatsNineAndWhiteOtherwise)
{
    const BVLegacyTables tables;
    ExpectColor(tables.GetColor("red"), 1.0f, 0.16f, 0.11f, 1.0f);
    ExpectColor(tables.GetColor("green"), 0.46f, 0.8f, 0.15f, 1.0f);
    ExpectColor(tables.GetColor("blue"), 0.0f, 0.77f, 0.66f, 1.0f);
    ExpectColor(tables.GetColor("yellow"), 1.0f, 0.93f, 0.0f, 1.0f);
    ExpectColor(tables.GetColor("purple"), 0.67f, 0.5f, 0.67f, 1.0f);
    ExpectColor(tables.GetColor("orange"), 0.98f, 0.63f, 0.11f, 1.0f);
    ExpectColor(tables.GetColor("brown"), 0.51f, 0.4f, 0.28f, 1.0f);
    ExpectColor(tables.GetColor("pink"), 1.0f, 0.02f, 0.95f, 1.0f);
    // The format's gray is white; unknown names, an empty one and other spellings too.
    for (const char* name : {"gray", "grey", "", "RED", "mauve"})
        ExpectColor(tables.GetColor(name), 1.0f, 1.0f, 1.0f, 1.0f);
}

TEST(BVLegacyTablesTest, MIDITypesGiveTheirStatusOrNone)
{
    const BVLegacyTables tables;
    // Types 3, 4, 5 and 10 have no status and give 0; the largest uint32 also gives 0, so
    // out-of-range types fall back instead of failing.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{0, 0xB0}, {1, 0x90}, {2, 0xC0}, {3, 0},
                                                              {4, 0},    {5, 0},    {6, 0xA0}, {7, 0xD0},
                                                              {8, 0xE0}, {9, 0xF0}, {10, 0},   {4294967295u, 0}};
    for (const auto& [type, status] : cases)
        EXPECT_EQ(tables.GetMIDIStatus(type), status) << type;
}

TEST(BVLegacyTablesTest, TypeNamesGiveIndexAndControlType)
{
    const BVLegacyTables tables;
    const std::pair<const char*, BVControlType::Type> names[] = {
        {"labelh", BVControlType::LABEL},      {"labelv", BVControlType::LABEL},
        {"timeh", BVControlType::LABEL},       {"timev", BVControlType::LABEL},
        {"batteryh", BVControlType::LABEL},    {"batteryv", BVControlType::LABEL},
        {"push", BVControlType::BUTTON},       {"toggle", BVControlType::BUTTON},
        {"led", BVControlType::BUTTON},        {"encoder", BVControlType::ENCODER},
        {"rotaryh", BVControlType::RADIAL},    {"rotaryv", BVControlType::RADIAL},
        {"faderh", BVControlType::FADER},      {"faderv", BVControlType::FADER},
        {"xy", BVControlType::XY},             {"multifaderh", BVControlType::GRID},
        {"multifaderv", BVControlType::GRID},  {"multitoggle", BVControlType::GRID},
        {"multipush", BVControlType::GRID},    {"multixy", BVControlType::XY},
    };
    // The static_assert ties the list to BVLegacyType::COUNT, so adding a type without a name here
    // fails to compile. The loop relies on the list being in index order.
    static_assert(std::size(names) == BVLegacyType::COUNT);
    for (int i = 0; i < BVLegacyType::COUNT; ++i)
    {
        EXPECT_EQ(tables.GetLegacyType(names[i].first), i) << names[i].first;
        EXPECT_EQ(tables.GetControlType(i), names[i].second) << names[i].first;
    }
    // An unknown name gives LABELH, which is index 0 here and maps to a label.
    EXPECT_EQ(tables.GetLegacyType("slider"), BVLegacyType::LABELH);
    EXPECT_EQ(tables.GetControlType(tables.GetLegacyType("slider")), BVControlType::LABEL);
    // Indices outside 0 to COUNT-1, here 20 and -1, give BOX.
    EXPECT_EQ(tables.GetControlType(20), BVControlType::BOX);
    EXPECT_EQ(tables.GetControlType(-1), BVControlType::BOX);
}

TEST(BVLegacyTablesTest, LoaderAnswersTheSameLookups)
{
    const BVDocumentLoaderLegacy& loader = BVDocumentLoaderLegacy::Instance();
    // Instance returns the same object on every call.
    EXPECT_EQ(&loader, &BVDocumentLoaderLegacy::Instance());
    EXPECT_FLOAT_EQ(loader.GetColor("brown").g, 0.4f);
    EXPECT_EQ(loader.GetMIDIStatus(8), 0xE0u);
    EXPECT_EQ(loader.GetLegacyType("xy"), BVLegacyType::XY);
    EXPECT_EQ(loader.GetControlType(BVLegacyType::MULTIPUSH), BVControlType::GRID);
}

TEST(BVLegacyTablesTest, OptionsComeFromTheStoreAndMissingKeysAreOff)
{
    // With every option removed the read sees only defaults, and all eight are off.
    legacy_test::RemoveOptions();
    const BVLegacyImportOptions none = BVLegacyImportOptions::Read();
    EXPECT_FALSE(none.classicStyle || none.ping || none.accelerometer || none.touch || none.visibility ||
                 none.position || none.size || none.color);

    // Fields left unset keep the helper's defaults, which read back as ping and touch off and
    // visibility, size and color on.
    legacy_test::Options set;
    set.classic = true;
    set.accelerometer = true;
    set.position = false;
    set.Apply();
    const BVLegacyImportOptions read = BVLegacyImportOptions::Read();
    EXPECT_TRUE(read.classicStyle);
    EXPECT_FALSE(read.ping);
    EXPECT_TRUE(read.accelerometer);
    EXPECT_FALSE(read.touch);
    EXPECT_TRUE(read.visibility);
    EXPECT_FALSE(read.position);
    EXPECT_TRUE(read.size);
    EXPECT_TRUE(read.color);
    // Removing the options again leaves the store empty for the next test.
    legacy_test::RemoveOptions();
}

}
