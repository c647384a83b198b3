#pragma once
// Pure readings of the driver's identification strings, shared by the members' initialisation.
#include <string>
#include <vector>

namespace z::ZGL::info
{

// A driver string as text; a null pointer reads as "".
std::string DriverString(const unsigned char* text);

// An ES "VERSION" text ("OpenGL ES 3.2 Mesa ..."): the number after the ten-character prefix,
// cut at the first space and split at the first '.'. Parts that do not convert stay 0, and
// a text too short for the prefix gives 0.0.
void ParseESVersion(const std::string& text, int& major, int& minor);

// A shading-language text after skipping its prefix (0 for GL, 18 for ES): cut at the first
// space, the first '.' removed, the rest as a number ("4.60 core" gives 460). Anything that
// does not convert, or a text too short for the prefix, gives 0.
int ParseShadingVersion(const std::string& text, std::size_t prefixLength);

// Tokens of a space-separated extension string, empty tokens dropped.
std::vector<std::string> SplitExtensions(const std::string& text);

}
