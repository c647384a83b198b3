#pragma once
#include "BVMessagePartial.h"

#include <string>

// How one variable field of a MIDI message (channel, data 1, data 2) is made: kept from the
// template (CONSTANT) or computed from a value, a property or the index, scaled to a range.
struct BVMIDIValue
{
    BVMessagePartial::Type type = BVMessagePartial::CONSTANT;
    std::string key;
    unsigned scaleMin = 0;
    unsigned scaleMax = 127;
};
