#include "BVScriptTimeLimit.h"
#include "BVScriptScope.h"
#include <lua.hpp>
#include <exception>

void BVScriptTimeLimit::Install(lua_State* state)
{
    lua_sethook(state, &BVScriptTimeLimit::Hook, LUA_MASKCOUNT, kInstructions);
}

void BVScriptTimeLimit::Check(lua_State* state, int level)
{
    if (BVScriptScope::IsOverTime())
        Raise(state, level);
}

void BVScriptTimeLimit::Hook(lua_State* state, lua_Debug*)
{
    Check(state, 0);
}

void BVScriptTimeLimit::Raise(lua_State* state, int level)
{
    // From now on every new line checks again, so code that caught the error (a coroutine)
    // meets it at once while the clock stays over.
    lua_sethook(state, &BVScriptTimeLimit::Hook, LUA_MASKLINE, 0);
    luaL_where(state, level);
    lua_pushliteral(state, "Too many cycles!");
    lua_concat(state, 2);
    lua_error(state);
    std::terminate(); // not reached: lua_error throws
}
