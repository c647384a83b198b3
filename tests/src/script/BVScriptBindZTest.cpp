/*
 * Tests the Lua bindings for Color, Rectangle, the enumeration tables, the Colors table and
 * getMillis. Each test evaluates Lua expressions in a fresh ScriptState and compares the text Eval
 * returns, with failures coming back as text that starts with "error:". ScriptState opens the
 * libraries, then runs BindGLM and BindZ, and defines a Lua isnan so expressions can test for NaN
 * channels. The last two tests create several states side by side to show what is shared between
 * states and what each state keeps for itself.
 */
#include "BVScriptBindings.h"
#include "LuaScript.h"
#include "z_File.h"
#include <gtest/gtest.h>

namespace
{

// Expected whenever no overload fits the arguments: a wrong count, a non-numeric string, a nil, or
// a value of another bound type.
const std::string kZNoMatch =
    "error: sol: no matching function call takes this number of arguments and the specified types";
// Expected when a method is called through its table with nil in place of the object.
const std::string kZNilSelf = std::string("error: ") + BVLuaErrors::kNilSelf;
// Expected for any write to an enumeration table, whether the key exists or not.
const std::string kRefusedError = "error: sol: cannot modify the elements of an enumeration table";
// The "test:1:" prefix is the chunk name Eval gives the expression. Lua raises this when two
// userdata have no common ordering.
const std::string kCompareError = "error: test:1: attempt to compare two userdata values";

using Cases = std::initializer_list<std::pair<const char*, std::string>>;

// A state set up the way the engine does it: libraries, then BindGLM and BindZ.
class ScriptState
{
public:
    ScriptState()
    {
        lua.OpenLibraries();
        BindGLM(lua);
        BindZ(lua);
        // NaN is the only value not equal to itself, so isnan needs no library. An empty string
        // from RunScript means the chunk ran without error.
        EXPECT_EQ(RunScript(lua, "function isnan(x) return x ~= x end"), "");
    }

    // Runs every pair even after a failure and streams the expression into the message, so each
    // failing case is named.
    void Check(Cases cases)
    {
        for (const auto& [expression, expected] : cases)
            EXPECT_EQ(Eval(lua, expression), expected) << expression;
    }

