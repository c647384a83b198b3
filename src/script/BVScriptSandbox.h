#pragma once

class BVLuaState;

// The environment every control script starts in: the five libraries, the hardened string
// functions, and the two preludes (print through onPrint, table.pack and table.unpack; then the
// base functions that reach outside the sandbox or around its rules removed). Stateless.
class BVScriptSandbox
{
public:
    // Libraries base, string, table, math, bit32 and the safe string functions.
    static void OpenLibraries(BVLuaState& lua);
    // Runs the print prelude, then the sandbox prelude; their errors are ignored. The global
    // onPrint must exist for print to work.
    static void RunPreludes(BVLuaState& lua);

    static const char* const kPrintPrelude;
    static const char* const kSandboxPrelude;
};
