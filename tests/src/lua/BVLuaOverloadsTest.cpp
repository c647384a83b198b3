/*
 * Checks how SetGlobalFunction resolves a Lua call among several C++ forms. Each parameter type
 * takes only certain Lua types, forms are tried in the order given with the first that fits
 * winning, and a call that fits none raises the no-match error. It also covers enumeration
 * parameters, BVLuaAny as a parameter that accepts nil, a lua_State* parameter that takes no Lua
 * argument, and how results of type std::optional, enumeration or string literal are pushed.
 */
#include "LuaScript.h"
#include <gtest/gtest.h>

namespace
{

// Eval returns errors with an 'error: ' prefix, which RunScript's messages lack.
const std::string kNoMatch = "error: sol: no matching function call takes this number of arguments and the specified types";

struct Thing
{
    int id = 0;
};
struct Other
{
};

struct Kind
{
    enum Type
    {
        FIRST = 0,
        SECOND = 1,
        THIRD = 2
    };
};

class BVLuaOverloadsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        lua.OpenLibraries();
        // Thing's constructor gives id 5, so 'thing 5' shows the Thing form was chosen; Other is a
        // second usertype that no form takes.
        BVLuaUsertype<Thing>(lua, "Thing").Constructors([] { return Thing{5}; });
        BVLuaUsertype<Other>(lua, "Other").Constructors([] { return Other(); });
    }
    BVLuaState lua;
};

// One form per parameter kind, each naming itself: which one a value reaches shows the rules.
TEST_F(BVLuaOverloadsTest, ParameterKindsTakeOnlyTheirLuaTypes)
{
    lua.SetGlobalFunction(
        "which", [](bool) { return std::string("boolean"); }, [](int v) { return "integer " + std::to_string(v); },
        [](double) { return std::string("float"); }, [](const std::string& s) { return "text " + s; },
        [](const Thing& t) { return "thing " + std::to_string(t.id); });
    // Whole numbers go to int; other numbers, including NaN, infinity and 1e300, go to double. A
    // numeric string stays text. nil, no argument, tables, other usertypes, functions and extra
    // arguments find no form.
    const std::pair<const char*, std::string> cases[] = {
        {"which(true)", "boolean"},
        {"which(false)", "boolean"},
        {"which(3)", "integer 3"},
        {"which(-7)", "integer -7"},
        {"which(3.5)", "float"},
        {"which(1e300)", "float"},
        {"which(0/0)", "float"},
        {"which(1/0)", "float"},
        {"which('3')", "text 3"},
        {"which(Thing())", "thing 5"},
        {"which(nil)", kNoMatch},
        {"which()", kNoMatch},
        {"which({})", kNoMatch},
        {"which(Other())", kNoMatch},
        {"which(print)", kNoMatch},
        {"which(1, 2)", kNoMatch},
    };
    for (const auto& [call, expected] : cases)
        EXPECT_EQ(Eval(lua, call), expected) << call;
}

TEST_F(BVLuaOverloadsTest, FormsAreTriedInDeclaredOrder)
{
    // Float first: it takes whole numbers too, so the integer form is never reached.
    lua.SetGlobalFunction("floatFirst", [](double) { return "float"; }, [](int) { return "integer"; });
    lua.SetGlobalFunction("integerFirst", [](int) { return "integer"; }, [](double) { return "float"; });
    EXPECT_EQ(Eval(lua, "floatFirst(2)"), "float");
    EXPECT_EQ(Eval(lua, "integerFirst(2)"), "integer");
    EXPECT_EQ(Eval(lua, "integerFirst(2.5)"), "float");
}

TEST_F(BVLuaOverloadsTest, EnumerationsTakeAnyNumberAndNonWholeReadsZero)
{
    lua.SetGlobalFunction("kind", [](Kind::Type k) { return static_cast<int>(k); });
    EXPECT_EQ(Eval(lua, "kind(2)"), "2");
    // A non-whole number becomes 0 instead of being refused, while a string is refused.
    EXPECT_EQ(Eval(lua, "kind(1.5)"), "0");
    EXPECT_EQ(Eval(lua, "kind('2')"), kNoMatch);
}

TEST_F(BVLuaOverloadsTest, AnyValueMatchesNilAndCountsSelectTheForm)
{
    // BVLuaAny takes nil as a value, so notify('k', nil) reaches the two-argument form, while
    // notify('k') with one argument reaches the key-only form.
    lua.SetGlobalFunction(
        "notify", [](const std::string& key, BVLuaAny value) { return key + " with " + lua_typename(value.state, value.GetType()); },
        [](const std::string& key) { return key + " alone"; }, [] { return std::string("nothing"); });
    EXPECT_EQ(Eval(lua, "notify('k', nil)"), "k with nil");
    EXPECT_EQ(Eval(lua, "notify('k', {})"), "k with table");
    EXPECT_EQ(Eval(lua, "notify('k')"), "k alone");
    EXPECT_EQ(Eval(lua, "notify()"), "nothing");
    // The key must be a string, so a number finds no form, and three arguments are more than any
    // form takes.
    EXPECT_EQ(Eval(lua, "notify(1)"), kNoMatch);
    EXPECT_EQ(Eval(lua, "notify('k', 1, 2)"), kNoMatch);
}

TEST_F(BVLuaOverloadsTest, TheCallingStateTakesNoArgument)
{
    // The lua_State* parameter receives the calling state and uses up no argument; returning
    // BVLuaResults{2} says the function pushed its two results itself.
    lua.SetGlobalFunction("pushTwo", [](lua_State* state, int a) {
        lua_pushnumber(state, a);
        lua_pushnumber(state, a * 2);
        return BVLuaResults{2};
    });
    EXPECT_EQ(Eval(lua, "select('#', pushTwo(4)) .. ',' .. select(2, pushTwo(4))"), "2,8");
}

TEST_F(BVLuaOverloadsTest, ResultsArePushedByType)
{
    // An empty optional pushes nil, the enumeration pushes its number, and the literal pushes a
    // string.
    lua.SetGlobalFunction("optional", [](bool some) { return some ? std::optional<int>(4) : std::nullopt; });
    lua.SetGlobalFunction("kind", [] { return Kind::THIRD; });
    lua.SetGlobalFunction("text", [] { return "literal"; });
    EXPECT_EQ(Eval(lua, "tostring(optional(true)) .. tostring(optional(false))"), "4nil");
    EXPECT_EQ(Eval(lua, "kind() .. text()"), "2literal");
}

}
