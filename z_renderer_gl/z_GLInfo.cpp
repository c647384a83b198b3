/*
 * Turns driver identification strings into numbers and token lists without any GL call. Each
 * parser reports a part it cannot read as 0 rather than failing.
 */
#include "z_GLInfo.h"

#include <Poco/NumberParser.h>
#include <Poco/String.h>
#include <Poco/StringTokenizer.h>

namespace z::ZGL::info
{

std::string DriverString(const unsigned char* text)
{
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

void ParseESVersion(const std::string& text, int& major, int& minor)
{
    major = 0;
    minor = 0;
    if (text.size() < 10)
        return;
    // Example: "OpenGL ES 3.2 Mesa" leaves "3.2 Mesa", which is cut to "3.2", giving major 3 and
    // minor 2.
    std::string rest = text.substr(10);
    rest = rest.substr(0, rest.find(' '));
    const std::size_t dot = rest.find('.');
    if (dot == std::string::npos)
        return;
    int value = 0;
    if (Poco::NumberParser::tryParse(rest.substr(0, dot), value, ','))
        major = value;
    value = 0;
    // The two parts are parsed separately, so a minor that does not convert still leaves a good
    // major.
    if (Poco::NumberParser::tryParse(rest.substr(dot + 1), value, ','))
        minor = value;
}

int ParseShadingVersion(const std::string& text, std::size_t prefixLength)
{
    if (text.size() < prefixLength)
        return 0;
    std::string rest = text.substr(prefixLength);
    rest = rest.substr(0, rest.find(' '));
    const std::size_t dot = rest.find('.');
    // Example: with prefix 0, "4.60 core" is cut to "4.60", then becomes "460", which parses to
    // 460.
    if (dot != std::string::npos)
        rest.erase(dot, 1);
    int value = 0;
    return Poco::NumberParser::tryParse(rest, value, ',') ? value : 0;
}

std::vector<std::string> SplitExtensions(const std::string& text)
{
    std::vector<std::string> tokens;
    const Poco::StringTokenizer tokenizer(text, " ",
                                          Poco::StringTokenizer::TOK_IGNORE_EMPTY | Poco::StringTokenizer::TOK_TRIM);
    for (const std::string& token : tokenizer)
        tokens.push_back(token);
    return tokens;
}

}
