#include "OnValueChangedLoop.h"
#include "BVControl.h"
#include "BVLua.h"
#include "BVScript.h"
#include "BVScriptTimeLimit.h"

#include <benchmark/benchmark.h>

namespace
{

const char* const kHandler = "function onValueChanged(key, source) return key == 'y' end\n"
                             "function spin() local n = 0 for i = 1, 10000 do n = n + i end return n end";

// One onValueChanged through the engine: the gate, the running mark, the scope, the protected
// call with its message handler and the result rule.
void OnValueChangedThroughEngine(benchmark::State& state)
{
    Poco::AutoPtr<BVControl> control =
        new BVControl(BVControlType::FADER, z::Rectangle<float>(0, 0, 50, 50), z::ColorRGBA(1, 1, 1, 1));
    BVScript& script = control->GetScriptObject();
    script.SetText(kHandler);
    script.Recompile(true);
    const std::string key = "x";
    for (auto _ : state)
        benchmark::DoNotOptimize(script.CallWithKey(BVScriptCallback::ON_VALUE_CHANGED, key, 0));
}
BENCHMARK(OnValueChangedThroughEngine);

// The same function called with a bare lua_pcall, for comparison.
void OnValueChangedBarePcall(benchmark::State& state)
{
    BVLuaState lua;
    lua.OpenLibraries();
    lua.RunText(kHandler, "=bench");
    lua_State* L = lua.GetState();
    RunBareOnValueChanged(state, L);
}
BENCHMARK(OnValueChangedBarePcall);

// A loop of Lua code with and without the time limit's count hook.
void SpinLoop(benchmark::State& state, bool hooked)
{
    BVLuaState lua;
    lua.OpenLibraries();
    lua.RunText(kHandler, "=bench");
    lua_State* L = lua.GetState();
    if (hooked)
        BVScriptTimeLimit::Install(L);
    for (auto _ : state)
    {
        lua_getfield(L, LUA_GLOBALSINDEX, "spin");
        lua_pcall(L, 0, 1, 0);
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
}
void SpinWithoutHook(benchmark::State& state)
{
    SpinLoop(state, false);
}
void SpinUnderCountHook(benchmark::State& state)
{
    SpinLoop(state, true);
}
BENCHMARK(SpinWithoutHook);
BENCHMARK(SpinUnderCountHook);

}
