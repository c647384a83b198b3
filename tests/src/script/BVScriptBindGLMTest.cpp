/*
 * Tests the Lua bindings that BindGLM installs: the Vec2, Vec3 and Vec4 classes and math.clamp.
 * Each case evaluates one expression and compares its printed result or error text. The fixture
 * opens the standard libraries, binds GLM and defines two helpers, full and isnan, before any case
 * runs. The cases cover constructors, component aliases, object identity, arithmetic and equality,
 * length and normalize, and clamp, all in single precision. A last test binds GLM before the
 * libraries are opened.
 */
#include "BVScriptBindings.h"
#include "LuaScript.h"
#include <gtest/gtest.h>

namespace
{

// Overload-resolution failure text; it is expected for wrong argument counts, wrong argument types
// and a wrong self object alike.
const std::string kGLMNoMatch =
    "error: sol: no matching function call takes this number of arguments and the specified types";
// Expected when a method is called with nil in place of its object.
const std::string kGLMNilSelf = std::string("error: ") + BVLuaErrors::kNilSelf;
// Plain Lua error for an operator that has no metamethod; "test:1" is the chunk name and line of
// the evaluated expression.
const std::string kArithmetic = "error: test:1: attempt to perform arithmetic on a userdata value";
const std::string kCompare = "error: test:1: attempt to compare two userdata values";

using Cases = std::initializer_list<std::pair<const char*, std::string>>;

class BVScriptBindGLMTest : public testing::Test
{
protected:
    // Libraries are opened before BindGLM so that clamp lands in the math table; the last test
    // shows clamp is nil when the order is reversed.
    void SetUp() override
    {
        lua.OpenLibraries();
        BindGLM(lua);
        // Full precision, and NaN tests, for the cases below.
        ASSERT_EQ(RunScript(lua, "function full(x) return string.format('%.17g', x) end "
                                 "function isnan(x) return x ~= x end"),
                  "");
    }

    // EXPECT rather than ASSERT lets every case run, and the streamed expression names the case
    // that failed.
    void Check(Cases cases)
    {
        for (const auto& [expression, expected] : cases)
            EXPECT_EQ(Eval(lua, expression), expected) << expression;
    }

