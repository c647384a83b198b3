/*
 * Converts ColorRGBA to and from hexadecimal text. Parsing splits the digits into byte pairs
 * scaled to 0..1 and picks the channel layout by digit count. Formatting clamps each channel and
 * rounds it back to one byte.
 */
#include "z_Color.h"

#include "z_Numeric.h"

#include <Poco/NumberFormatter.h>
#include <Poco/NumberParser.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace z
{
namespace
{

// Clamped, so that every channel gives exactly two digits; NaN becomes 0.
int ChannelToByte(float channel)
{
    const double clamped = std::clamp(static_cast<double>(channel), 0.0, 1.0);
    // For example, 0.5 gives 127.5, which rounds to 128 and is written as "80".
    return SaturatingCast<int>(std::round(clamped * 255.0));
}

}

ColorRGBA ColorRGBA::FromHexString(const std::string& text)
{
    // Only one leading "#" is removed; "##80" keeps a "#" and fails to parse.
    const std::string digits = (!text.empty() && text[0] == '#') ? text.substr(1) : text;
    const std::size_t count = digits.size();
    if (count != 2 && count != 4 && count != 6 && count != 8)
        return ColorRGBA();

    std::array<float, 4> pairs{};
    // Example: "#80FF" has 4 digits, giving pairs 128/255 and 1.0, so a grey of about 0.502 with
    // full alpha.
    for (std::size_t i = 0; i < count / 2; ++i)
    {
        unsigned value = 0;
        // Any pair that does not parse discards the pairs already read and gives transparent
        // black.
        if (!Poco::NumberParser::tryParseHex(digits.substr(i * 2, 2), value))
            return ColorRGBA();
        pairs[i] = static_cast<float>(value) / 255.0f;
    }

    switch (count)
    {
    case 2:
        return ColorRGBA(pairs[0], pairs[0], pairs[0], 1.0f);
    case 4:
        return ColorRGBA(pairs[0], pairs[0], pairs[0], pairs[1]);
    case 6:
        return ColorRGBA(pairs[0], pairs[1], pairs[2], 1.0f);
    default:
        return ColorRGBA(pairs[0], pairs[1], pairs[2], pairs[3]);
    }
}

std::string ColorRGBA::ToHexString() const
{
    std::string text;
    text.reserve(8);
    for (const float channel : {r, g, b, a})
        Poco::NumberFormatter::appendHex(text, ChannelToByte(channel), 2);
    return text;
}

}
