#pragma once
#include "BVMessagePartial.h"

#include <cstdint>
#include <string>
#include <utility>

// How one variable field of a MIDI message (channel, data1 or data2) is made: the template's
// number (CONSTANT), or a value, a property or the control's index scaled to scaleMin..scaleMax.
// A plain value held by BVMIDIMessageDesc.
struct BVMIDIValue
{
    BVMIDIValue() = default;
    BVMIDIValue(BVMessagePartial::Type type, std::string key, std::uint32_t scaleMin = 0, std::uint32_t scaleMax = 127)
        : type(type), key(std::move(key)), scaleMin(scaleMin), scaleMax(scaleMax)
    {
    }

    bool operator==(const BVMIDIValue& other) const;
    bool operator!=(const BVMIDIValue& other) const;

    // The field's number for an input, rounded half away from zero and saturated to int.
    int Scale(float input) const;
    // The inverse, from a received number back to 0..1; scaleMin when the two ends are equal.
    float Unscale(int number) const;

    BVMessagePartial::Type type = BVMessagePartial::CONSTANT;
    // VALUE: a value key; PROPERTY: a property path; ignored otherwise.
    std::string key;
    std::uint32_t scaleMin = 0;
    std::uint32_t scaleMax = 127;
};