    // gtest builds a new fixture for each test, so globals set by one test never reach another.
    BVLuaState lua;
};

// tostring prints each component with six decimals; 1e300 does not fit in a float and becomes inf
// without raising an error.
TEST_F(BVScriptBindGLMTest, ConstructorsTakeTheirOwnCountOfNumbers)
{
    Check({
        {"Vec2()", "(0.000000,0.000000)"},
        {"Vec2(5)", "(5.000000,5.000000)"},
        {"Vec2(1, 2)", "(1.000000,2.000000)"},
        {"Vec2(Vec2(3, 4))", "(3.000000,4.000000)"},
        {"Vec2(1, 2, 3)", kGLMNoMatch},
        {"Vec2('1')", kGLMNoMatch},
        {"Vec2(nil)", kGLMNoMatch},
        {"Vec2(Vec3(1))", kGLMNoMatch},
        {"Vec3()", "(0.000000,0.000000,0.000000)"},
        {"Vec3(7)", "(7.000000,7.000000,7.000000)"},
        {"Vec3(1, 2.5, -3)", "(1.000000,2.500000,-3.000000)"},
        {"Vec3(Vec3(1, 2, 3))", "(1.000000,2.000000,3.000000)"},
        {"Vec3(1, 2)", kGLMNoMatch},
        {"Vec3(1, 2, 3, 4)", kGLMNoMatch},
        {"Vec4()", "(0.000000,0.000000,0.000000,0.000000)"},
        {"Vec4(-1)", "(-1.000000,-1.000000,-1.000000,-1.000000)"},
        {"Vec4(1, 2, 3, 4)", "(1.000000,2.000000,3.000000,4.000000)"},
        {"Vec4(Vec4(1, 2, 3, 4))", "(1.000000,2.000000,3.000000,4.000000)"},
        {"Vec4(1, 2, 3)", kGLMNoMatch},
        {"Vec4(1, 2, 3, 4, 5)", kGLMNoMatch},
        {"Vec4(Vec2(1, 2))", kGLMNoMatch},
        // Only calling the class constructs.
        {"Vec2.new", "nil"},
        // Out of single-precision range: infinite, no error.
        {"Vec2(1e300, -1e300)", "(inf,-inf)"},
    });
}

// A stored 0.1 reads back as the float nearest it, 0.10000000149011612. Strings that are numbers
// convert; 'abc', nil, tables and booleans all become 0.
TEST_F(BVScriptBindGLMTest, ComponentNamesAreAliasesOfSingleFloats)
{
    Check({
        {"Vec2(1, 2).x + 10 * Vec2(1, 2).y", "21"},
        {"Vec2(1, 2).r + 10 * Vec2(1, 2).g", "21"},
        {"Vec2(1, 2).s + 10 * Vec2(1, 2).t", "21"},
        {"Vec3(1, 2, 3).z + Vec3(1, 2, 3).b + Vec3(1, 2, 3).p", "9"},
        {"Vec4(1, 2, 3, 4).w + Vec4(1, 2, 3, 4).a + Vec4(1, 2, 3, 4).q", "12"},
        {"(function() local v = Vec2() v.r = 3 v.t = 4 return v end)()", "(3.000000,4.000000)"},
        {"(function() local v = Vec3() v.s = 1 v.g = 2 v.p = 3 return v end)()", "(1.000000,2.000000,3.000000)"},
        {"(function() local v = Vec4() v.x = 1 v.t = 2 v.b = 3 v.a = 4 return v end)()",
         "(1.000000,2.000000,3.000000,4.000000)"},
        {"(function() local v = Vec2() v.x = 0.1 return full(v.x) end)()", "0.10000000149011612"},
        // Assigned values go through Lua's number conversion.
        {"(function() local v = Vec2(9) v.x = '2.5' v.y = 'abc' return v end)()", "(2.500000,0.000000)"},
        {"(function() local v = Vec3(9) v.x = nil v.y = {} v.z = true return v end)()",
         "(0.000000,0.000000,0.000000)"},
        {"(function() local v = Vec2() v.x = 1e300 return v.x end)()", "inf"},
    });
}

// Plain assignment aliases the same userdata, so writing b.x changes a. Vec2(a), the operators and
// normalize each return a new object and leave a unchanged.
TEST_F(BVScriptBindGLMTest, AssignmentSharesTheObjectAndOperationsMakeNewOnes)
{
    Check({
        {"(function() local a = Vec2(1, 2) local b = a b.x = 9 return a end)()", "(9.000000,2.000000)"},
        {"(function() local a = Vec2(1, 2) local b = Vec2(a) b.x = 9 return a end)()", "(1.000000,2.000000)"},
        {"(function() local a = Vec3(1, 2, 3) local b = a * 2 + a return tostring(a) .. tostring(b) end)()",
         "(1.000000,2.000000,3.000000)(3.000000,6.000000,9.000000)"},
        {"(function() local a = Vec2(3, 4) local n = a:normalize() return tostring(a) .. tostring(n) end)()",
         "(3.000000,4.000000)(0.600000,0.800000)"},
    });
}

// Results are floats, so 0.1 + 0.2 gives 0.30000001192092896. Mismatched operand kinds give the
// no-match error, while operators with no binding give the plain Lua errors.
TEST_F(BVScriptBindGLMTest, ArithmeticTriesObjectObjectThenObjectNumberThenNumberObject)
{
    Check({
        {"Vec2(1, 2) + Vec2(10, 20)", "(11.000000,22.000000)"},
        {"Vec2(1, 3) - 2", "(-1.000000,1.000000)"},
        {"2 - Vec2(1, 3)", "(1.000000,-1.000000)"},
        {"Vec2(1, 2) * Vec2(3, 4)", "(3.000000,8.000000)"},
        {"1 / Vec2(2, 4)", "(0.500000,0.250000)"},
        {"Vec2(2, 4) / 2", "(1.000000,2.000000)"},
        {"Vec3(1, 2, 3) - Vec3(3, 2, 1)", "(-2.000000,0.000000,2.000000)"},
        {"Vec3(2, 4, 8) / Vec3(2, 4, 8)", "(1.000000,1.000000,1.000000)"},
        {"3 * Vec3(1, 2, 3)", "(3.000000,6.000000,9.000000)"},
        {"Vec4(1, 2, 3, 4) + 0.5", "(1.500000,2.500000,3.500000,4.500000)"},
        {"12 / Vec4(1, 2, 3, 4)", "(12.000000,6.000000,4.000000,3.000000)"},
        {"Vec4(1, 2, 3, 4) * Vec4(2)", "(2.000000,4.000000,6.000000,8.000000)"},
        // Single precision, no error on division by zero or overflow.
        {"full((Vec2(0.1, 0) + 0.2).x)", "0.30000001192092896"},
        {"Vec2(1, -1) / 0", "(inf,-inf)"},
        {"isnan((Vec2(0, 1) / Vec2(0, 1)).x)", "true"},
        {"Vec3(3e38) * 10", "(inf,inf,inf)"},
        // Operands of the wrong kinds.
        {"Vec2(1, 2) + Vec3(1, 2, 3)", kGLMNoMatch},
        {"Vec3(1) * Vec2(1)", kGLMNoMatch},
        {"Vec2(1, 2) * '2'", kGLMNoMatch},
        {"'2' * Vec2(1, 2)", kGLMNoMatch},
        {"Vec4(1) - {}", kGLMNoMatch},
        {"Vec4(1) / true", kGLMNoMatch},
        // Operators the classes do not have.
        {"-Vec2(1, 2)", kArithmetic},
        {"Vec2(1, 2) % 2", kArithmetic},
        {"Vec3(1) ^ 2", kArithmetic},
        {"#Vec4(1)", "error: test:1: attempt to get length of a userdata value"},
        {"Vec2(1) .. 'x'", "error: test:1: attempt to concatenate a userdata value"},
        {"Vec2(1) < Vec2(2)", kCompare},
        {"Vec3(1) <= Vec3(2)", kCompare},
    });
}

// 0.1 and 0.10000000001 round to the same float, so they compare equal. NaN is unequal across two
// objects, but v == v is true because Lua finds both operands raw-equal and never calls __eq.
// Different classes or a number give false, not an error.
TEST_F(BVScriptBindGLMTest, EqualityComparesComponentsOfTheSameClass)
{
    Check({
        {"Vec2(1, 2) == Vec2(1, 2)", "true"},
        {"Vec2(1, 2) == Vec2(1, 3)", "false"},
        {"Vec3(1, 2, 3) == Vec3(1, 2, 3)", "true"},
        {"Vec3(1, 2, 3) ~= Vec3(1, 2, 4)", "true"},
        {"Vec4(1, 2, 3, 4) == Vec4(1, 2, 3, 4)", "true"},
        {"Vec4(1, 2, 3, 4) == Vec4(1, 2, 3, 5)", "false"},
        // Compared in single precision.
        {"Vec2(0.1) == Vec2(0.10000000001)", "true"},
        {"Vec2(0 / 0) == Vec2(0 / 0)", "false"},
        {"(function() local v = Vec2(0 / 0) return v == v end)()", "true"},
        {"Vec2(1) == Vec3(1)", "false"},
        {"Vec4(1) == 1", "false"},
    });
}

// (3,4) gives sqrt(9+16)=5, and (1,1) gives the float sqrt(2). 3e38 squared overflows to inf. A
// zero vector normalizes to NaN components, from 0/0. A wrong self gives the no-match error and a
// nil self gives kGLMNilSelf.
TEST_F(BVScriptBindGLMTest, LengthAndNormalizeAreSinglePrecision)
{
    Check({
        {"Vec2(3, 4):length()", "5"},
        {"Vec3(1, 2, 2):length()", "3"},
        {"Vec4(1, 1, 1, 1):length()", "2"},
        {"full(Vec2(1, 1):length())", "1.4142135381698608"},
        {"Vec2(3e38, 3e38):length()", "inf"},
        {"Vec2(3, 4):normalize()", "(0.600000,0.800000)"},
        {"full(Vec2(3, 4):normalize().x)", "0.60000002384185791"},
        {"Vec3(0, 0, 5):normalize()", "(0.000000,0.000000,1.000000)"},
        {"Vec4(0, 2, 0, 0):normalize()", "(0.000000,1.000000,0.000000,0.000000)"},
        {"(function() local n = Vec2(0, 0):normalize() return isnan(n.x) and isnan(n.y) end)()", "true"},
        {"(function() local n = Vec4(0):normalize() return isnan(n.z) and isnan(n.w) end)()", "true"},
        // Methods need their own object.
        {"Vec2(1):length(2)", kGLMNoMatch},
        {"Vec2.length(5)", kGLMNoMatch},
        {"Vec2.length(Vec3(1))", kGLMNoMatch},
        {"Vec2.length(nil)", kGLMNilSelf},
        {"Vec3.normalize()", kGLMNilSelf},
        {"(function() local v = Vec4(1) return v.normalize(2) end)()", kGLMNoMatch},
    });
}

// clamp(5, 10, 0) traces as min(max(5,10), 0) = 0, so the upper bound wins when the bounds are
// swapped. NaN passes through. Unlike component assignment, strings and nil are rejected here.
TEST_F(BVScriptBindGLMTest, ClampTakesThreeNumbersInSinglePrecision)
{
    Check({
        {"math.clamp(2, 0, 1)", "1"},
        {"math.clamp(-2, 0, 1)", "0"},
        {"math.clamp(0.5, 0, 1)", "0.5"},
        {"full(math.clamp(0.1, 0, 1))", "0.10000000149011612"},
        {"math.clamp(5, 10, 0)", "0"},
        {"isnan(math.clamp(0 / 0, 0, 1))", "true"},
        {"math.clamp(1e300, 0, 1e300)", "inf"},
        {"math.clamp(1, 2)", kGLMNoMatch},
        {"math.clamp(1, 2, 3, 4)", kGLMNoMatch},
        {"math.clamp('1', 0, 2)", kGLMNoMatch},
        {"math.clamp(1, nil, 2)", kGLMNoMatch},
        // The rest of the math library is untouched.
        {"math.floor(2.5)", "2"},
    });
}

// BindGLM before the math library is opened: the classes still work and nothing is thrown.
TEST(BVScriptBindGLM, NeedsNoMathTableForTheClasses)
{
    // No libraries are open yet, so the math global is still nil when BindGLM runs.
    BVLuaState lua;
    ASSERT_NO_THROW(BindGLM(lua));
    // LUA_GLOBALSINDEX is the Lua 5.1 pseudo-index for the globals table.
    lua_getfield(lua.GetState(), LUA_GLOBALSINDEX, "math");
    EXPECT_TRUE(lua_isnil(lua.GetState(), -1));
    lua_pop(lua.GetState(), 1);
    // Opening the libraries afterwards installs a math table without clamp, while the Vec classes
    // remain usable.
    lua.OpenLibraries();
    EXPECT_EQ(RunScript(lua, "assert(Vec2(1, 2).y == 2 and math.clamp == nil)"), "");
}

}
