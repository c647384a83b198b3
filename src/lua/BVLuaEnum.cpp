/*
 * Builds read-only enumeration tables for Lua. PushEntries leaves an empty proxy on the stack
 * whose metatable reads names from a hidden table through __index, raises the enumeration error
 * through __newindex, and walks the hidden table through a __pairs closure that hands out Next.
 * SetGlobal first interns the name and entries in a process-wide store, so every state declaring
 * the same table shares one Shared record. It then registers Make as a lazy global that builds the
 * proxy from that record on first read.
 */
#include "BVLuaEnum.h"
#include "BVLuaErrors.h"
#include "BVLuaState.h"

#include <cstring>
#include <deque>
#include <unordered_map>
#include <vector>

// One interned enumeration, with entries kept in declaration order; Intern compares in this order,
// so the same pairs in another order make a separate record.
struct BVLuaEnum::Shared
{
    std::string name;
    std::vector<std::pair<std::string, double>> entries;
};

template <class Range>
void BVLuaEnum::PushEntries(lua_State* state, const Range& entries)
{
    // The next three lines leave proxy, metatable and hidden table on the stack, and the indices
    // -2 and -3 below count on that layout.
    lua_newtable(state); // the proxy
    lua_createtable(state, 0, 3);
    lua_createtable(state, 0, static_cast<int>(entries.size()));
    for (const auto& [name, number] : entries)
    {
        lua_pushnumber(state, number);
        lua_setfield(state, -2, &name[0]);
    }
    // A copy of the hidden table becomes __index, while the table itself stays on top to be
    // captured as the __pairs closure's one upvalue, which pops it and leaves proxy and metatable
    // for lua_setmetatable.
    lua_pushvalue(state, -1);
    lua_setfield(state, -3, "__index");
    lua_pushcclosure(state, &BVLuaEnum::Pairs, 1);
    lua_setfield(state, -2, "__pairs");
    lua_pushcfunction(state, &BVLuaEnum::RefuseChange);
    lua_setfield(state, -2, "__newindex");
    lua_setmetatable(state, -2);
}

void BVLuaEnum::Push(lua_State* state, Entries entries)
{
    PushEntries(state, entries);
}

void BVLuaEnum::Push(lua_State* state, std::span<const Entry> entries)
{
    PushEntries(state, entries);
}

// Main thread only, like the states; kept for the life of the process.
const BVLuaEnum::Shared& BVLuaEnum::Intern(const std::string& name, std::span<const Entry> entries)
{
    // A deque keeps each record's address fixed as records are added, so the pointers in byName
    // and the references returned stay valid.
    static std::deque<Shared> tables;
    static std::unordered_multimap<std::string, const Shared*> byName;
    auto same = [&entries](const Shared& shared)
    {
        if (shared.entries.size() != entries.size())
            return false;
        auto it = shared.entries.begin();
        for (const auto& [entryName, number] : entries)
        {
            if (it->first != entryName || !(it->second == number))
                return false;
            ++it;
        }
        return true;
    };
    // One name may map to several records with different entries; a record is reused only when
    // count, names and numbers all match, e.g. {A=1,B=2} declared twice gives one record,
    // {A=1,B=3} a second.
    auto [first, last] = byName.equal_range(name);
    for (auto it = first; it != last; ++it)
    {
        if (same(*it->second))
            return *it->second;
    }
    Shared& shared = tables.emplace_back();
    shared.name = name;
    for (const auto& [entryName, number] : entries)
        shared.entries.emplace_back(entryName, number);
    byName.emplace(name, &shared);
    return shared;
}

void BVLuaEnum::Make(BVLuaState& lua, const char*, const void* shared)
{
    PushEntries(lua.GetState(), static_cast<const Shared*>(shared)->entries);
}

void BVLuaEnum::SetGlobal(BVLuaState& lua, const std::string& name, Entries entries)
{
    SetGlobal(lua, name, std::span<const Entry>(entries.begin(), entries.size()));
}

void BVLuaEnum::SetGlobal(BVLuaState& lua, const std::string& name, std::span<const Entry> entries)
{
    const Shared& shared = Intern(name, entries);
    // The record's own name backs the C string rather than the argument, since the record lives
    // for the whole process.
    lua.SetLazyGlobal(shared.name.c_str(), &BVLuaEnum::Make, &shared);
}

int BVLuaEnum::RefuseChange(lua_State* state)
{
    BVLuaErrors::Raise(state, BVLuaErrors::kEnumerationReadOnly);
}

// __pairs(proxy): next over the hidden table.
int BVLuaEnum::Pairs(lua_State* state)
{
    // Returns Next, the hidden table and nil, so a generic for walks the hidden table rather than
    // the empty proxy.
    lua_pushcfunction(state, &BVLuaEnum::Next);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_pushnil(state);
    return 3;
}

int BVLuaEnum::Next(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    // Trims the stack to table and key, with a missing key becoming nil, so lua_next finds the key
    // on top; at the end a single nil stops the loop.
    lua_settop(state, 2);
    if (lua_next(state, 1))
        return 2;
    lua_pushnil(state);
    return 1;
}
