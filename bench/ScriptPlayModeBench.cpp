// Entering play mode with many scripted controls: loading the document text, initialising the
// document (which compiles every script without running it) and starting its scripts, against
// the floor of as many bare Lua states with the same libraries and chunk. Reports the time and the
// memory each script adds while the document stays open.
#include "OnValueChangedLoop.h"
#include "BVControl.h"
#include "BVControlDefaults.h"
#include "BVDocument.h"
#include "BVDocumentLoader.h"
#include "BVScript.h"
#include "Brev.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{

const char* const kScript = "function onValueChanged(key, source)\n"
                            "  if key == 'x' and self.values.x > 2 then return true end\n"
                            "end";

// Bytes the heap hands out now, and the resident set.
struct Memory
{
    double heap;
    double resident;

    static Memory Now()
    {
        const struct mallinfo2 info = mallinfo2();
        long pages = 0;
        long residentPages = 0;
        std::ifstream("/proc/self/statm") >> pages >> residentPages;
        return {static_cast<double>(info.uordblks + info.hblkhd), static_cast<double>(residentPages) * 4096.0};
    }
};

std::string DocumentText(const Poco::AutoPtr<BVDocument>& document)
{
    return "<?xml version='1.0' encoding='UTF-8'?><brevml version='" + std::to_string(BVDocumentLoader::kVersion) +
           "'>" + BVDocumentLoader::Instance()->WriteDocumentNode(*document, true) + "</brevml>";
}

// A document of faders, each with the script.
std::string FaderDocument(int count)
{
    Brev::SetEditorActive(true);
    Poco::AutoPtr<BVDocument> document(new BVDocument);
    for (int i = 0; i < count; ++i)
    {
        Poco::AutoPtr<BVControl> fader = CreateControl(BVControlType::FADER);
        fader->SetProperty("script", std::string(kScript));
        document->root->AddChild(fader);
    }
    return DocumentText(document);
}

// A document with one grid of 20 x 20 buttons; the grid copies its script into every cell.
std::string GridDocument()
{
    Brev::SetEditorActive(true);
    Poco::AutoPtr<BVDocument> document(new BVDocument);
    Poco::AutoPtr<BVControl> grid = CreateControl(BVControlType::GRID);
    grid->SetProperty("gridType", BVControlType::BUTTON);
    grid->SetProperty("gridX", 20);
    grid->SetProperty("gridY", 20);
    grid->SetFrame(z::Rectangle<float>(0, 0, 800, 800));
    grid->SetProperty("script", std::string(kScript));
    grid->UpdateGrid();
    document->root->AddChild(grid);
    return DocumentText(document);
}

int CountScripts(BVControl& control)
{
    int count = control.GetScriptObject().GetLuaState() ? 1 : 0;
    for (Poco::AutoPtr<BVControl> child : control.GetChildren())
        count += CountScripts(*child);
    return count;
}

// Sums over the iterations; the counters give averages per iteration and per script.
struct Totals
{
    double seconds = 0.0;
    Memory before{};
    Memory after{};

    void Add(double s, const Memory& start, const Memory& end)
    {
        seconds += s;
        before.heap += start.heap;
        before.resident += start.resident;
        after.heap += end.heap;
        after.resident += end.resident;
    }
};

// Counters named by prefix: ms for the whole run, us, heapKB and rssKB per script.
void Report(benchmark::State& state, const std::string& prefix, const Totals& totals, int scripts)
{
    const double per = scripts > 0 ? 1.0 / scripts : 0.0;
    const auto average = benchmark::Counter::kAvgIterations;
    state.counters[prefix + "ms"] = benchmark::Counter(totals.seconds * 1e3, average);
    state.counters[prefix + "us/script"] = benchmark::Counter(totals.seconds * 1e6 * per, average);
    state.counters[prefix + "heapKB/script"] =
        benchmark::Counter((totals.after.heap - totals.before.heap) / 1024.0 * per, average);
    state.counters[prefix + "rssKB/script"] =
        benchmark::Counter((totals.after.resident - totals.before.resident) / 1024.0 * per, average);
}

