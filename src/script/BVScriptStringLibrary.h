#pragma once
#include <cstddef>

struct lua_State;

// Makes the string library safe for scripts: pattern matching (find, match, gmatch, gfind, gsub)
// with a bound on recursion and a time check while it works, rep with a size check, and no
// dump. The matching follows Lua 5.1's own rules. Installed once per state; main thread only.
class BVScriptStringLibrary
{
public:
    static constexpr int kMaxMatchDepth = 200;
    // Matching steps between two time checks.
    static constexpr int kStepsPerCheck = 4096;

    // Replaces the functions in the global table "string" (also reached through the strings'
    // metatable); rep refuses results larger than memoryLimit bytes. Call after opening it.
    static void Install(lua_State* state, std::size_t memoryLimit);
};
