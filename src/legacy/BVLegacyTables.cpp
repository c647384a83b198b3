/*
 * Translates the legacy format's names and numbers into the document model by filling four hash
 * maps once in the constructor; the getters only read them and return a fixed fallback for a
 * missing key. Type names and control types both come from kTypes, whose position i holds the
 * BVLegacyType with value i.
 */
#include "BVLegacyTables.h"

#include <array>
#include <utility>

namespace
{

// One row of kTypes: a legacy type name and the control type it becomes.
struct TypeEntry
{
    const char* name;
    BVControlType::Type controlType;
};

// Indexed by BVLegacyType.
constexpr std::array<TypeEntry, BVLegacyType::COUNT> kTypes = {{
    {"labelh", BVControlType::LABEL},
    {"labelv", BVControlType::LABEL},
    {"timeh", BVControlType::LABEL},
    {"timev", BVControlType::LABEL},
    {"batteryh", BVControlType::LABEL},
    {"batteryv", BVControlType::LABEL},
    {"push", BVControlType::BUTTON},
    {"toggle", BVControlType::BUTTON},
    {"led", BVControlType::BUTTON},
    {"encoder", BVControlType::ENCODER},
    {"rotaryh", BVControlType::RADIAL},
    {"rotaryv", BVControlType::RADIAL},
    {"faderh", BVControlType::FADER},
    {"faderv", BVControlType::FADER},
    {"xy", BVControlType::XY},
    {"multifaderh", BVControlType::GRID},
    {"multifaderv", BVControlType::GRID},
    {"multitoggle", BVControlType::GRID},
    {"multipush", BVControlType::GRID},
    {"multixy", BVControlType::XY},
}};
static_assert(kTypes.size() == BVLegacyType::COUNT, "one entry per legacy type");

}

BVLegacyTables::BVLegacyTables()
{
    // "gray" is white in the legacy format, not a mid grey.
    colors = {
        {"red", z::ColorRGBA(1.0f, 0.16f, 0.11f, 1.0f)},    {"green", z::ColorRGBA(0.46f, 0.8f, 0.15f, 1.0f)},
        {"blue", z::ColorRGBA(0.0f, 0.77f, 0.66f, 1.0f)},   {"yellow", z::ColorRGBA(1.0f, 0.93f, 0.0f, 1.0f)},
        {"purple", z::ColorRGBA(0.67f, 0.5f, 0.67f, 1.0f)}, {"gray", z::ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f)},
        {"orange", z::ColorRGBA(0.98f, 0.63f, 0.11f, 1.0f)}, {"brown", z::ColorRGBA(0.51f, 0.4f, 0.28f, 1.0f)},
        {"pink", z::ColorRGBA(1.0f, 0.02f, 0.95f, 1.0f)},
    };
    // Keyed by legacy MIDI type number; types 3 to 5 have no entry, so GetMIDIStatus returns 0 for
    // them.
    midiStatuses = {{0, 0xB0}, {1, 0x90}, {2, 0xC0}, {6, 0xA0}, {7, 0xD0}, {8, 0xE0}, {9, 0xF0}};
    for (int i = 0; i < BVLegacyType::COUNT; ++i)
    {
        // The loop index is the enum value, so kTypes must list names in enum order; "faderv" at
        // 13 maps to FADERV and to FADER.
        typeNames.emplace(kTypes[static_cast<std::size_t>(i)].name, static_cast<BVLegacyType::Type>(i));
        controlTypes.emplace(i, kTypes[static_cast<std::size_t>(i)].controlType);
    }
}

z::ColorRGBA BVLegacyTables::GetColor(const std::string& name) const
{
    const auto it = colors.find(name);
    // Lookup is exact and case-sensitive, so "Red" also falls back to white.
    return it != colors.end() ? it->second : z::ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
}

std::uint32_t BVLegacyTables::GetMIDIStatus(std::uint32_t legacyType) const
{
    const auto it = midiStatuses.find(legacyType);
    return it != midiStatuses.end() ? it->second : 0;
}

BVLegacyType::Type BVLegacyTables::GetLegacyType(const std::string& name) const
{
    const auto it = typeNames.find(name);
    return it != typeNames.end() ? it->second : BVLegacyType::LABELH;
}

BVControlType::Type BVLegacyTables::GetControlType(int legacyType) const
{
    const auto it = controlTypes.find(legacyType);
    // An index outside 0 to 19, such as COUNT itself, has no entry and yields BOX.
    return it != controlTypes.end() ? it->second : BVControlType::BOX;
}
