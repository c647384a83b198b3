/*
 * Builds the script-facing part of the framework's own types: Color and Rectangle as usertypes
 * with constructors, per-field properties, operators and a string form, plus a Colors table of
 * named colours, getMillis, and the enumeration tables. BindZ is the only entry point. It passes
 * BindColor, BindRectangle and PushColors to the state's lazy registration calls and sets the
 * enumerations directly. The entries of every state's Colors table point into the one gColors
 * array.
 */
#include "BVLua.h"
#include "BVScriptBindings.h"
#include "BVScriptEnumEntries.h"
#include "z_Align.h"
#include "z_Color.h"
#include "z_File.h"
#include "z_Rectangle.h"

#include <Poco/Format.h>

#include <functional>
#include <iterator>
#include <string>

namespace
{

using Rect = z::Rectangle<float>;

// One entry of the Colors table: the Lua field name and the colour whose address that field holds.
struct NamedColor
{
    const char* name;
    z::ColorRGBA color;
};

// Shared by every script of the process: each script's Colors table refers to these rather
// than holding copies, so a channel a script assigns is seen by all of them.
NamedColor gColors[] = {
    {"clear", {0.0f, 0.0f, 0.0f, 0.0f}},      {"white", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"black", {0.0f, 0.0f, 0.0f, 1.0f}},      {"red", {1.0f, 0.0f, 0.0f, 1.0f}},
    {"green", {0.0f, 1.0f, 0.0f, 1.0f}},      {"blue", {0.0f, 0.0f, 1.0f, 1.0f}},
    {"orange", {1.0f, 0.5f, 0.0f, 1.0f}},     {"yellow", {1.0f, 1.0f, 0.0f, 1.0f}},
    {"cyan", {0.0f, 1.0f, 1.0f, 1.0f}},       {"purple", {0.5f, 0.0f, 0.5f, 1.0f}},
    {"violet", {0.5f, 0.0f, 1.0f, 1.0f}},     {"gray", {0.5f, 0.5f, 0.5f, 1.0f}},
    {"darkGray", {0.25f, 0.25f, 0.25f, 1.0f}}, {"lightGray", {0.75f, 0.75f, 0.75f, 1.0f}},
};

// Lua's own number conversion: a numeric string converts, anything else is 0.
float ToFloat(const BVLuaAny& value)
{
    return static_cast<float>(lua_tonumber(value.state, value.index));
}

// A channel-wise operation; a number stands for the same value in every channel.
template <class Op>
z::ColorRGBA Combine(const z::ColorRGBA& x, const z::ColorRGBA& y, Op op)
{
    // Applies op to each channel pair in r, g, b, a order, alpha included, so Color(1,1,1,1) -
    // Color(0.5,0.5,0.5,1) gives (0.5,0.5,0.5,0).
    return z::ColorRGBA(op(x.r, y.r), op(x.g, y.g), op(x.b, y.b), op(x.a, y.a));
}

z::ColorRGBA Splat(float n)
{
    return z::ColorRGBA(n, n, n, n);
}

template <class Op>
void AddArithmetic(BVLuaUsertype<z::ColorRGBA>& type, BVLuaOperator::Type op)
{
    // Registers three operand shapes for one operator: colour with colour, colour with number, and
    // number with colour. Splat widens the number, so 2 * Color(0.25,0.5,1,1) gives (0.5,1,2,2);
    // nothing clamps, so channels may leave 0..1.
    type.Operator(
        op, [](const z::ColorRGBA& a, const z::ColorRGBA& b) { return Combine(a, b, Op()); },
        [](const z::ColorRGBA& a, float n) { return Combine(a, Splat(n), Op()); },
        [](float n, const z::ColorRGBA& a) { return Combine(Splat(n), a, Op()); });
}

// Every channel strictly less; no total order, as the framework compares colours.
bool Less(const z::ColorRGBA& x, const z::ColorRGBA& y)
{
    return x.r < y.r && x.g < y.g && x.b < y.b && x.a < y.a;
}

bool LessOrEqual(const z::ColorRGBA& x, const z::ColorRGBA& y)
{
    // Defined as not Less(y, x). With x = (0.2,0.8,0,1) and y = (0.5,0.5,0,1) neither Less holds,
    // so x <= y and y <= x are both true while x == y is false.
    return !Less(y, x);
}

void BindColor(BVLuaState& lua)
{
    BVLuaUsertype<z::ColorRGBA> type(lua, "Color", BVLuaUsertype<z::ColorRGBA>::Global::NONE);
    // Overloads by argument count: none gives the default colour, and one number fills all four
    // channels, alpha too. One Color copies it, two give gray v with alpha a, three give an opaque
    // colour, and four set every channel.
    type.Constructors([] { return z::ColorRGBA(); }, [](float v) { return Splat(v); },
                      [](const z::ColorRGBA& c) { return c; },
                      [](float v, float a) { return z::ColorRGBA(v, v, v, a); },
                      [](float r, float g, float b) { return z::ColorRGBA(r, g, b, 1.0f); },
                      [](float r, float g, float b, float a) { return z::ColorRGBA(r, g, b, a); });
    // Setters take the raw Lua value and convert it with ToFloat, so c.r = "0.5" stores 0.5 and
    // c.r = {} stores 0; g, b and a behave the same.
    type.Property(
        "r", [](const z::ColorRGBA& c) { return c.r; }, [](z::ColorRGBA& c, BVLuaAny v) { c.r = ToFloat(v); });
    type.Property(
        "g", [](const z::ColorRGBA& c) { return c.g; }, [](z::ColorRGBA& c, BVLuaAny v) { c.g = ToFloat(v); });
    type.Property(
        "b", [](const z::ColorRGBA& c) { return c.b; }, [](z::ColorRGBA& c, BVLuaAny v) { c.b = ToFloat(v); });
    type.Property(
        "a", [](const z::ColorRGBA& c) { return c.a; }, [](z::ColorRGBA& c, BVLuaAny v) { c.a = ToFloat(v); });
    type.Function("fromHexString", [](const std::string& text) { return z::ColorRGBA::FromHexString(text); });
    type.Method("toHexString", [](const z::ColorRGBA& c) { return c.ToHexString(); });
    AddArithmetic<std::plus<float>>(type, BVLuaOperator::ADD);
    AddArithmetic<std::minus<float>>(type, BVLuaOperator::SUB);
    AddArithmetic<std::multiplies<float>>(type, BVLuaOperator::MUL);
    AddArithmetic<std::divides<float>>(type, BVLuaOperator::DIV);
    type.Operator(BVLuaOperator::EQ, [](const z::ColorRGBA& x, const z::ColorRGBA& y) { return x == y; });
    type.Operator(BVLuaOperator::LT, &Less);
    type.Operator(BVLuaOperator::LE, &LessOrEqual);
    type.Operator(BVLuaOperator::TOSTRING,
                  [](const z::ColorRGBA& c) { return Poco::format("(%hf,%hf,%hf,%hf)", c.r, c.g, c.b, c.a); });
}

void PushColors(BVLuaState& lua, const char*, const void*)
{
    lua_State* state = lua.GetState();
    // Sized up front for the 14 named colours.
    lua_createtable(state, 0, static_cast<int>(std::size(gColors)));
    for (NamedColor& entry : gColors)
    {
        BVLuaPush(state, &entry.color);
        // lua_setfield pops the colour and stores it under the entry's name in the table at -2, so
        // only the table is left when the loop ends.
        lua_setfield(state, -2, entry.name);
    }
}

void BindRectangle(BVLuaState& lua)
{
    BVLuaUsertype<Rect> type(lua, "Rectangle", BVLuaUsertype<Rect>::Global::NONE);
    // Two numbers give a w by h rectangle at the origin; four give x, y, w, h.
    type.Constructors([] { return Rect(); }, [](const Rect& r) { return r; },
                      [](float w, float h) { return Rect(0.0f, 0.0f, w, h); },
                      [](float x, float y, float w, float h) { return Rect(x, y, w, h); });
    type.Property(
        "x", [](const Rect& r) { return r.x; }, [](Rect& r, BVLuaAny v) { r.x = ToFloat(v); });
    type.Property(
        "y", [](const Rect& r) { return r.y; }, [](Rect& r, BVLuaAny v) { r.y = ToFloat(v); });
    type.Property(
        "w", [](const Rect& r) { return r.w; }, [](Rect& r, BVLuaAny v) { r.w = ToFloat(v); });
    type.Property(
        "h", [](const Rect& r) { return r.h; }, [](Rect& r, BVLuaAny v) { r.h = ToFloat(v); });
    // Edges included; the far edges are summed in single precision like the stored values.
    type.Method("contains", [](const Rect& r, BVLuaAny xValue, BVLuaAny yValue) {
        const float x = ToFloat(xValue);
        const float y = ToFloat(yValue);
        // For x = 10 and w = 5, right is 15, so contains(15, y) can be true but contains(15.01, y)
        // cannot. With w = -5, right is 5 and no x passes.
        const float right = r.x + r.w;
        const float bottom = r.y + r.h;
        return r.x <= x && x <= right && r.y <= y && y <= bottom;
    });
    type.Operator(BVLuaOperator::EQ, [](const Rect& a, const Rect& b) { return a == b; });
    type.Operator(BVLuaOperator::TOSTRING,
                  [](const Rect& r) { return Poco::format("(%hf,%hf,%hf,%hf)", r.x, r.y, r.w, r.h); });
}

// Takes and ignores any arguments.
int GetMillis(lua_State* state)
{
    // The milliseconds are pushed as a Lua number, and the 1 tells Lua that one result is on the
    // stack.
    lua_pushnumber(state, z::GetMilliseconds());
    return 1;
}

void SetEnumerations(BVLuaState& lua)
{
    BVLuaEnum::SetGlobal(lua, "Orientation",
                         {{"NORTH", z::Orientation::NORTH},
                          {"EAST", z::Orientation::EAST},
                          {"SOUTH", z::Orientation::SOUTH},
                          {"WEST", z::Orientation::WEST}});
    BVLuaEnum::SetGlobal(lua, "AlignH",
                         {{"LEFT", z::AlignH::LEFT}, {"CENTER", z::AlignH::CENTER}, {"RIGHT", z::AlignH::RIGHT}});
    BVLuaEnum::SetGlobal(lua, "AlignV",
                         {{"TOP", z::AlignV::TOP}, {"MIDDLE", z::AlignV::MIDDLE}, {"BOTTOM", z::AlignV::BOTTOM}});
    // Unlike the three tables above, these names come from the model's text tables through
    // BVScriptEnumEntries.
    BVLuaEnum::SetGlobal(lua, "MIDIMessageType", MIDIMessageTypeEntries());
    BVLuaEnum::SetGlobal(lua, "GamepadInput", GamePadInputEntries());
}

}

void BindZ(BVLuaState& lua)
{
    // Static so that the address handed to SetLazyGlobal still names a live object after BindZ
    // returns.
    static const lua_CFunction getMillis = &GetMillis;
    lua.SetLazyGlobal("getMillis", &getMillis);
    BVLuaLazyUsertype<z::ColorRGBA>(lua, "Color", &BindColor);
    lua.SetLazyGlobal("Colors", &PushColors);
    BVLuaLazyUsertype<Rect>(lua, "Rectangle", &BindRectangle);
    SetEnumerations(lua);
}
