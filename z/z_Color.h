#pragma once
#include <string>

namespace z
{

// An RGBA colour of four float channels, nominally 0 to 1, with its hexadecimal text form.
// A plain value; it also travels inside Poco::Dynamic::Var as a property payload.
struct ColorRGBA
{
    constexpr ColorRGBA() = default;
    constexpr ColorRGBA(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha)
    {
    }

    // Reads 2 (grey), 4 (grey, alpha), 6 (rgb) or 8 (rgba) hexadecimal digits, with an
    // optional leading "#". Anything unreadable gives transparent black; never throws.
    static ColorRGBA FromHexString(const std::string& text);

    // Eight upper-case hexadecimal digits RRGGBBAA; channels are clamped to 0..1 first.
    std::string ToHexString() const;

    bool operator==(const ColorRGBA&) const = default;

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

}
