/*
 * Holds the process-wide mode for scripts' invalid accesses and converts it to and from its
 * setting text.
 */
#include "BVScriptInvalidAccess.h"
#include <Poco/String.h>

// WARN until Set is called.
BVScriptInvalidAccess::Type BVScriptInvalidAccess::mode = BVScriptInvalidAccess::WARN;

BVScriptInvalidAccess::Type BVScriptInvalidAccess::Parse(const std::string& text)
{
    if (Poco::icompare(text, "ERROR") == 0)
        return ERROR;
    if (Poco::icompare(text, "IGNORE") == 0)
        return IGNORE;
    return WARN;
}

const char* BVScriptInvalidAccess::ToString(Type value)
{
    switch (value)
    {
    case ERROR:
        return "ERROR";
    case IGNORE:
        return "IGNORE";
    // Any value outside the enum also reads as WARN, like Parse's fallback.
    default:
        return "WARN";
    }
}

BVScriptInvalidAccess::Type BVScriptInvalidAccess::Get()
{
    return mode;
}

void BVScriptInvalidAccess::Set(Type value)
{
    mode = value;
}