    BVLuaState lua;
};

// Combines the gtest fixture with ScriptState, so each TEST_F body gets its own state and calls
// Check and lua directly.
class BVScriptBindZTest : public testing::Test, public ScriptState
{
};

TEST_F(BVScriptBindZTest, ColorConstructorsAndChannels)
{
    Check({
        {"Color()", "(0.000000,0.000000,0.000000,0.000000)"},
        {"Color(0.5)", "(0.500000,0.500000,0.500000,0.500000)"},
        {"Color(0.5, 1)", "(0.500000,0.500000,0.500000,1.000000)"},
        {"Color(1, 0, 0)", "(1.000000,0.000000,0.000000,1.000000)"},
        {"Color(0.1, 0.2, 0.3, 0.4)", "(0.100000,0.200000,0.300000,0.400000)"},
        {"Color(Color(1, 0.5, 0.25))", "(1.000000,0.500000,0.250000,1.000000)"},
        // Never clamped.
        {"Color(2, -1, 300, 1e300)", "(2.000000,-1.000000,300.000000,inf)"},
        {"Color(1, 2, 3, 4, 5)", kZNoMatch},
        {"Color('1')", kZNoMatch},
        {"Color(1, nil)", kZNoMatch},
        {"Color(Vec4(1))", kZNoMatch},
        {"Color(Rectangle())", kZNoMatch},
        {"Color.new", "nil"},
        {"Color(0.1, 0.2, 0.3, 0.4).r + Color(1, 2, 3, 4).a", "4.1000000014901"},
        {"(function() local c = Color() c.r = 1 c.g = '0.5' c.b = 'x' c.a = nil return c end)()",
         "(1.000000,0.500000,0.000000,0.000000)"},
        {"(function() local a = Color(1) local b = a b.g = 0 return a end)()", "(1.000000,0.000000,1.000000,1.000000)"},
        {"(function() local a = Color(1) local b = Color(a) b.g = 0 return a end)()",
         "(1.000000,1.000000,1.000000,1.000000)"},
    });
}

// Every operator acts on all four channels, alpha included, and a scalar works on either side.
// Division by zero follows IEEE: 1/0 is inf, -1/0 is -inf, 0/0 is NaN. Unary minus has no binding.
TEST_F(BVScriptBindZTest, ColorArithmeticCoversEveryChannel)
{
    Check({
        {"Color(1, 0, 0, 1) * 0.5", "(0.500000,0.000000,0.000000,0.500000)"},
        {"Color(0.5) + Color(0.25, 0, 0, 1)", "(0.750000,0.500000,0.500000,1.500000)"},
        {"Color(1) + 1", "(2.000000,2.000000,2.000000,2.000000)"},
        {"Color(1, 0.5, 0.25, 0) - 0.25", "(0.750000,0.250000,0.000000,-0.250000)"},
        {"1 - Color(1, 0.5, 0.25, 0)", "(0.000000,0.500000,0.750000,1.000000)"},
        {"Color(1, 2, 3, 4) * Color(2)", "(2.000000,4.000000,6.000000,8.000000)"},
        {"Color(1, 2, 3, 4) / Color(2, 4)", "(0.500000,1.000000,1.500000,1.000000)"},
        {"2 / Color(1, 2, 4, 8)", "(2.000000,1.000000,0.500000,0.250000)"},
        {"Color(1, -1, 1, 1) / 0", "(inf,-inf,inf,inf)"},
        {"isnan((Color(0) / 0).a)", "true"},
        {"Color(1) + Vec4(1)", kZNoMatch},
        {"Vec4(1) + Color(1)", kZNoMatch},
        {"Color(1) * '2'", kZNoMatch},
        {"-Color(1)", "error: test:1: attempt to perform arithmetic on a userdata value"},
    });
}

// < holds only when every channel is strictly less, and the <= results match not (b < a). For
// example, (0.2,0.4,0.2,1) <= (0.3,0.3,0.3,1) is true because (0.3,0.3,0.3,1) < (0.2,0.4,0.2,1)
// already fails on r. The NaN colour equals itself because it is the same userdata, while c < c is
// false and c <= c is true.
TEST_F(BVScriptBindZTest, ColorEqualityAndPartialOrder)
{
    Check({
        {"Color(1, 0, 0) == Color(1, 0, 0, 1)", "true"},
        {"Color(1, 0, 0) == Color(1, 0, 0, 0.5)", "false"},
        {"Color(1) == Vec4(1)", "false"},
        {"Color(0.2, 0.2, 0.2, 0.2) < Color(0.3, 0.3, 0.3, 0.3)", "true"},
        {"Color(0.2, 0.4, 0.2, 1) < Color(0.3, 0.3, 0.3, 1)", "false"},
        {"Color(0.2, 0.4, 0.2, 1) <= Color(0.3, 0.3, 0.3, 1)", "true"},
        {"Color(0.5, 0.5, 0.5, 1) <= Color(0.1, 0.1, 0.1, 0.9)", "false"},
        {"Color(0.5, 0.5, 0.5, 1) <= Color(0.1, 0.1, 0.1, 1)", "true"},
        {"Color(0.3) > Color(0.2)", "true"},
        {"Color(0.3, 0.1, 0.3, 0.3) > Color(0.2)", "false"},
        {"Color(0.1) >= Color(0.2)", "false"},
        {"Color(0.2, 0.3, 0.2, 0.2) >= Color(0.2)", "true"},
        {"(function() local c = Color(0 / 0) return tostring(c == c) .. tostring(c < c) .. tostring(c <= c) end)()",
         "truefalsetrue"},
        {"Color(1) < Vec4(2)", kCompareError},
    });
}

// One or two hex digit pairs give grey with optional alpha, three give RGB, four give RGBA. The #
// is optional, case is ignored and output is upper case. 0x80 / 255 prints as 0.501961. Any other
// length, a non-hex digit or empty text gives an all-zero colour. Writing rounds channel × 255 to
// nearest: 0.75 gives 191.25 → BF, 0.25 gives 63.75 → 40, 0.5 gives 127.5 → 80.
TEST_F(BVScriptBindZTest, ColorHexadecimalText)
{
    Check({
        {"Color.fromHexString('#80')", "(0.501961,0.501961,0.501961,1.000000)"},
        {"Color.fromHexString('8040')", "(0.501961,0.501961,0.501961,0.250980)"},
        {"Color.fromHexString('FF8000')", "(1.000000,0.501961,0.000000,1.000000)"},
        {"Color.fromHexString('ff000080')", "(1.000000,0.000000,0.000000,0.501961)"},
        {"Color.fromHexString('#aAbBcCdD'):toHexString()", "AABBCCDD"},
        {"Color.fromHexString('12345')", "(0.000000,0.000000,0.000000,0.000000)"},
        {"Color.fromHexString('GG0000')", "(0.000000,0.000000,0.000000,0.000000)"},
        {"Color.fromHexString('')", "(0.000000,0.000000,0.000000,0.000000)"},
        {"Color.fromHexString(5)", kZNoMatch},
        {"Color.fromHexString()", kZNoMatch},
        {"Color(1, 0.5, 0, 1):toHexString()", "FF8000FF"},
        {"Color():toHexString()", "00000000"},
        {"Color(0.75, 0.25, 0.5, 1):toHexString()", "BF4080FF"},
        // Outside 0..1 (and NaN) the channels are clamped first.
        {"Color(2, -1, 0 / 0, 1):toHexString()", "FF0000FF"},
        {"Color.toHexString(nil)", kZNilSelf},
        {"Color.toHexString(5)", kZNoMatch},
        {"Color(1):toHexString(1)", kZNoMatch},
    });
}

// Two numbers are width and height at the origin, and one or three are refused. The field sum is 1
// + 2·10 + 3·100 + 4·1000 = 4321. Equality compares the fields, so a NaN field makes two
// rectangles unequal. Rectangles have no arithmetic or ordering.
TEST_F(BVScriptBindZTest, RectangleConstructorsFieldsAndEquality)
{
    Check({
        {"Rectangle()", "(0.000000,0.000000,0.000000,0.000000)"},
        {"Rectangle(100, 50)", "(0.000000,0.000000,100.000000,50.000000)"},
        {"Rectangle(1, 2, 3, 4)", "(1.000000,2.000000,3.000000,4.000000)"},
        {"Rectangle(Rectangle(1, 2, 3, 4))", "(1.000000,2.000000,3.000000,4.000000)"},
        {"Rectangle(5)", kZNoMatch},
        {"Rectangle(1, 2, 3)", kZNoMatch},
        {"Rectangle(1, 2, 3, 4, 5)", kZNoMatch},
        {"Rectangle('1', 2)", kZNoMatch},
        {"Rectangle(Color(1))", kZNoMatch},
        {"Rectangle(1, 2, 3, 4).x + Rectangle(1, 2, 3, 4).y * 10 + Rectangle(1, 2, 3, 4).w * 100 + "
         "Rectangle(1, 2, 3, 4).h * 1000",
         "4321"},
        {"(function() local r = Rectangle() r.x = 1 r.y = '2' r.w = {} r.h = 0.1 return r end)()",
         "(1.000000,2.000000,0.000000,0.100000)"},
        {"(function() local a = Rectangle(1, 2, 3, 4) local b = a b.w = 0 return a.w end)()", "0"},
        {"Rectangle(1, 2, 3, 4) == Rectangle(1, 2, 3, 4)", "true"},
        {"Rectangle(1, 2, 3, 4) == Rectangle(1, 2, 3, 5)", "false"},
        {"Rectangle(0 / 0, 0, 0, 0) == Rectangle(0 / 0, 0, 0, 0)", "false"},
        {"Rectangle() == Color()", "false"},
        {"Rectangle() + 1", "error: test:1: attempt to perform arithmetic on a userdata value"},
        {"Rectangle() < Rectangle()", kCompareError},
    });
}

// Both edges count: a point lies inside when x ≤ px ≤ x + w and y ≤ py ≤ y + h. A negative width
// therefore contains nothing, and a zero-size rectangle contains only its corner. With nil
// converted to 0, (0, 5) lies left of x = 1. {} and false both become 0, giving (0, 0).
TEST_F(BVScriptBindZTest, RectangleContainsIncludesItsEdges)
{
    Check({
        {"Rectangle(0, 0, 10, 10):contains(10, 10)", "true"},
        {"Rectangle(0, 0, 10, 10):contains(0, 0)", "true"},
        {"Rectangle(0, 0, 10, 10):contains(10.001, 5)", "false"},
        {"Rectangle(0, 0, 10, 10):contains(5, -0.001)", "false"},
        {"Rectangle(0, 0, -10, 10):contains(-5, 5)", "false"},
        {"Rectangle(5, 5, 0, 0):contains(5, 5)", "true"},
        {"Rectangle(0, 0, 10, 10):contains(0 / 0, 5)", "false"},
        {"Rectangle(0, 0, 1 / 0, 10):contains(1e300, 5)", "true"},
        // The point is converted like any number: numeric strings convert, the rest is 0.
        {"Rectangle(0, 0, 10, 10):contains('5', '10')", "true"},
        {"Rectangle(1, 1, 10, 10):contains(nil, 5)", "false"},
        {"Rectangle(0, 0, 10, 10):contains({}, false)", "true"},
        // Single precision: 0.1 + 0.2 sums to the float nearest 0.3.
        {"Rectangle(0.1, 0, 0.2, 1):contains(0.3, 0)", "true"},
        {"Rectangle(0, 0, 10, 10):contains(5)", kZNoMatch},
        {"Rectangle(0, 0, 10, 10).contains(5, 5)", kZNoMatch},
        {"Rectangle.contains(nil, 5, 5)", kZNilSelf},
    });
}

// Each listed name reads as its number. A name that is not listed, or is spelled in another case,
// reads as nil.
TEST_F(BVScriptBindZTest, EnumerationTablesHoldTheirNames)
{
    Check({
        {"Orientation.NORTH", "0"},
        {"Orientation.EAST", "1"},
        {"Orientation.SOUTH", "2"},
        {"Orientation.WEST", "3"},
        {"AlignH.LEFT", "1"},
        {"AlignH.CENTER", "2"},
        {"AlignH.RIGHT", "3"},
        {"AlignH.NONE", "nil"},
        {"AlignV.TOP", "1"},
        {"AlignV.MIDDLE", "2"},
        {"AlignV.BOTTOM", "3"},
        {"AlignV.CENTER", "nil"},
        {"MIDIMessageType.NOTE_OFF", "128"},
        {"MIDIMessageType.NOTE_ON", "144"},
        {"MIDIMessageType.POLYPRESSURE", "160"},
        {"MIDIMessageType.CONTROLCHANGE", "176"},
        {"MIDIMessageType.PROGRAMCHANGE", "192"},
        {"MIDIMessageType.CHANNELPRESSURE", "208"},
        {"MIDIMessageType.PITCHBEND", "224"},
        {"MIDIMessageType.SYSTEMEXCLUSIVE", "240"},
        {"MIDIMessageType.UNKNOWN", "0"},
        {"MIDIMessageType.QUARTERFRAME", "241"},
        {"MIDIMessageType.SONGPOSITION", "242"},
        {"MIDIMessageType.SONGSELECT", "243"},
        {"MIDIMessageType.CLOCK", "248"},
        {"MIDIMessageType.START", "250"},
        {"MIDIMessageType.CONTINUE", "251"},
        {"MIDIMessageType.STOP", "252"},
        {"MIDIMessageType.ACTIVESENSING", "254"},
        {"MIDIMessageType.SYSTEMRESET", "255"},
        {"MIDIMessageType.TUNEREQUEST", "nil"},
        {"GamepadInput.STICK_LEFT_X", "0"},
        {"GamepadInput.STICK_LEFT_Y", "1"},
        {"GamepadInput.STICK_RIGHT_X", "2"},
        {"GamepadInput.STICK_RIGHT_Y", "3"},
        {"GamepadInput.TRIGGER_LEFT", "4"},
        {"GamepadInput.TRIGGER_RIGHT", "5"},
        {"GamepadInput.BUTTON_UP", "6"},
        {"GamepadInput.BUTTON_DOWN", "7"},
        {"GamepadInput.BUTTON_LEFT", "8"},
        {"GamepadInput.BUTTON_RIGHT", "9"},
        {"GamepadInput.BUTTON_A", "10"},
        {"GamepadInput.BUTTON_B", "11"},
        {"GamepadInput.BUTTON_X", "12"},
        {"GamepadInput.BUTTON_Y", "13"},
        {"GamepadInput.BUTTON_STICK_LEFT", "14"},
        {"GamepadInput.BUTTON_STICK_RIGHT", "15"},
        {"GamepadInput.BUMPER_LEFT", "16"},
        {"GamepadInput.BUMPER_RIGHT", "17"},
        {"GamepadInput.BUTTON_START", "18"},
        {"GamepadInput.BUTTON_SELECT", "19"},
        {"GamepadInput.BUTTON_HOME", "20"},
        {"GamepadInput.button_home", "nil"},
    });
}

// Names are answered by lookup only, so pairs, # and next all see an empty table.
TEST_F(BVScriptBindZTest, EnumerationTablesAreReadOnlyAndLookEmpty)
{
    for (const char* table : {"Orientation", "AlignH", "AlignV", "MIDIMessageType", "GamepadInput"})
    {
        const std::string name(table);
        // NORTH is written into every table, including those that lack it, so both new and
        // existing keys are shown refused.
        EXPECT_EQ(Eval(lua, "(function() " + name + ".NORTH = 1 end)()"), kRefusedError) << name;
        EXPECT_EQ(Eval(lua, "(function() " + name + "[1] = 1 end)()"), kRefusedError) << name;
        EXPECT_EQ(Eval(lua, "(function() local n = 0 for _ in pairs(" + name + ") do n = n + 1 end return n + #" +
                                name + " end)()"),
                  "0")
            << name;
        EXPECT_EQ(Eval(lua, "next(" + name + ")"), "nil") << name;
    }
    // After the refused write the old value is still in place.
    EXPECT_EQ(Eval(lua, "(function() AlignH.LEFT = 5 end)()"), kRefusedError);
    EXPECT_EQ(Eval(lua, "AlignH.LEFT"), "1");
}

// The 14 counted by pairs are exactly the listed names. lightGray's 0.75 writes as BF, just as in
// the hex test.
TEST_F(BVScriptBindZTest, ColorsHoldsTheNamedColours)
{
    Check({
        {"Colors.clear", "(0.000000,0.000000,0.000000,0.000000)"},
        {"Colors.white", "(1.000000,1.000000,1.000000,1.000000)"},
        {"Colors.black", "(0.000000,0.000000,0.000000,1.000000)"},
        {"Colors.red", "(1.000000,0.000000,0.000000,1.000000)"},
        {"Colors.green", "(0.000000,1.000000,0.000000,1.000000)"},
        {"Colors.blue", "(0.000000,0.000000,1.000000,1.000000)"},
        {"Colors.orange", "(1.000000,0.500000,0.000000,1.000000)"},
        {"Colors.yellow", "(1.000000,1.000000,0.000000,1.000000)"},
        {"Colors.cyan", "(0.000000,1.000000,1.000000,1.000000)"},
        {"Colors.purple", "(0.500000,0.000000,0.500000,1.000000)"},
        {"Colors.violet", "(0.500000,0.000000,1.000000,1.000000)"},
        {"Colors.gray", "(0.500000,0.500000,0.500000,1.000000)"},
        {"Colors.darkGray", "(0.250000,0.250000,0.250000,1.000000)"},
        {"Colors.lightGray", "(0.750000,0.750000,0.750000,1.000000)"},
        {"Colors.lightGray:toHexString()", "BFBFBFFF"},
        {"Colors.orange:toHexString()", "FF8000FF"},
        {"(function() local n = 0 for _ in pairs(Colors) do n = n + 1 end return n end)()", "14"},
        // An entry refers to its constant, so Lua never compares it with a colour value...
        {"Colors.red == Color(1, 0, 0, 1)", "false"},
        {"Colors.red == Colors.red", "true"},
        {"Colors.red < Color(2)", kCompareError},
        // ...but computes with both, and copies it into an independent value.
        {"Colors.red + Color(0, 1, 0, 0)", "(1.000000,1.000000,0.000000,1.000000)"},
        {"Color(Colors.red) == Color(1, 0, 0, 1)", "true"},
        {"(function() local c = Color(Colors.blue) c.r = 1 return Colors.blue end)()",
         "(0.000000,0.000000,1.000000,1.000000)"},
        // The table itself is an ordinary one.
        {"(function() Colors.mine = Color(0.5) return Colors.mine end)()", "(0.500000,0.500000,0.500000,0.500000)"},
    });
}

// Colors entries refer to constants shared by every state, so changing a channel in one state
// shows in all states, even ones created later. Replacing a table entry changes only that state's
// table.
TEST(BVScriptBindZ, ColorsEntriesAreSharedByEveryScript)
{
    {
        ScriptState first;
        ScriptState second;
        // This changes the shared constant itself, not a copy.
        EXPECT_EQ(RunScript(first.lua, "Colors.red.g = 1"), "");
        EXPECT_EQ(Eval(second.lua, "Colors.red"), "(1.000000,1.000000,0.000000,1.000000)");
        ScriptState later;
        EXPECT_EQ(Eval(later.lua, "Colors.red"), "(1.000000,1.000000,0.000000,1.000000)");
        // Puts g back so the shared red is as it was for the checks and tests that follow.
        EXPECT_EQ(RunScript(later.lua, "Colors.red.g = 0"), "");
        EXPECT_EQ(Eval(first.lua, "Colors.red"), "(1.000000,0.000000,0.000000,1.000000)");
    }
    ScriptState first;
    ScriptState second;
    // This replaces the entry in first's own table, while the shared constant keeps its value.
    EXPECT_EQ(RunScript(first.lua, "Colors.red = Color(0, 0, 1)"), "");
    EXPECT_EQ(Eval(first.lua, "Colors.red"), "(0.000000,0.000000,1.000000,1.000000)");
    EXPECT_EQ(Eval(second.lua, "Colors.red"), "(1.000000,0.000000,0.000000,1.000000)");
    ScriptState later;
    EXPECT_EQ(Eval(later.lua, "Colors.red"), "(1.000000,0.000000,0.000000,1.000000)");
}

// One time base with the framework's clock, growing across states; arguments are ignored.
TEST(BVScriptBindZ, GetMillisReadsTheFrameworkClock)
{
    // The busy loop waits until getMillis has moved by at least 2. The before/after readings
    // bracket both script values.
    ScriptState state;
    const double before = z::GetMilliseconds();
    ASSERT_EQ(RunScript(state.lua, "first = getMillis(1, 'x', nil) "
                                   "local t = getMillis() repeat until getMillis() - t >= 2 "
                                   "second = getMillis()"),
              "");
    const double after = z::GetMilliseconds();
    lua_State* L = state.lua.GetState();
    // Each call pushes one global, so first ends up at -2 and second at -1 until both are popped.
    lua_getfield(L, LUA_GLOBALSINDEX, "first");
    lua_getfield(L, LUA_GLOBALSINDEX, "second");
    const double first = lua_tonumber(L, -2);
    const double second = lua_tonumber(L, -1);
    lua_pop(L, 2);
    EXPECT_LE(before, first);
    EXPECT_LE(first + 2.0, second);
    EXPECT_LE(second, after);

    ScriptState later;
    // A state created later does not restart the count.
    EXPECT_EQ(Eval(later.lua, "getMillis() >= " + std::to_string(second)), "true");
}

}
