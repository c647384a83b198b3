#pragma once
#include <string>

// What a script's access to a missing value or property does: raise a Lua error, warn in the
// script log, or nothing. Set from "script.access.invalid"; process-wide, main thread only.
struct BVScriptInvalidAccess
{
    enum Type
    {
        ERROR = 0,
        WARN = 1,
        IGNORE = 2
    };

    // "ERROR", "WARN", "IGNORE" without regard to case; anything else WARN.
    static Type Parse(const std::string& text);
    // The setting's text for a mode.
    static const char* ToString(Type mode);

    static Type Get();
    static void Set(Type mode);

private:
    static Type mode;
};
