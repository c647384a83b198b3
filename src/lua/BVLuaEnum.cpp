#include "BVLuaEnum.h"
#include "BVLuaErrors.h"
#include "BVLuaState.h"

void BVLuaEnum::Push(lua_State* state, Entries entries)
{
    Push(state, std::span<const Entry>(entries.begin(), entries.size()));
}

void BVLuaEnum::Push(lua_State* state, std::span<const Entry> entries)
{
    lua_newtable(state); // the proxy
    lua_createtable(state, 0, 3);
    lua_createtable(state, 0, static_cast<int>(entries.size()));
    for (const auto& [name, number] : entries)
    {
        lua_pushnumber(state, number);
        lua_setfield(state, -2, name);
    }
    lua_pushvalue(state, -1);
    lua_setfield(state, -3, "__index");
    lua_pushcclosure(state, &BVLuaEnum::Pairs, 1);
    lua_setfield(state, -2, "__pairs");
    lua_pushcfunction(state, &BVLuaEnum::RefuseChange);
    lua_setfield(state, -2, "__newindex");
    lua_setmetatable(state, -2);
}

void BVLuaEnum::SetGlobal(BVLuaState& lua, const std::string& name, Entries entries)
{
    SetGlobal(lua, name, std::span<const Entry>(entries.begin(), entries.size()));
}

void BVLuaEnum::SetGlobal(BVLuaState& lua, const std::string& name, std::span<const Entry> entries)
{
    Push(lua.GetState(), entries);
    lua_setfield(lua.GetState(), LUA_GLOBALSINDEX, name.c_str());
}

int BVLuaEnum::RefuseChange(lua_State* state)
{
    BVLuaErrors::Raise(state, BVLuaErrors::kEnumerationReadOnly);
}

// __pairs(proxy): next over the hidden table.
int BVLuaEnum::Pairs(lua_State* state)
{
    lua_pushcfunction(state, &BVLuaEnum::Next);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_pushnil(state);
    return 3;
}

int BVLuaEnum::Next(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    lua_settop(state, 2);
    if (lua_next(state, 1))
        return 2;
    lua_pushnil(state);
    return 1;
}
