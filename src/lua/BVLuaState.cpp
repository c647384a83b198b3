#include "BVLuaState.h"
#include "BVLuaCompat.h"
#include "BVLuaErrors.h"
#include <Poco/Exception.h>
#include <cstdlib>

extern "C"
{
#include <lua-bit32.h>
}

namespace
{

const char* const kBinaryChunkMessage = "precompiled chunks are not accepted: scripts are loaded from source text";

}

BVLuaState::BVLuaState(std::size_t memoryLimit) : budget{0, memoryLimit, false}, state(nullptr)
{
    state = lua_newstate(&BVLuaState::Allocate, &budget);
    if (!state)
        throw Poco::OutOfMemoryException("cannot create a Lua state within its memory limit");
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
        lua_close(state);
        throw;
    }
}

BVLuaState::~BVLuaState()
{
    lua_close(state);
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
        luaL_requiref(state, library.name, library.func, 1);
        lua_pop(state, 1);
    }
}

int BVLuaState::LoadText(const std::string& text, const std::string& chunkName)
{
    if (!text.empty() && text[0] == LUA_SIGNATURE[0])
    {
        lua_rawgeti(state, LUA_REGISTRYINDEX, binaryChunkMessage);
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbuffer(state, text.data(), text.size(), chunkName.c_str());
}

int BVLuaState::ProtectedCall(int argumentCount, int resultCount)
{
    const int function = lua_gettop(state) - argumentCount;
    lua_rawgeti(state, LUA_REGISTRYINDEX, messageHandler);
    lua_insert(state, function);
    const int status = lua_pcall(state, argumentCount, resultCount, function);
    lua_remove(state, function);
    if (status == LUA_ERRMEM)
    {
        budget.unlimited = true;
        lua_gc(state, LUA_GCCOLLECT, 0);
        budget.unlimited = false;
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

void* BVLuaState::Allocate(void* data, void* block, std::size_t oldSize, std::size_t newSize)
{
    Budget* b = static_cast<Budget*>(data);
    if (newSize == 0)
    {
        std::free(block);
        b->used -= oldSize;
        return nullptr;
    }
    // Shrinking must not fail (Lua relies on it); only growth is checked against the limit.
    if (newSize > oldSize && !b->unlimited && b->used - oldSize + newSize > b->limit)
        return nullptr;
    void* result = std::realloc(block, newSize);
    if (!result)
        return nullptr;
    b->used = b->used - oldSize + newSize;
    return result;
}
