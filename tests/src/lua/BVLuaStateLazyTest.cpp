/*
 * Checks lazy globals of BVLuaState. A global registered with SetLazyGlobal or SetLazyGlobals is
 * made by its callback only when a script first reads it, and is an ordinary global from then on.
 * The callbacks count their calls in file-level counters that the fixture resets before each test.
 * An assignment before the first read wins over the callback, and walking the global table makes
 * every pending global first. Lazy usertypes and enumeration tables are installed separately in
 * each state on first use.
 */
#include "LuaScript.h"
#include <gtest/gtest.h>

namespace
{

struct Counter
{
    int value = 0;
};

int gMade = 0;

// Pushes the double that data points to and ignores the name; each call counts as one making.
void PushAnswer(BVLuaState& lua, const char*, const void* data)
{
    ++gMade;
    lua_pushnumber(lua.GetState(), *static_cast<const double*>(data));
}

int gBound = 0;

// Sets both globals in one call, so reading either one makes both.
void BindPair(BVLuaState& lua)
{
    ++gBound;
    lua_pushliteral(lua.GetState(), "first");
    lua_setfield(lua.GetState(), LUA_GLOBALSINDEX, "one");
    lua_pushliteral(lua.GetState(), "second");
    lua_setfield(lua.GetState(), LUA_GLOBALSINDEX, "two");
}

int gInstalled = 0;

void InstallCounter(BVLuaState& lua)
{
    ++gInstalled;
    // Registers with Global::NONE; the Counter global that scripts use comes from the lazy
    // registration.
    BVLuaUsertype<Counter>(lua, "Counter", BVLuaUsertype<Counter>::Global::NONE)
        .Constructors([] { return Counter(); })
        .Property("value", &Counter::value)
        .Method("bump", [](Counter& c) { ++c.value; })
        .Operator(BVLuaOperator::TOSTRING, [](const Counter& c) { return "Counter " + std::to_string(c.value); });
}

class BVLuaStateLazyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gMade = gBound = gInstalled = 0;
        lua.OpenLibraries();
    }
    BVLuaState lua;
    // PushAnswer reads this through the data pointer, so each test's lazy answer is 42.
    const double answer = 42;
};

TEST_F(BVLuaStateLazyTest, LazyGlobalIsMadeOnceOnFirstRead)
{
    lua.SetLazyGlobal("answer", &PushAnswer, &answer);
    EXPECT_EQ(gMade, 0);
    // Two reads in one expression make it only once.
    EXPECT_EQ(Eval(lua, "answer + answer"), "84");
    EXPECT_EQ(gMade, 1);
    // rawget skips metamethods, so 42 here shows the value is now stored in _G.
    EXPECT_EQ(Eval(lua, "rawget(_G, 'answer')"), "42") << "set like any global once made";
    EXPECT_EQ(Eval(lua, "missing"), "nil");
}

TEST_F(BVLuaStateLazyTest, AssignmentBeforeTheFirstReadStands)
{
    lua.SetLazyGlobal("answer", &PushAnswer, &answer);
    lua.SetLazyGlobal("other", &PushAnswer, &answer);
    // Assigning nil also counts, so answer stays nil instead of being made on the next read.
    EXPECT_EQ(RunScript(lua, "answer = nil other = 'mine'"), "");
    EXPECT_EQ(Eval(lua, "answer"), "nil");
    EXPECT_EQ(Eval(lua, "other"), "mine");
    EXPECT_EQ(gMade, 0);
}

