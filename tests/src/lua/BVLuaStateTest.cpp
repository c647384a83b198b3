/*
 * Tests BVLuaState and BVLuaRef. They check which standard libraries OpenLibraries installs, and
 * that LoadText and RunText refuse binary chunks and report syntax and runtime errors with the
 * chunk name and a traceback. They also check that an unprotected error surfaces as a BVLuaError
 * exception and that a memory limit set at construction ends runaway scripts with Lua's own memory
 * error. Eval and RunScript turn a script into its result text or its error text, and every
 * successful RunScript here returns an empty string. Each test builds its own state, so no globals
 * carry over between tests.
 */
#include "LuaScript.h"
#include <fstream>
#include <gtest/gtest.h>

namespace
{

TEST(BVLuaState, OpensOnlyTheFiveLibrariesLikeARequireLoader)
{
    BVLuaState lua;
    lua.OpenLibraries();
    // The base library table is the globals table itself, so the comparison is true.
    EXPECT_EQ(Eval(lua, "base == _G"), "true");
    // 12 AND 10 is 8 and 1 shifted left by 4 is 16, giving 24.
    EXPECT_EQ(Eval(lua, "bit32.band(12, 10) + bit32.lshift(1, 4)"), "24");
    EXPECT_EQ(Eval(lua, "string.rep('a', 3) .. table.concat({1, 2}) .. math.floor(2.5)"), "aaa122");
    EXPECT_EQ(Eval(lua, "type(coroutine.create)"), "function");
    // Five nils in a row show that none of the five names is defined in this state.
    EXPECT_EQ(Eval(lua, "tostring(package) .. tostring(io) .. tostring(os) .. tostring(debug) .. tostring(require)"),
              "nilnilnilnilnil");

    // Each library is also registered in the loaded modules, the first result of its opener.
    lua_State* state = lua.GetState();
    // In Lua 5.1 the registry's _LOADED table records every opened module under its name.
    lua_getfield(state, LUA_REGISTRYINDEX, "_LOADED");
    for (const char* name : {"base", "string", "table", "math", "bit32"})
    {
        lua_getfield(state, -1, name);
        lua_getfield(state, LUA_GLOBALSINDEX, name);
        EXPECT_TRUE(lua_istable(state, -1)) << name;
        // rawequal skips metamethods, so this proves _LOADED and the global name hold the very
        // same table object.
        EXPECT_TRUE(lua_rawequal(state, -1, -2)) << name;
        lua_pop(state, 2);
    }
    // Pops _LOADED; each loop pass already popped its two values, so the stack must end empty.
    lua_pop(state, 1);
    EXPECT_EQ(lua_gettop(state), 0);
}

TEST(BVLuaState, RefusesPrecompiledChunks)
{
    BVLuaState lua;
    lua.OpenLibraries();
    // A real precompiled chunk from this very runtime.
    ASSERT_EQ(RunScript(lua, "chunk = string.dump(function() return 1 end)"), "");
    lua_getfield(lua.GetState(), LUA_GLOBALSINDEX, "chunk");
    size_t length = 0;
    const char* bytes = lua_tolstring(lua.GetState(), -1, &length);
    const std::string binary(bytes, length);
    lua_pop(lua.GetState(), 1);
    // A Lua binary chunk starts with the escape byte, which confirms the string really is binary
    // before it is offered as a script.
    ASSERT_EQ(binary[0], '\x1B');

    // The refusal comes back as a syntax error with its message left on the stack, and that
    // message is popped below.
    EXPECT_EQ(lua.LoadText(binary, "=binary"), LUA_ERRSYNTAX);
    EXPECT_STREQ(lua_tostring(lua.GetState(), -1),
                 "precompiled chunks are not accepted: scripts are loaded from source text");
    lua_pop(lua.GetState(), 1);
    std::string message;
    // RunText gives the same status, and the following Eval shows the state still works.
    EXPECT_EQ(lua.RunText(binary, "=binary", &message), LUA_ERRSYNTAX);
    EXPECT_EQ(Eval(lua, "1 + 1"), "2");
}

TEST(BVLuaState, ReportsSyntaxErrorsWithTheChunkName)
{
    BVLuaState lua;
    std::string message;
    EXPECT_EQ(lua.RunText("x = = 1", "broken", &message), LUA_ERRSYNTAX);
    // rfind(prefix, 0) == 0 is a starts-with test; a chunk name without a leading '=' appears as
    // [string "broken"].
    EXPECT_EQ(message.rfind("[string \"broken\"]:1:", 0), 0u) << message;
}

TEST(BVLuaState, ProtectedCallsAppendAStackTraceback)
{
    BVLuaState lua;
    lua.OpenLibraries();
    std::string message;
    EXPECT_EQ(lua.RunText("local function inner() error('boom') end\nlocal function outer() inner() end\nouter()",
                          "=script", &message),
              LUA_ERRRUN);
    // With a leading '=' the chunk name is shown exactly as given, so the message starts with
    // "script:1:".
    EXPECT_EQ(message.rfind("script:1: boom\nstack traceback:\n", 0), 0u) << message;
    EXPECT_NE(message.find("in function 'inner'"), std::string::npos) << message;
    EXPECT_NE(message.find("script:2:"), std::string::npos) << message;

    // An error value that is no text still gives a message.
    EXPECT_EQ(lua.RunText("error({})", "=script", &message), LUA_ERRRUN);
    // A table raised as the error value has no text, so the message starts with kUnknownError and
    // still gets its traceback.
    EXPECT_EQ(message.rfind(std::string(BVLuaErrors::kUnknownError) + "\nstack traceback:", 0), 0u) << message;
    // Neither failing run left anything on the Lua stack.
    EXPECT_EQ(lua_gettop(lua.GetState()), 0);
}

TEST(BVLuaState, PanicThrowsTheLuaMessageAndTheStateStaysUsable)
{
    BVLuaState lua;
    lua.OpenLibraries();
    ASSERT_EQ(lua.LoadText("error('outside')", "=chunk"), 0);
    try
    {
        // Nothing catches this error inside Lua, so it reaches the panic handler, which throws
        // BVLuaError.
        lua_call(lua.GetState(), 0, 0); // no protected call around it
        FAIL() << "no exception";
    }
    catch (const BVLuaError& e)
    {
        // The thrown text is the Lua message behind the fixed "lua: error: " prefix.
        EXPECT_STREQ(e.what(), "lua: error: chunk:1: outside");
    }
    EXPECT_EQ(Eval(lua, "'still' .. ' running'"), "still running");
}

// Scripts that grow until the budget is spent; each must end with Lua's memory error.
TEST(BVLuaState, MemoryBombsEndAtTheLimitAndTheStateStaysUsable)
{
    const char* const bombs[] = {
        "local t = {} for i = 1, 1e9 do t[i] = i end",
        "local s = 'x' while true do s = s .. s end",
        "local t = {} for i = 1, 1e9 do t[#t + 1] = tostring(i) .. 'padding' end",
        "local function deeper(t) return deeper({t}) end deeper({})",
    };
    for (const char* bomb : bombs)
    {
        // A fresh 4 MiB state for each bomb, so one failure cannot affect the next.
        BVLuaState lua(4 * 1024 * 1024);
        lua.OpenLibraries();
        std::string message;
        const int status = lua.RunText(bomb, "=bomb", &message);
        // The recursion may hit the C stack limit first; that is an ordinary error.
        if (std::string(bomb).find("deeper") != std::string::npos && status == LUA_ERRRUN)
            continue;
        EXPECT_EQ(status, LUA_ERRMEM) << bomb << ": " << message;
        EXPECT_EQ(message, "not enough memory") << bomb;
        // Even after a failed allocation, the use never exceeds the limit.
        EXPECT_LE(lua.GetMemoryUsed(), lua.GetMemoryLimit());
        // Lua shrinks a grown stack by halves, one step per collection.
        EXPECT_LT(lua.GetMemoryUsed(), lua.GetMemoryLimit() / 2) << bomb << ": the garbage was not collected";
        // A small new allocation still succeeds after the error.
        EXPECT_EQ(Eval(lua, "#string.rep('ab', 1000)"), "2000") << bomb;
    }
}

TEST(BVLuaState, DefaultLimitIs64MiB)
{
    BVLuaState lua;
    // 64 MiB is 67108864 bytes.
    EXPECT_EQ(lua.GetMemoryLimit(), 64u * 1024u * 1024u);
    lua.OpenLibraries();
    std::string message;
    // Joining two strings of n bytes needs the n of each, a 2n buffer and the 2n result.
    EXPECT_EQ(lua.RunText("local s = string.rep('x', 16 * 1024 * 1024) local t = s .. s", "=big", &message),
              LUA_ERRMEM);
    EXPECT_EQ(lua.RunText("local s = string.rep('x', 8 * 1024 * 1024) local t = s .. s", "=fits", &message), 0)
        << message;
}

TEST(BVLuaState, TooSmallLimitRefusesToCreateTheState)
{
    // A 64-byte budget cannot hold even the bare state, so the constructor throws instead of
    // handing back a state.
    EXPECT_THROW(BVLuaState(64), Poco::OutOfMemoryException);
}

TEST(BVLuaState, SetsGlobalsOfEachKind)
{
    BVLuaState lua;
    lua.OpenLibraries();
    lua.SetGlobal("flag", true);
    lua.SetGlobal("count", 3);
    lua.SetGlobal("name", std::string("fader"));
    lua.SetGlobal("nothing", nullptr);
    lua.SetGlobalFunction("twice", [](double v) { return v * 2; });
    // Traced: "true" .. 3 .. "fader" .. "nil" .. (1.5 * 2 = 3) gives "true3fadernil3".
    EXPECT_EQ(Eval(lua, "tostring(flag) .. count .. name .. tostring(nothing) .. twice(1.5)"), "true3fadernil3");
}

// Only the C++ build of Lua is in the program: with the C build beside it, a Lua error would
// longjmp over C++ frames.
TEST(BVLuaState, OnlyTheCppBuildOfLuaIsLoaded)
{
    // On Linux this file lists every file mapped into the process, shared libraries included.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    bool cpp = false;
    bool c = false;
    while (std::getline(maps, line))
    {
        cpp = cpp || line.find("liblua5.1-c++.so") != std::string::npos;
        // "liblua5.1.so" is not a substring of "liblua5.1-c++.so", so the two checks never match
        // the same line.
        c = c || line.find("liblua5.1.so") != std::string::npos;
    }
    EXPECT_TRUE(cpp);
    EXPECT_FALSE(c);
}

TEST(BVLuaRef, KeepsAValueUntilReset)
{
    BVLuaState lua;
    lua.OpenLibraries();
    lua_State* state = lua.GetState();
    ASSERT_EQ(RunScript(lua, "kept = {answer = 42}"), "");
    lua_getfield(state, LUA_GLOBALSINDEX, "kept");
    // The ref is built from the table that was just pushed.
    BVLuaRef ref(state);
    // Once the global is cleared and a collection runs, only the ref keeps the table alive.
    ASSERT_EQ(RunScript(lua, "kept = nil collectgarbage()"), "");
    BVLuaRef moved = std::move(ref);
    // Moving leaves the source ref empty.
    EXPECT_TRUE(ref.IsEmpty());
    moved.Push(state);
    lua_getfield(state, -1, "answer");
    EXPECT_EQ(lua_tonumber(state, -1), 42);
    lua_pop(state, 2);
    moved.Reset();
    EXPECT_TRUE(moved.IsEmpty());
    moved.Push(state);
    // An empty ref pushes nil.
    EXPECT_TRUE(lua_isnil(state, -1));
    lua_pop(state, 1);
}

}
