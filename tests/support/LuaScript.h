#pragma once
#include "BVLua.h"
#include <string>

// Runs a script in the state; gives the error message without its stack traceback, or the empty
// text when the script ran.
inline std::string RunScript(BVLuaState& lua, const std::string& text)
{
    std::string message;
    if (lua.RunText(text, "=test", &message) == 0)
        return std::string();
    return message.substr(0, message.find("\nstack traceback:"));
}

// tostring of the value of a Lua expression, or "error: " and the message.
inline std::string Eval(BVLuaState& lua, const std::string& expression)
{
    const std::string error = RunScript(lua, "result = tostring(" + expression + ")");
    if (!error.empty())
        return "error: " + error;
    lua_getfield(lua.GetState(), LUA_GLOBALSINDEX, "result");
    std::string value = lua_tostring(lua.GetState(), -1);
    lua_pop(lua.GetState(), 1);
    return value;
}
