/*
 * Maps between a normalized float and the unsigned range of a MIDI field; equality covers all four
 * fields.
 */
#include "BVMIDIValue.h"

#include "../z/z_Numeric.h"

#include <cmath>

BVMIDIValue::BVMIDIValue(BVMessagePartial::Type type, const std::string& key, std::uint32_t scaleMin,
                         std::uint32_t scaleMax)
    : type(type), key(key), scaleMin(scaleMin), scaleMax(scaleMax)
{
}

bool BVMIDIValue::operator==(const BVMIDIValue& other) const
{
    return type == other.type && key == other.key && scaleMin == other.scaleMin && scaleMax == other.scaleMax;
}

bool BVMIDIValue::operator!=(const BVMIDIValue& other) const
{
    return !(*this == other);
}

int BVMIDIValue::Scale(float input) const
{
    const float low = static_cast<float>(scaleMin);
    const float high = static_cast<float>(scaleMax);
    // Example: the range 0 to 127 with input 0.5 gives 63.5, which std::round takes to 64; the
    // saturating cast keeps results that are out of range within int.
    return z::SaturatingCast<int>(std::round(BVScale(input, low, high)));
}

float BVMIDIValue::Unscale(int number) const
{
    const float low = static_cast<float>(scaleMin);
    const float high = static_cast<float>(scaleMax);
    // A zero span would divide by zero, so it yields 0. Example: 64 in the range 0 to 127 gives
    // about 0.504.
    if (low == high)
        return 0.0f;
    return (static_cast<float>(number) - low) / (high - low);
}
