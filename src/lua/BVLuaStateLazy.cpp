// BVLuaState: lazy globals and lazy script classes. Building the whole script API into every
// state costs far more than the state itself, and most scripts touch little of it; what a script
// reads is made on first use, so it sees the same values as if they had been set up front.
#include "BVLuaState.h"

#include <cstring>

namespace
{

// Registry key of the light userdata that leads from a lua_State to its BVLuaState.
const char* const kOwnerKey = "bvlua.state";

}

// Makers and installers push through lua.GetState(); while a scope lives, that is the thread that
// touched the global, so values land on that thread's stack. The destructor restores the main
// state even when a maker throws.
class BVLuaState::ThreadScope
{
public:
    ThreadScope(BVLuaState& lua, lua_State* thread) : lua(lua), saved(lua.state)
    {
        lua.state = thread;
    }
    ~ThreadScope()
    {
        lua.state = saved;
    }
    ThreadScope(const ThreadScope&) = delete;
    ThreadScope& operator=(const ThreadScope&) = delete;

private:
    BVLuaState& lua;
    lua_State* saved;
};

BVLuaState* BVLuaState::Owner(lua_State* state)
{
    // Returns null when no lazy declaration was ever made on this state, because the key is then
    // unset and lua_touserdata of nil gives null.
    lua_getfield(state, LUA_REGISTRYINDEX, kOwnerKey);
    BVLuaState* owner = static_cast<BVLuaState*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    return owner;
}

void BVLuaState::PrepareLazyGlobals()
{
    // Both lists are empty only before the first declaration, so the owner is stored exactly once.
    if (lazyGlobals.empty() && lazyTypes.empty())
    {
        lua_pushlightuserdata(state, this);
        lua_setfield(state, LUA_REGISTRYINDEX, kOwnerKey);
    }
}

bool BVLuaState::PrepareGlobalsMetatable()
{
    PrepareLazyGlobals();
    if (lazyMetatable)
        return true;
    // A global table with a metatable of someone else's: no laziness there.
    if (lua_getmetatable(state, LUA_GLOBALSINDEX))
    {
        lua_pop(state, 1);
        return false;
    }
    // Both metamethods carry this as a light userdata upvalue and so find the owner without a
    // registry lookup.
    lua_createtable(state, 0, 2);
    lua_pushlightuserdata(state, this);
    lua_pushcclosure(state, &BVLuaState::IndexGlobals, 1);
    lua_setfield(state, -2, "__index");
    lua_pushlightuserdata(state, this);
    lua_pushcclosure(state, &BVLuaState::NewIndexGlobals, 1);
    lua_setfield(state, -2, "__newindex");
    lua_setmetatable(state, LUA_GLOBALSINDEX);
    lazyMetatable = true;
    return true;
}

void BVLuaState::SetLazyGlobal(const char* name, GlobalMaker make, const void* data)
{
    // Made now. lua_setfield on the global table still honours the other metatable's __newindex.
    if (!PrepareGlobalsMetatable())
    {
        make(*this, name, data);
        lua_setfield(state, LUA_GLOBALSINDEX, name);
        return;
    }
    AddLazyGlobal(name, make, data, -1);
}

void BVLuaState::AddLazyGlobal(const char* name, GlobalMaker make, const void* data, int group)
{
    // The walkers are replaced once per state, at the first lazy declaration, whether it is single
    // or grouped.
    if (!lazyWalkers)
    {
        // The functions that walk a table see the global table whole: they make what is pending.
        lazyWalkers = true;
        lua_pushliteral(state, "next");
        // rawget keeps the lookup away from the lazy __index. Only a C function is replaced, so a
        // next the script has already redefined stays.
        lua_rawget(state, LUA_GLOBALSINDEX);
        const bool hasNext = lua_iscfunction(state, -1);
        lua_pop(state, 1);
        if (hasNext)
        {
            lua_pushliteral(state, "next");
            lua_pushlightuserdata(state, this);
            lua_pushcclosure(state, &BVLuaState::Next, 1);
            lua_pushliteral(state, "pairs");
            lua_rawget(state, LUA_GLOBALSINDEX);
            if (lua_iscfunction(state, -1))
            {
                lua_pop(state, 1);
                lua_pushliteral(state, "pairs");
                // Copies the new Next closure, which is still on the stack, as the upvalue of
                // Pairs, so that pairs hands out the wrapped next as its iterator.
                lua_pushvalue(state, -2);
                lua_pushcclosure(state, &BVLuaState::Pairs, 1);
                lua_rawset(state, LUA_GLOBALSINDEX);
            }
            else
                lua_pop(state, 1);
            // Stores the key "next" and the Next closure, pushed earlier and still waiting below,
            // into the global table.
            lua_rawset(state, LUA_GLOBALSINDEX);
        }
        lua_pushliteral(state, "table");
        lua_rawget(state, LUA_GLOBALSINDEX);
        if (lua_istable(state, -1))
        {
            lua_getfield(state, -1, "foreach");
            if (lua_iscfunction(state, -1))
            {
                lua_pushlightuserdata(state, this);
                lua_pushcclosure(state, &BVLuaState::ForEach, 1);
                // Index -3 is the table library, below the old foreach and the new closure.
                lua_setfield(state, -3, "foreach");
            }
            lua_pop(state, 1);
        }
        lua_pop(state, 1);
    }
    // The length is computed once here so that lookups compare lengths before bytes. A name
    // declared twice stays two entries, and reads and assignments find only the first.
    lazyGlobals.push_back(LazyGlobal{name, std::strlen(name), make, data, group, true});
    ++lazyPending;
}

