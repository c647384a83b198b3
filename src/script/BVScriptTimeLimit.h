#pragma once

struct lua_State;
struct lua_Debug;

// The time limit inside a Lua state: a count hook every 1000 instructions that ends the call with
// "Too many cycles!" once the running scope is over time, and the same check for library
// functions that work long in C between instructions. Main thread only.
class BVScriptTimeLimit
{
public:
    static constexpr int kInstructions = 1000;

    static void Install(lua_State* state);
    // Raises "Too many cycles!" when over time; level is the stack level whose position prefixes
    // the message (0 the running Lua function, 1 its caller).
    static void Check(lua_State* state, int level);

private:
    static void Hook(lua_State* state, lua_Debug* debug);
    [[noreturn]] static void Raise(lua_State* state, int level);
};
