/*
 * Keeps a bound function's forms in a userdata whose __gc runs the destructor, and turns the set
 * into a Lua closure. Dispatch reads the set and the index of its first argument from two
 * upvalues. Call checks self, then tries the forms in order, all inside Guard so that C++
 * exceptions become Lua errors.
 */
#include "BVLuaOverloads.h"
#include "BVLuaErrors.h"

namespace
{

const char* const kMetatableKey = "bvlua.overloads";

int Collect(lua_State* state)
{
    // The set was built with placement new in Lua's memory, so only the destructor runs here and
    // Lua frees the block.
    static_cast<BVLuaOverloads*>(lua_touserdata(state, 1))->~BVLuaOverloads();
    return 0;
}

}

BVLuaOverloads::BVLuaOverloads(const std::type_info* selfType) : selfType(selfType)
{
}

int BVLuaOverloads::Call(lua_State* state, int first) const
{
    // Counts the arguments from first to the top: with first 2 and top 4 it is 3, and with no
    // arguments it is 0 or less.
    const int count = lua_gettop(state) - first + 1;
    if (selfType)
    {
        BVLuaHolder* holder = count > 0 ? BVLuaUserdata::FindHolder(state, first, *selfType) : nullptr;
        if (count < 1 || lua_isnil(state, first) || (holder && !holder->Get()))
            BVLuaErrors::Raise(state, BVLuaErrors::kNilSelf);
    }
    for (const std::unique_ptr<BVLuaForm>& form : forms)
    {
        if (form->Matches(state, first, count))
            return form->Call(state, first);
    }
    BVLuaErrors::Raise(state, BVLuaErrors::kNoMatchingFunction);
}

BVLuaOverloads* BVLuaOverloads::PushNew(lua_State* state, const std::type_info* selfType)
{
    // Metatable first, so the set has its __gc as soon as it exists.
    lua_getfield(state, LUA_REGISTRYINDEX, kMetatableKey);
    // The metatable is created once per state and then cached in the registry under kMetatableKey.
    if (lua_isnil(state, -1))
    {
        lua_pop(state, 1);
        lua_newtable(state);
        lua_pushcfunction(state, Collect);
        lua_setfield(state, -2, "__gc");
        lua_pushvalue(state, -1);
        lua_setfield(state, LUA_REGISTRYINDEX, kMetatableKey);
    }
    void* block = lua_newuserdata(state, sizeof(BVLuaOverloads));
    BVLuaOverloads* set = new (block) BVLuaOverloads(selfType);
    // The stack holds metatable then userdata; the swap lets lua_setmetatable apply the metatable
    // to the userdata and leave the userdata on top.
    lua_insert(state, -2);
    lua_setmetatable(state, -2);
    return set;
}

BVLuaOverloads* BVLuaOverloads::At(lua_State* state, int index)
{
    return static_cast<BVLuaOverloads*>(lua_touserdata(state, index));
}

void BVLuaOverloads::MakeFunction(lua_State* state, int firstArgument)
{
    lua_pushinteger(state, firstArgument);
    // Captures the set below the integer as upvalue 1 and the integer as upvalue 2, popping both.
    lua_pushcclosure(state, Dispatch, 2);
}

int BVLuaOverloads::Dispatch(lua_State* state)
{
    const BVLuaOverloads* set = At(state, lua_upvalueindex(1));
    const int first = static_cast<int>(lua_tointeger(state, lua_upvalueindex(2)));
    return BVLuaErrors::Guard(state, [&] { return set->Call(state, first); });
}
