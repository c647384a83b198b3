/*
 * Runs one Lua state whose every allocation passes through Allocate. Allocate counts bytes in the
 * Budget and refuses growth past the state's own limit or past what a shared pool has left. At
 * creation a message handler and a fixed refusal message are stored as registry references, so
 * error paths can push them later without allocating. LoadText and ProtectedCall combine in
 * RunText. After a memory error in a protected call, and in the destructor, the limits are lifted
 * (Unbounded, or the flag directly) so that collecting and closing cannot fail at the limit.
 */
#include "BVLuaState.h"
#include "BVLuaCompat.h"
#include "BVLuaErrors.h"
#include "BVLuaMemoryPool.h"
#include <Poco/Exception.h>
#include <algorithm>
#include <cstdlib>

extern "C"
{
#include <lua-bit32.h>
}

namespace
{

const char* const kBinaryChunkMessage = "precompiled chunks are not accepted: scripts are loaded from source text";

}

BVLuaState::BVLuaState(std::size_t memoryLimit, BVLuaMemoryPool* pool)
    : budget{0, memoryLimit, pool, false}, state(nullptr)
{
    // The budget is the allocator's user data, so Allocate charges this object's counters from the
    // state's very first allocation.
    state = lua_newstate(&BVLuaState::Allocate, &budget);
    if (!state)
        throw Poco::OutOfMemoryException("cannot create a Lua state within its memory limit");
    // Set before the registry calls below, so a memory error in them reaches the catch block as an
    // exception from the panic function.
    lua_atpanic(state, &BVLuaErrors::Panic);
    try
    {
        lua_pushcfunction(state, &BVLuaErrors::MessageHandler);
        messageHandler = luaL_ref(state, LUA_REGISTRYINDEX);
        lua_pushstring(state, kBinaryChunkMessage);
        binaryChunkMessage = luaL_ref(state, LUA_REGISTRYINDEX);
    }
    catch (...)
    {
        // The destructor does not run when a constructor throws, so the half-built state is closed
        // here.
        lua_close(state);
        throw;
    }
}

BVLuaState::~BVLuaState()
{
    // Closing runs finalizers and may still allocate; with the limit lifted those allocations
    // cannot fail at the limit.
    budget.unlimited = true;
    lua_close(state);
}

BVLuaState::Unbounded::Unbounded(BVLuaState& lua) : lua(lua), previous(lua.budget.unlimited)
{
    // The previous flag is restored on exit, so nesting works: inside the destructor the flag is
    // already true and stays true afterwards.
    lua.budget.unlimited = true;
}

BVLuaState::Unbounded::~Unbounded()
{
    lua.budget.unlimited = previous;
}

lua_State* BVLuaState::GetState() const
{
    return state;
}

void BVLuaState::OpenLibraries()
{
    const luaL_Reg libraries[] = {
        {"base", luaopen_base}, {"string", luaopen_string}, {"table", luaopen_table}, {"math", luaopen_math},
        {"bit32", luaopen_bit32},
    };
    for (const luaL_Reg& library : libraries)
    {
        // The last argument 1 also sets the global; the module value left on the stack is popped
        // next to keep the stack balanced.
        luaL_requiref(state, library.name, library.func, 1);
        lua_pop(state, 1);
    }
}

