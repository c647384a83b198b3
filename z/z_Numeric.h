#pragma once
#include <concepts>
#include <limits>

namespace z
{

// Conversions of numbers that come from outside (files, scripts, messages) where a plain
// static_cast would be undefined for values the target cannot hold.

// Truncates toward zero like static_cast, but values beyond the target's range give its
// minimum or maximum and NaN gives 0.
template <std::integral To>
constexpr To SaturatingCast(double value)
{
    constexpr To lowest = std::numeric_limits<To>::min();
    constexpr To highest = std::numeric_limits<To>::max();
    if (value != value) // NaN
        return To(0);
    // The maximum as a double may round up (2^63 for int64), so compare with >=: everything
    // below it truncates into range.
    if (value >= static_cast<double>(highest))
        return highest;
    if (value <= static_cast<double>(lowest))
        return lowest;
    return static_cast<To>(value);
}

// Narrows a double to float; values beyond the float range become infinities of their sign
// instead of undefined behaviour, NaN stays NaN.
constexpr float NarrowToFloat(double value)
{
    if (value > static_cast<double>(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    if (value < -static_cast<double>(std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

}