namespace
{

void PushCFunction(BVLuaState& lua, const char*, const void* data)
{
    // The data is a pointer to a lua_CFunction that outlives the state; the name is not used.
    lua_pushcfunction(lua.GetState(), *static_cast<const lua_CFunction*>(data));
}

}

void BVLuaState::SetLazyGlobal(const char* name, const lua_CFunction* function)
{
    SetLazyGlobal(name, &PushCFunction, function);
}

void BVLuaState::SetLazyGlobals(std::initializer_list<const char*> names, void (*bind)(BVLuaState& lua))
{
    if (!PrepareGlobalsMetatable())
        return bind(*this);
    // Each name gets a null maker; group >= 0 is what marks it as bound by lazyBinds[group].
    const int group = static_cast<int>(lazyBinds.size());
    lazyBinds.push_back(bind);
    for (const char* name : names)
        AddLazyGlobal(name, nullptr, nullptr, group);
}

void BVLuaState::SetLazyType(const std::type_info& type, void (*install)(BVLuaState& lua))
{
    // The owner key must be in the registry before InstallLazyType can find this state.
    PrepareLazyGlobals();
    lazyTypes.push_back(LazyType{&type, install});
}

void BVLuaState::InstallLazyType(lua_State* state, const std::type_info& type)
{
    BVLuaState* owner = Owner(state);
    if (!owner)
        return;
    for (auto it = owner->lazyTypes.begin(); it != owner->lazyTypes.end(); ++it)
    {
        if (*it->type == type)
        {
            void (*install)(BVLuaState&) = it->install;
            // The entry is erased before install runs, so a record for the same type made during
            // install finds no entry and does not install a second time; the loop returns at once,
            // since the iterator is no longer valid.
            owner->lazyTypes.erase(it);
            ThreadScope scope(*owner, state);
            install(*owner);
            return;
        }
    }
}

void BVLuaState::MakeLazyGlobals()
{
    MakeLazyGlobalsOn(state);
}

void BVLuaState::MakeLazyGlobalsOn(lua_State* caller)
{
    // The loop stops once nothing is pending; making one member of a group clears its siblings, so
    // later entries of that group are skipped.
    for (std::size_t i = 0; i < lazyGlobals.size() && lazyPending > 0; ++i)
    {
        if (!lazyGlobals[i].pending)
            continue;
        MakeLazyGlobal(caller, i);
        // MakeLazyGlobal leaves the value on the stack; a walk keeps nothing.
        lua_pop(caller, 1);
    }
}

BVLuaState::LazyGlobal* BVLuaState::FindLazyGlobal(lua_State* caller, int key)
{
    // Only string keys can name lazy globals. Checking the type first also avoids lua_tolstring
    // turning a numeric key into a string in place, which would upset a running lua_next.
    if (lua_type(caller, key) != LUA_TSTRING)
        return nullptr;
    size_t length = 0;
    const char* name = lua_tolstring(caller, key, &length);
    for (LazyGlobal& global : lazyGlobals)
    {
        if (global.length == length && std::memcmp(global.name, name, length) == 0)
            return &global;
    }
    return nullptr;
}

// Leaves the value on the caller's stack, set in the global table.
void BVLuaState::MakeLazyGlobal(lua_State* caller, std::size_t index)
{
    // Copied by value: a maker that declares more globals can grow lazyGlobals and move its
    // elements.
    const LazyGlobal global = lazyGlobals[index];
    ThreadScope scope(*this, caller);
    if (global.group >= 0)
    {
        // The bind sets its globals through __newindex, which takes each pending one.
        struct Binding
        {
            int& current;
            int saved;
            ~Binding()
            {
                current = saved;
            }
        } binding{lazyBinding, lazyBinding};
        lazyBinding = global.group;
        // The bind's lua_setfield calls find no raw key and so reach NewIndexGlobals, which clears
        // the pending flag of each member it sets.
        lazyBinds[static_cast<std::size_t>(global.group)](*this);
        for (LazyGlobal& member : lazyGlobals)
        {
            if (member.group == global.group && member.pending)
            {
                member.pending = false;
                --lazyPending;
            }
        }
        lua_pushlstring(caller, global.name, global.length);
        // The raw read gives what the bind stored, or what the script assigned earlier, or nil.
        lua_rawget(caller, LUA_GLOBALSINDEX);
    }
    else
    {
        global.make(*this, global.name, global.data);
        lazyGlobals[index].pending = false;
        --lazyPending;
        lua_pushlstring(caller, global.name, global.length);
        // One copy is stored raw, which bypasses __newindex; the other stays on the caller's stack
        // as the result.
        lua_pushvalue(caller, -2);
        lua_rawset(caller, LUA_GLOBALSINDEX);
    }
    // Once the last pending global is made, reads and assignments no longer need the metatable.
    if (lazyPending == 0)
        DropGlobalsMetatable(caller);
}

