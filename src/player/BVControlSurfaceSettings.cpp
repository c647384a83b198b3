/*
 * Turns setting texts into integer codes through one shared lookup.
 */
#include "BVControlSurfaceSettings.h"

#include <Poco/String.h>

namespace
{

// Returns first plus the matching name's position, or 0 for no match; with first 0, the first name
// and an unknown text share code 0.
int IndexOf(const std::string& text, std::initializer_list<const char*> names, int first)
{
    const std::string upper = Poco::toUpper(text);
    int code = first;
    for (const char* name : names)
    {
        if (upper == name)
            return code;
        ++code;
    }
    return 0;
}

}

int ParseOrientation(const std::string& text)
{
    return IndexOf(text, {"NORTH", "EAST", "SOUTH", "WEST"}, 0);
}

int ParseAlignH(const std::string& text)
{
    return IndexOf(text, {"LEFT", "CENTER", "RIGHT"}, 1);
}

int ParseAlignV(const std::string& text)
{
    return IndexOf(text, {"TOP", "MIDDLE", "BOTTOM"}, 1);
}
