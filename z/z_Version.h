#pragma once
#include <compare>
#include <cstdint>
#include <string>

namespace z
{

// A four-part version number (major, minor, patch, build). Versions order field by field,
// major first, as unsigned numbers. When no version is known it is 0.0.0.1.
struct Version
{
    constexpr Version() = default;
    constexpr Version(std::uint32_t majorPart, std::uint32_t minorPart, std::uint32_t patchPart,
                      std::uint32_t buildPart)
        : major(majorPart), minor(minorPart), patch(patchPart), build(buildPart)
    {
    }

    // Splits the text at "." and reads the first four parts as unsigned decimals; a part
    // that is missing or does not read keeps its value from 0.0.0.1.
    static Version FromString(const std::string& text);

    // "major.minor.patch.build" in decimal.
    std::string ToString() const;

    auto operator<=>(const Version&) const = default;

    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t patch = 0;
    std::uint32_t build = 1;
};

}
