#include "z_Version.h"

#include <Poco/Format.h>
#include <Poco/NumberParser.h>
#include <Poco/StringTokenizer.h>

namespace z
{

Version Version::FromString(const std::string& text)
{
    Version version;
    std::uint32_t* const parts[] = {&version.major, &version.minor, &version.patch, &version.build};
    const Poco::StringTokenizer tokens(text, ".");
    for (std::size_t i = 0; i < tokens.count() && i < 4; ++i)
    {
        unsigned value = 0;
        if (Poco::NumberParser::tryParseUnsigned(tokens[i], value))
            *parts[i] = value;
    }
    return version;
}

std::string Version::ToString() const
{
    // %?d accepts any integer type, here the 32-bit unsigned parts.
    return Poco::format("%?d.%?d.%?d.%?d", major, minor, patch, build);
}

}