TEST_F(BVLuaStateLazyTest, WalkingTheGlobalTableMakesEverythingFirst)
{
    lua.SetLazyGlobal("answer", &PushAnswer, &answer);
    lua.SetLazyGlobals({"one", "two"}, &BindPair);
    const char* const walks[] = {
        "(function() local n = 0 for k, v in pairs(_G) do if k == 'answer' or k == 'one' or k == 'two' then n = n + 1 "
        "end end return n end)()",
        "(function() local n = 0 local k, v = next(_G) while k do if k == 'two' then n = n + 1 end k, v = next(_G, k) "
        "end return n end)()",
        "(function() local n = 0 table.foreach(_G, function(k) if k == 'one' then n = n + 1 end end) return n end)()",
    };
    const char* const expected[] = {"3", "1", "1"};
    // Each walk runs on a fresh state so that all globals are still pending. The pairs walk counts
    // all three names; the next and foreach walks each look for one name.
    for (int i = 0; i < 3; ++i)
    {
        BVLuaState fresh;
        fresh.OpenLibraries();
        fresh.SetLazyGlobal("answer", &PushAnswer, &answer);
        fresh.SetLazyGlobals({"one", "two"}, &BindPair);
        EXPECT_EQ(Eval(fresh, walks[i]), expected[i]) << walks[i];
    }
    // The walkers still behave as Lua's own.
    EXPECT_EQ(Eval(lua, "select('#', pairs({})) .. tostring(select(1, pairs({})) == next)"), "3true");
    EXPECT_EQ(Eval(lua, "next({})"), "nil");
    EXPECT_EQ(RunScript(lua, "pairs(nil)"), "test:1: bad argument #1 to 'pairs' (table expected, got nil)");
    EXPECT_EQ(RunScript(lua, "next(1)"), "test:1: bad argument #1 to 'next' (table expected, got number)");
}

TEST_F(BVLuaStateLazyTest, GlobalsBoundTogetherAreMadeTogetherAndKeepEarlierAssignments)
{
    lua.SetLazyGlobals({"one", "two"}, &BindPair);
    // Reading one then makes both, but BindPair's value for two does not overwrite the earlier
    // nil.
    EXPECT_EQ(RunScript(lua, "two = nil"), "");
    EXPECT_EQ(Eval(lua, "one"), "first");
    EXPECT_EQ(Eval(lua, "two"), "nil") << "the script's assignment came first";
    EXPECT_EQ(gBound, 1);
}

TEST_F(BVLuaStateLazyTest, LazyClassIsInstalledByAPushOrByItsGlobal)
{
    BVLuaLazyUsertype<Counter>(lua, "Counter", &InstallCounter);
    EXPECT_EQ(gInstalled, 0);
    Counter counter;
    // Pushing a Counter pointer installs the type first, so the value has its methods; bump then
    // changes the C++ object through the pointer.
    BVLuaPush(lua.GetState(), &counter);
    lua_setfield(lua.GetState(), LUA_GLOBALSINDEX, "c");
    EXPECT_EQ(gInstalled, 1);
    EXPECT_EQ(Eval(lua, "(function() c:bump() return c end)()"), "Counter 1");
    EXPECT_EQ(counter.value, 1);
    EXPECT_EQ(Eval(lua, "Counter().value"), "0");
    EXPECT_EQ(Eval(lua, "type(Counter.bump)"), "function");
    // Using the Counter global after a push has installed the type does not install it again.
    EXPECT_EQ(gInstalled, 1);

    BVLuaState other;
    other.OpenLibraries();
    BVLuaLazyUsertype<Counter>(other, "Counter", &InstallCounter);
    EXPECT_EQ(Eval(other, "tostring(Counter())"), "Counter 0");
    EXPECT_EQ(gInstalled, 2) << "every state installs its own";
}

TEST_F(BVLuaStateLazyTest, EnumerationTablesAreMadeOnFirstRead)
{
    BVLuaEnum::SetGlobal(lua, "Side", {{"LEFT", 1}, {"RIGHT", 2}});
    BVLuaEnum::SetGlobal(lua, "Other", {{"LEFT", 5}});
    // rawget shows that no table is stored before the first read; each name's table is made when
    // it is read.
    EXPECT_EQ(Eval(lua, "rawget(_G, 'Side')"), "nil");
    EXPECT_EQ(Eval(lua, "Side.RIGHT + Other.LEFT"), "7");
    BVLuaState second;
    second.OpenLibraries();
    BVLuaEnum::SetGlobal(second, "Side", {{"LEFT", 3}});
    EXPECT_EQ(Eval(second, "Side.LEFT"), "3") << "a table of the same name with other entries is its own";
    EXPECT_EQ(Eval(second, "Side.RIGHT"), "nil");
}

}