// Nothing is pending: reading and assigning globals need no detour any more.
void BVLuaState::DropGlobalsMetatable(lua_State* caller)
{
    if (!lazyMetatable)
        return;
    lazyMetatable = false;
    lua_pushnil(caller);
    lua_setmetatable(caller, LUA_GLOBALSINDEX);
}

// __index(globals, key)
int BVLuaState::IndexGlobals(lua_State* state)
{
    BVLuaState* owner = static_cast<BVLuaState*>(lua_touserdata(state, lua_upvalueindex(1)));
    LazyGlobal* global = owner->FindLazyGlobal(state, 2);
    // __index runs only when the raw key is absent, so a global that has been made or assigned and
    // is now nil reads as nil.
    if (!global || !global->pending)
    {
        lua_pushnil(state);
        return 1;
    }
    // The entry's index is its distance from the start of the vector.
    owner->MakeLazyGlobal(state, static_cast<std::size_t>(global - owner->lazyGlobals.data()));
    return 1;
}

// __newindex(globals, key, value): a global assigned before it was read is the script's own.
int BVLuaState::NewIndexGlobals(lua_State* state)
{
    BVLuaState* owner = static_cast<BVLuaState*>(lua_touserdata(state, lua_upvalueindex(1)));
    if (LazyGlobal* global = owner->FindLazyGlobal(state, 2))
    {
        // A bind setting a global of its group that the script assigned before: the script's
        // assignment stands.
        if (!global->pending && owner->lazyBinding >= 0 && global->group == owner->lazyBinding)
            return 0;
        // An assignment before the first read drops the declaration, so the maker never runs.
        if (global->pending)
        {
            global->pending = false;
            --owner->lazyPending;
        }
    }
    // Extra arguments are trimmed so that the key and value sit at 2 and 3; rawset avoids calling
    // __newindex again.
    lua_settop(state, 3);
    lua_rawset(state, 1);
    // During a bind the metatable stays, because the bind's remaining assignments must still come
    // through here; MakeLazyGlobal drops it once the bind has finished.
    if (owner->lazyPending == 0 && owner->lazyBinding < 0)
        owner->DropGlobalsMetatable(state);
    return 0;
}

// Lua 5.1's next, pairs and table.foreach, making the pending globals before they walk the
// global table.
int BVLuaState::Next(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    BVLuaState* owner = static_cast<BVLuaState*>(lua_touserdata(state, lua_upvalueindex(1)));
    // Only a walk over the global table makes the pending globals; any other table is walked as
    // usual.
    if (owner->lazyPending > 0 && lua_rawequal(state, 1, LUA_GLOBALSINDEX))
        owner->MakeLazyGlobalsOn(state);
    // A missing key argument becomes nil, which starts the walk.
    lua_settop(state, 2);
    if (lua_next(state, 1))
        return 2;
    lua_pushnil(state);
    return 1;
}

int BVLuaState::Pairs(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    // The for loop then calls the wrapped next on each step; only the first step over the globals
    // finds anything pending.
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_pushvalue(state, 1);
    lua_pushnil(state);
    return 3;
}

int BVLuaState::ForEach(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    luaL_checktype(state, 2, LUA_TFUNCTION);
    BVLuaState* owner = static_cast<BVLuaState*>(lua_touserdata(state, lua_upvalueindex(1)));
    if (owner->lazyPending > 0 && lua_rawequal(state, 1, LUA_GLOBALSINDEX))
        owner->MakeLazyGlobalsOn(state);
    lua_pushnil(state);
    // As in Lua 5.1: the function gets key and value, and its first non-nil result ends the walk
    // and is returned.
    while (lua_next(state, 1))
    {
        lua_pushvalue(state, 2);
        lua_pushvalue(state, -3);
        lua_pushvalue(state, -3);
        lua_call(state, 2, 1);
        if (!lua_isnil(state, -1))
            return 1;
        // Pops the result and the value and keeps the key for the next lua_next.
        lua_pop(state, 2);
    }
    return 0;
}