double Since(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// Calls onValueChanged of every script once, as a first touch of every control would.
void TouchAll(BVControl& control)
{
    control.GetScriptObject().CallWithKey(BVScriptCallback::ON_VALUE_CHANGED, "x", 0);
    for (Poco::AutoPtr<BVControl> child : control.GetChildren())
        TouchAll(*child);
}

// Load in the editor, then initialise the document (which compiles every script without
// running it), enter play mode and start the scripts; with touch, also call every script's
// onValueChanged once. Counters: load (reading the text), scripts (initialising and starting
// them) and all (both).
void EnterPlayMode(benchmark::State& state, const std::string& text, bool touch = false)
{
    Totals load;
    Totals scripts;
    Totals all;
    int count = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Brev::SetEditorActive(true);
        malloc_trim(0);
        const Memory start = Memory::Now();
        const auto begin = std::chrono::steady_clock::now();
        state.ResumeTiming();

        std::vector<Poco::AutoPtr<BVDocument>> documents = BVDocumentLoader::Instance()->LoadFromXMLText(text);
        Poco::AutoPtr<BVDocument> document = documents.at(0);

        state.PauseTiming();
        const double loadSeconds = Since(begin);
        const Memory loaded = Memory::Now();
        const auto initBegin = std::chrono::steady_clock::now();
        state.ResumeTiming();

        document->Initialize();
        Brev::SetEditorActive(false);
        document->root->InitScripts();
        if (touch)
            TouchAll(*document->root);

        state.PauseTiming();
        const double scriptSeconds = Since(initBegin);
        const Memory end = Memory::Now();
        load.Add(loadSeconds, start, loaded);
        scripts.Add(scriptSeconds, loaded, end);
        all.Add(loadSeconds + scriptSeconds, start, end);
        count = CountScripts(*document->root);
        documents.clear();
        document = nullptr;
        Brev::SetEditorActive(true);
        state.ResumeTiming();
    }
    state.counters["scripts"] = count;
    Report(state, "load_", load, count);
    Report(state, "scripts_", scripts, count);
    Report(state, "all_", all, count);
}

void* Allocate(void*, void* block, size_t, size_t size)
{
    if (size == 0)
    {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, size);
}

// The floor: bare states with base, string, table and math that run the same chunk.
void BareStates(benchmark::State& state, int count)
{
    Totals totals;
    for (auto _ : state)
    {
        state.PauseTiming();
        malloc_trim(0);
        const Memory start = Memory::Now();
        const auto begin = std::chrono::steady_clock::now();
        state.ResumeTiming();

        std::vector<lua_State*> states;
        states.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            lua_State* L = lua_newstate(&Allocate, nullptr);
            const luaL_Reg libraries[] = {
                {"", luaopen_base}, {LUA_STRLIBNAME, luaopen_string}, {LUA_TABLIBNAME, luaopen_table},
                {LUA_MATHLIBNAME, luaopen_math}};
            for (const luaL_Reg& library : libraries)
            {
                lua_pushcfunction(L, library.func);
                lua_pushstring(L, library.name);
                lua_call(L, 1, 0);
            }
            if (luaL_loadbuffer(L, kScript, std::char_traits<char>::length(kScript), kScript) == 0)
                lua_pcall(L, 0, 0, 0);
            states.push_back(L);
        }

        state.PauseTiming();
        totals.Add(Since(begin), start, Memory::Now());
        for (lua_State* L : states)
            lua_close(L);
        state.ResumeTiming();
    }
    state.counters["scripts"] = count;
    Report(state, "floor_", totals, count);
}

void PlayModeFaders(benchmark::State& state)
{
    EnterPlayMode(state, FaderDocument(static_cast<int>(state.range(0))));
}
BENCHMARK(PlayModeFaders)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void PlayModeFadersTouchedOnce(benchmark::State& state)
{
    EnterPlayMode(state, FaderDocument(static_cast<int>(state.range(0))), true);
}
BENCHMARK(PlayModeFadersTouchedOnce)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

void PlayModeGrid20x20(benchmark::State& state)
{
    EnterPlayMode(state, GridDocument());
}
BENCHMARK(PlayModeGrid20x20)->Unit(benchmark::kMillisecond)->UseRealTime();

void FloorBareStates(benchmark::State& state)
{
    BareStates(state, static_cast<int>(state.range(0)));
}
BENCHMARK(FloorBareStates)->Arg(100)->Arg(401)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// onValueChanged of a scripted fader in play mode, through the value setter, against the same
// function called with a bare lua_pcall in a bare state.
void OnValueChangedInPlayMode(benchmark::State& state)
{
    Brev::SetEditorActive(false);
    Poco::AutoPtr<BVControl> fader = CreateControl(BVControlType::FADER);
    fader->SetProperty("script", std::string(kScript));
    BVScript& script = fader->GetScriptObject();
    const std::string key = "x";
    for (auto _ : state)
        benchmark::DoNotOptimize(script.CallWithKey(BVScriptCallback::ON_VALUE_CHANGED, key, 0));
    Brev::SetEditorActive(true);
}
BENCHMARK(OnValueChangedInPlayMode);

void OnValueChangedBareStatePcall(benchmark::State& state)
{
    lua_State* L = lua_newstate(&Allocate, nullptr);
    luaL_openlibs(L);
    // The same work without the script API: a table standing in for self.values.
    const char* const text = "self = { values = { x = 0 } }\n"
                             "function onValueChanged(key, source)\n"
                             "  if key == 'x' and self.values.x > 2 then return true end\n"
                             "end";
    luaL_loadstring(L, text);
    lua_pcall(L, 0, 0, 0);
    RunBareOnValueChanged(state, L);
    lua_close(L);
}
BENCHMARK(OnValueChangedBareStatePcall);

}
