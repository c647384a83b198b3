#pragma once
#include <initializer_list>
#include <span>
#include <string>
#include <utility>

class BVLuaState;
struct lua_State;

// Read-only enumeration tables: an empty proxy table whose metatable reads the names from a
// hidden table (__index), refuses every assignment with the enumeration error (__newindex) and
// offers the entries to a __pairs-aware iteration (Lua 5.1's pairs does not look, so scripts see
// nothing when they iterate).
class BVLuaEnum
{
public:
    using Entry = std::pair<const char*, double>;
    using Entries = std::initializer_list<Entry>;

    // Pushes a new enumeration table.
    static void Push(lua_State* state, Entries entries);
    static void Push(lua_State* state, std::span<const Entry> entries);
    // Declares it as a global of the given name, made on first read. The names and numbers are
    // kept once per process for every state that declares the same table.
    static void SetGlobal(BVLuaState& lua, const std::string& name, Entries entries);
    static void SetGlobal(BVLuaState& lua, const std::string& name, std::span<const Entry> entries);

private:
    struct Shared;
    static const Shared& Intern(const std::string& name, std::span<const Entry> entries);
    static void Make(BVLuaState& lua, const char* name, const void* shared);
    template <class Range>
    static void PushEntries(lua_State* state, const Range& entries);
    static int RefuseChange(lua_State* state);
    static int Pairs(lua_State* state);
    static int Next(lua_State* state);
};
