/*
 * Owns one registry reference and releases it through luaL_unref. LUA_NOREF and LUA_REFNIL both
 * count as empty, since luaL_ref gives LUA_REFNIL for nil and stores nothing.
 */
#include "BVLuaRef.h"
#include <lua.hpp>
#include <utility>

BVLuaRef::BVLuaRef() : state(nullptr), reference(LUA_NOREF)
{
}

BVLuaRef::BVLuaRef(lua_State* s) : state(s), reference(luaL_ref(s, LUA_REGISTRYINDEX))
{
}

BVLuaRef::BVLuaRef(BVLuaRef&& other) noexcept : state(other.state), reference(other.reference)
{
    // The moved-from object keeps its state pointer but holds no reference, so its destructor
    // releases nothing.
    other.reference = LUA_NOREF;
}

BVLuaRef& BVLuaRef::operator=(BVLuaRef&& other) noexcept
{
    if (this != &other)
    {
        // Releases this object's own reference first, so assigning over a held one frees its
        // registry slot.
        Reset();
        state = other.state;
        reference = std::exchange(other.reference, LUA_NOREF);
    }
    return *this;
}

BVLuaRef::~BVLuaRef()
{
    Reset();
}

bool BVLuaRef::IsEmpty() const
{
    return reference == LUA_NOREF || reference == LUA_REFNIL;
}

void BVLuaRef::Push(lua_State* s) const
{
    if (IsEmpty())
        lua_pushnil(s);
    else
        lua_rawgeti(s, LUA_REGISTRYINDEX, reference);
}

void BVLuaRef::Reset()
{
    if (state && !IsEmpty())
        luaL_unref(state, LUA_REGISTRYINDEX, reference);
    reference = LUA_NOREF;
}
