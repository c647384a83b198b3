/*
 * Binds glm's float vectors of two, three and four components to Lua as Vec2, Vec3 and Vec4, each
 * handed to BVLuaLazyUsertype with its own BindVector instance. BindVector gives a type
 * constructors, a read-write property for each component alias, length and normalize, arithmetic
 * with a vector or scalar on either side, equality and a text form. BindGLM also puts a
 * single-precision clamp into Lua's math table when that table exists.
 */
#include "BVLua.h"
#include "BVScriptBindings.h"

#include <Poco/Format.h>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <string>

namespace
{

// Component names by position; the names of one row are aliases of the same float.
const char* const kComponentNames[4][3] = {{"x", "r", "s"}, {"y", "g", "t"}, {"z", "b", "p"}, {"w", "a", "q"}};

// Lua's own number conversion: a numeric string converts, anything else is 0.
float ToComponent(const BVLuaAny& value)
{
    // The double from Lua is narrowed to float, so a component keeps only single precision after
    // assignment.
    return static_cast<float>(lua_tonumber(value.state, value.index));
}

std::string ToString(const glm::vec2& v)
{
    // Components are printed comma-separated inside parentheses, with no spaces.
    return Poco::format("(%hf,%hf)", v.x, v.y);
}

std::string ToString(const glm::vec3& v)
{
    return Poco::format("(%hf,%hf,%hf)", v.x, v.y, v.z);
}

std::string ToString(const glm::vec4& v)
{
    return Poco::format("(%hf,%hf,%hf,%hf)", v.x, v.y, v.z, v.w);
}

// Object with object, object with number, number with object: tried in that order.
template <class V, class Op>
void AddArithmetic(BVLuaUsertype<V>& type, BVLuaOperator::Type op, Op apply)
{
    // Each of the three forms calls the same generic lambda, so glm's component-wise operator
    // applies with a scalar on either side. For example, 2*v and v*2 scale every component, and
    // 1/Vec2(2,4) gives (0.5,0.25).
    type.Operator(
        op, [apply](const V& a, const V& b) -> V { return apply(a, b); },
        [apply](const V& a, float n) -> V { return apply(a, n); },
        [apply](float n, const V& a) -> V { return apply(n, a); });
}

template <class V>
void AddConstructors(BVLuaUsertype<V>& type)
{
    // No arguments give zeros, and one number fills every component, so Vec3(2) is (2,2,2). A
    // vector argument copies, and the last form takes exactly length() numbers.
    auto none = [] { return V(0.0f); };
    auto splat = [](float n) { return V(n); };
    auto copy = [](const V& v) { return v; };
    if constexpr (V::length() == 2)
        type.Constructors(none, splat, copy, [](float a, float b) { return V(a, b); });
    else if constexpr (V::length() == 3)
        type.Constructors(none, splat, copy, [](float a, float b, float c) { return V(a, b, c); });
    else
        type.Constructors(none, splat, copy, [](float a, float b, float c, float d) { return V(a, b, c, d); });
}

template <class V>
void BindVector(BVLuaState& lua, const char* name)
{
    BVLuaUsertype<V> type(lua, name, BVLuaUsertype<V>::Global::NONE);
    AddConstructors(type);
    for (glm::length_t i = 0; i < V::length(); ++i)
    {
        // All three aliases of a row map to the same index, so v.x, v.r and v.s read and write one
        // float. Vec2 binds only the first two rows.
        for (const char* alias : kComponentNames[i])
        {
            type.Property(
                alias, [i](const V& v) { return v[i]; }, [i](V& v, BVLuaAny value) { v[i] = ToComponent(value); });
        }
    }
    type.Method("length", [](const V& v) { return glm::length(v); });
    type.Method("normalize", [](const V& v) { return V(glm::normalize(v)); });
    AddArithmetic(type, BVLuaOperator::ADD, [](const auto& a, const auto& b) { return a + b; });
    AddArithmetic(type, BVLuaOperator::SUB, [](const auto& a, const auto& b) { return a - b; });
    AddArithmetic(type, BVLuaOperator::MUL, [](const auto& a, const auto& b) { return a * b; });
    AddArithmetic(type, BVLuaOperator::DIV, [](const auto& a, const auto& b) { return a / b; });
    // Equality compares each component exactly, with no tolerance.
    type.Operator(BVLuaOperator::EQ, [](const V& a, const V& b) { return a == b; });
    type.Operator(BVLuaOperator::TOSTRING, [](const V& v) { return ToString(v); });
}

}

void BindGLM(BVLuaState& lua)
{
    BVLuaLazyUsertype<glm::vec2>(lua, "Vec2", [](BVLuaState& l) { BindVector<glm::vec2>(l, "Vec2"); });
    BVLuaLazyUsertype<glm::vec3>(lua, "Vec3", [](BVLuaState& l) { BindVector<glm::vec3>(l, "Vec3"); });
    BVLuaLazyUsertype<glm::vec4>(lua, "Vec4", [](BVLuaState& l) { BindVector<glm::vec4>(l, "Vec4"); });

    lua_State* state = lua.GetState();
    // The looked-up value stays on the stack either way. lua_setfield pops only the function, and
    // the final pop removes math or whatever was found in its place.
    lua_getfield(state, LUA_GLOBALSINDEX, "math");
    // Without the math library there is nowhere to put it (and setting a field of nil would panic).
    if (lua_istable(state, -1))
    {
        // In single precision, like the components it is used on.
        BVLuaPushFunction(state, [](float x, float lo, float hi) { return std::min(std::max(x, lo), hi); });
        lua_setfield(state, -2, "clamp");
    }
    lua_pop(state, 1);
}
