#pragma once
#include "BVControlType.h"
#include "BVLegacyType.h"

#include "z_Color.h"

#include <cstdint>
#include <string>
#include <unordered_map>

// The legacy format's words and numbers for colours, MIDI message types and control types,
// translated into the document model. Built once by the legacy loader and read-only after;
// every lookup is total, so unknown input falls back instead of failing.
class BVLegacyTables
{
public:
    BVLegacyTables();

    // White for a name that is not in the table.
    z::ColorRGBA GetColor(const std::string& name) const;
    // The status byte without channel; 0 (no message) for a type without one.
    std::uint32_t GetMIDIStatus(std::uint32_t legacyType) const;
    // LABELH for a name that is not in the table.
    BVLegacyType::Type GetLegacyType(const std::string& name) const;
    // BOX (0) for an index that is not in the table.
    BVControlType::Type GetControlType(int legacyType) const;

private:
    std::unordered_map<std::string, z::ColorRGBA> colors;
    std::unordered_map<std::uint32_t, std::uint32_t> midiStatuses;
    std::unordered_map<std::string, BVLegacyType::Type> typeNames;
    std::unordered_map<int, BVControlType::Type> controlTypes;
};
