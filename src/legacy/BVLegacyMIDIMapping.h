#pragma once
#include <cstdint>
#include <map>
#include <string>

// One "midi" element of a legacy control: the MIDI message that one variable of the control
// ("x", "y", "z" for touch, "c" for colour, "x1", "c1"... for cells) was mapped to.
struct BVLegacyMIDIMapping
{
    std::string var;
    // Hexadecimal text of a system-exclusive message.
    std::string sysex;
    // Legacy type number; the tables give its status.
    std::uint32_t type = 0;
    // Counted from 0.
    std::uint32_t channel = 0;
    std::uint32_t data1 = 0;
    // The value's lower and upper end.
    std::uint32_t data2f = 0;
    std::uint32_t data2t = 0;
};

// Shorter keys first, then byte order, so "x2" comes before "x10".
struct BVLegacyMIDIKeyLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        if (a.size() != b.size())
            return a.size() < b.size();
        return a < b;
    }
};

using BVLegacyMIDIMap = std::map<std::string, BVLegacyMIDIMapping, BVLegacyMIDIKeyLess>;
