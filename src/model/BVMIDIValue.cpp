/*
 * Compares MIDI field recipes member by member and converts between a control's range and the
 * field's integer range through BVScale and BVUnscale.
 */
#include "BVMIDIValue.h"

#include "z_Numeric.h"

#include <cmath>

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
    // For example, 0.5 over 0..127 scales to 63.5, which rounds to 64.
    return z::SaturatingCast<int>(std::round(BVScale(input, low, high)));
}

float BVMIDIValue::Unscale(int number) const
{
    return BVUnscale(static_cast<float>(number), static_cast<float>(scaleMin), static_cast<float>(scaleMax));
}
