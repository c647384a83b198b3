#pragma once
#include <benchmark/benchmark.h>
#include <lua.hpp>

// Calls the global onValueChanged("x", 0) of L once per benchmark iteration, by bare lua_pcall.
inline void RunBareOnValueChanged(benchmark::State& state, lua_State* L)
{
    for (auto _ : state)
    {
        lua_getfield(L, LUA_GLOBALSINDEX, "onValueChanged");
        lua_pushliteral(L, "x");
        lua_pushnumber(L, 0);
        lua_pcall(L, 2, 1, 0);
        benchmark::DoNotOptimize(lua_toboolean(L, -1));
        lua_pop(L, 1);
    }
}
