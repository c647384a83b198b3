#include "LuaScript.h"
#include <Poco/Exception.h>
#include <gtest/gtest.h>

namespace
{

// Counts its destructions, to show which frames an error unwound.
struct Guard
{
    int* destroyed;
    ~Guard()
    {
        ++*destroyed;
    }
};

TEST(BVLuaErrors, ExceptionsOfBoundFunctionsBecomeLuaErrors)
{
    BVLuaState lua;
    lua.OpenLibraries();
    lua.SetGlobalFunction("throwStd", [] { throw std::runtime_error("standard failure"); });
    lua.SetGlobalFunction("throwPoco", [] { throw Poco::NotFoundException("no such thing"); });
    lua.SetGlobalFunction("throwInt", [] { throw 7; });
    lua.SetGlobalFunction("throwPanic", [] { throw BVLuaError("inner"); });
    EXPECT_EQ(RunScript(lua, "throwStd()"), "standard failure");
    EXPECT_EQ(RunScript(lua, "throwPoco()"), Poco::NotFoundException().what());
    EXPECT_EQ(RunScript(lua, "throwInt()"), "caught (...) exception");
    EXPECT_EQ(RunScript(lua, "throwPanic()"), "lua: error: inner");
    EXPECT_EQ(Eval(lua, "1"), "1");
}

TEST(BVLuaErrors, LuaErrorThroughACppFrameRunsItsDestructors)
{
    BVLuaState lua;
    lua.OpenLibraries();
    int destroyed = 0;
    // A bound function that calls back into Lua without protection: the error of the callback
    // unwinds through it.
    lua.SetGlobalFunction("callBack", [&destroyed](lua_State* state, BVLuaAny callback) {
        Guard guard{&destroyed};
        std::string local(1000, 'x');
        callback.Push();
        lua_call(state, 0, 0);
        return local.size();
    });
    EXPECT_EQ(RunScript(lua, "callBack(function() error('from the callback', 0) end)"), "from the callback");
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Eval(lua, "callBack(function() end)"), "1000");
    EXPECT_EQ(destroyed, 2);
}

TEST(BVLuaErrors, ErrorsCrossNestedCppAndLuaFrames)
{
    BVLuaState lua;
    lua.OpenLibraries();
    int destroyed = 0;
    lua.SetGlobalFunction("outer", [&destroyed](lua_State* state, BVLuaAny callback) {
        Guard guard{&destroyed};
        callback.Push();
        lua_call(state, 0, 0);
    });
    lua.SetGlobalFunction("inner", [&destroyed](int depth) {
        Guard guard{&destroyed};
        if (depth == 0)
            throw std::out_of_range("deepest frame failed");
    });
    // Lua -> outer (C++) -> Lua -> outer (C++) -> Lua -> inner (C++) throws.
    EXPECT_EQ(RunScript(lua, "outer(function() outer(function() inner(0) end) end)"), "deepest frame failed");
    EXPECT_EQ(destroyed, 3);
    // A Lua-level pcall in the middle catches it; the frames outside it carry on.
    EXPECT_EQ(Eval(lua, "select(2, pcall(outer, function() inner(0) end))"), "deepest frame failed");
    EXPECT_EQ(destroyed, 5);
}

TEST(BVLuaErrors, BindingErrorsCarryNoPosition)
{
    BVLuaState lua;
    lua.SetGlobalFunction("f", [](int) {});
    EXPECT_EQ(RunScript(lua, "f('1')"),
              "sol: no matching function call takes this number of arguments and the specified types");
}

}