int BVLuaState::LoadText(const std::string& text, const std::string& chunkName)
{
    // Only the first byte is compared. The refusal pushes the message made at creation, so
    // refusing needs no allocation.
    if (!text.empty() && text[0] == LUA_SIGNATURE[0])
    {
        lua_rawgeti(state, LUA_REGISTRYINDEX, binaryChunkMessage);
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbuffer(state, text.data(), text.size(), chunkName.c_str());
}

int BVLuaState::ProtectedCall(int argumentCount, int resultCount)
{
    // The function sits below its arguments: with top 5 and 2 arguments it is at 3, and inserting
    // the handler there moves it to 4.
    const int function = lua_gettop(state) - argumentCount;
    lua_rawgeti(state, LUA_REGISTRYINDEX, messageHandler);
    lua_insert(state, function);
    const int status = ProtectedCallWithHandler(function, argumentCount, resultCount);
    // Results, or the message, lie above the handler, so removing it moves them down to where the
    // function was.
    lua_remove(state, function);
    return status;
}

void BVLuaState::PushMessageHandler()
{
    lua_rawgeti(state, LUA_REGISTRYINDEX, messageHandler);
}

int BVLuaState::ProtectedCallWithHandler(int handlerIndex, int argumentCount, int resultCount)
{
    const int status = lua_pcall(state, argumentCount, resultCount, handlerIndex);
    if (status == LUA_ERRMEM)
    {
        // Freeing garbage can itself need memory, such as finalizer calls, while the state stands
        // at its limit.
        Unbounded unbounded(*this);
        lua_gc(state, LUA_GCCOLLECT, 0);
    }
    return status;
}

int BVLuaState::RunText(const std::string& text, const std::string& chunkName, std::string* message)
{
    int status = LoadText(text, chunkName);
    if (status == 0)
        status = ProtectedCall(0, 0);
    if (status != 0)
    {
        if (message)
        {
            size_t length = 0;
            // Whether loading or the call failed, the message is at the top; a value that is
            // neither string nor number gives an empty text.
            const char* m = lua_tolstring(state, -1, &length);
            *message = m ? std::string(m, length) : std::string();
        }
        lua_pop(state, 1);
    }
    return status;
}

std::size_t BVLuaState::GetMemoryUsed() const
{
    return budget.used;
}

std::size_t BVLuaState::GetMemoryLimit() const
{
    return budget.limit;
}

std::size_t BVLuaState::GetMemoryAvailable() const
{
    // The result is clamped at zero because allocations made under Unbounded are still counted and
    // can take used past limit.
    std::size_t available = budget.limit > budget.used ? budget.limit - budget.used : 0;
    if (budget.pool)
    {
        const std::size_t used = budget.pool->GetUsed();
        const std::size_t limit = budget.pool->GetLimit();
        // Example: a limit of 64 MiB with 10 MiB used leaves 54 MiB; a pool with only 5 MiB left
        // lowers the result to 5.
        available = std::min(available, limit > used ? limit - used : 0);
    }
    return available;
}

void* BVLuaState::Allocate(void* data, void* block, std::size_t oldSize, std::size_t newSize)
{
    Budget* b = static_cast<Budget*>(data);
    if (newSize == 0)
    {
        std::free(block);
        // A free returns all of oldSize to both counters, the state's and the pool's.
        b->used -= oldSize;
        if (b->pool)
            b->pool->Give(oldSize);
        return nullptr;
    }
    // Shrinking must not fail (Lua relies on it); only growth is checked against the limits.
    const std::size_t growth = newSize > oldSize ? newSize - oldSize : 0;
    // Returning null makes Lua raise a memory error; the pool has not been charged yet, so nothing
    // needs undoing.
    if (growth > 0 && !b->unlimited && b->used + growth > b->limit)
        return nullptr;
    if (growth > 0 && b->pool)
    {
        // While unlimited the pool is charged with Force; otherwise Take may refuse, and the
        // allocation then fails.
        if (b->unlimited)
            b->pool->Force(growth);
        else if (!b->pool->Take(growth))
            return nullptr;
    }
    void* result = std::realloc(block, newSize);
    if (!result)
    {
        // The growth taken from the pool is given back when the allocation fails; used stays
        // unchanged.
        if (growth > 0 && b->pool)
            b->pool->Give(growth);
        return nullptr;
    }
    if (newSize < oldSize && b->pool)
        b->pool->Give(oldSize - newSize);
    // Example: used 100, a block growing from 16 to 48 bytes gives 100 - 16 + 48 = 132.
    b->used = b->used - oldSize + newSize;
    return result;
}
