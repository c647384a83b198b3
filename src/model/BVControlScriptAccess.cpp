// What scripts read and write of a control: values, properties, and the reports of accesses to
// what does not exist.
#include "BVControl.h"

#include "BVLua.h"
#include "BVScript.h"
#include "BVScriptAccess.h"

#include <Poco/Format.h>

#include <cmath>
#include <limits>

namespace
{

// Returns the entry at a 1-based position in the map's iteration order, or null outside 1..size.
// For a map of 3 entries, index 3 gives the last entry, and 0 or 4 gives null. std::next steps
// through the map one entry at a time to get there.
template <class Map>
const typename Map::value_type* EntryAt(const Map& map, int index)
{
    if (index < 1 || static_cast<size_t>(index) > map.size())
        return nullptr;
    return &*std::next(map.begin(), index - 1);
}

// Pushes a single nil and returns 1, the count of pushed values that every push helper here
// reports.
int PushNilValue(lua_State* state)
{
    lua_pushnil(state);
    return 1;
}

// A value's CURRENT field; values carry numbers and texts only.
int PushValue(lua_State* state, const BVValue& value)
{
    // Payloads that don't satisfy BVScalarPayload are pushed as nil, so a script always receives
    // exactly one value.
    const BVProperty& current = value.GetField(BVValue::CURRENT);
    return BVVisitProperty(current, current.GetType(), -1, [state](const auto& v) {
        if constexpr (BVScalarPayload<std::decay_t<decltype(v)>>)
            return BVLuaPush(state, v);
        else
            return PushNilValue(state);
    });
}

// Every payload except BVNoPayload goes through BVLuaPush, so only an empty property reaches a
// script as nil.
int PushProperty(lua_State* state, const BVProperty& property)
{
    return BVVisitProperty(property, property.GetType(), -1, [state](const auto& v) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, BVNoPayload>)
            return PushNilValue(state);
        else
            return BVLuaPush(state, v);
    });
}

}

// Only reports while a script is running, as found by BVScriptScope::GetCurrent; outside a script
// the message is dropped.
void ReportInvalidScriptAccess(const std::string& message)
{
    if (BVScript* running = BVScriptScope::GetCurrent())
        running->ReportInvalidAccess(message);
}

// Turns the state of a pointer record into the number scripts see: 0 becomes 1, 1 becomes 0, 2
// stays 2, and any other state becomes 3.
int ScriptPointerState(int phase)
{
    switch (phase)
    {
    case 0:
        return 1;
    case 1:
        return 0;
    case 2:
        return 2;
    default:
        return 3;
    }
}

// --- plain accessors used by scripts and documents

const BVValueMap& BVControl::GetOwnValueMap() const
{
    return values;
}

// The result starts as the fallback and is returned as GetString leaves it. Keys the control lacks
// go through ResolvePropertyPath even without a dot. An unresolvable path returns the fallback,
// and so does a resolved base key that doesn't exist.
std::string BVControl::GetPropertyString(const std::string& key, const std::string& fallback) const
{
    std::string result = fallback;
    auto own = properties.find(key);
    if (own != properties.end())
    {
        own->second.GetString(result);
        return result;
    }
    BVControl* control = nullptr;
    std::string base;
    int component = -1;
    if (!ResolvePropertyPath(key, control, base, component))
        return fallback;
    auto it = control->properties.find(base);
    if (it != control->properties.end())
        it->second.GetString(result, component);
    return result;
}

// A control without a "name" property gets an empty name.
std::string BVControl::GetName() const
{
    return GetPropertyString("name", std::string());
}

void BVControl::SetName(const std::string& name)
{
    SetProperty("name", name);
}

// --- values

BVLuaResults BVControl::GetScriptValue(lua_State* state, const std::string& key) const
{
    // An unknown key is reported and a nil is still pushed, so the script gets its one result
    // either way.
    auto it = values.find(key);
    if (it == values.end())
    {
        ReportInvalidScriptAccess(Poco::format("No such value: '%s'", key));
        return {PushNilValue(state)};
    }
    return {PushValue(state, it->second)};
}

// The index is 1-based over the values in map order, the same order GetScriptValue by index and
// SetScriptValue by index use.
BVLuaResults BVControl::GetScriptValue(lua_State* state, int index) const
{
    const auto* entry = EntryAt(values, index);
    if (!entry)
    {
        ReportInvalidScriptAccess(Poco::format("No value at index: '%d'", index));
        return {PushNilValue(state)};
    }
    return {PushValue(state, entry->second)};
}

// An unknown key is reported and nothing is set; values cannot be created from a script.
void BVControl::SetScriptValue(lua_State* state, const std::string& key, const BVLuaAny& value)
{
    if (values.find(key) == values.end())
    {
        ReportInvalidScriptAccess(Poco::format("No such value: '%s'", key));
        return;
    }
    // Dispatches on the Lua type at the argument's stack slot rather than coercing, so a numeric
    // string stays a text.
    switch (lua_type(state, value.index))
    {
    case LUA_TNUMBER:
    {
        const lua_Number n = lua_tonumber(state, value.index);
        // Whole numbers that fit an int take the int setter; the rest (fractions, huge
        // numbers, NaN) the float one.
        if (std::round(n) == n && n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            SetValue(key, static_cast<int>(n), BVValueSource::SCRIPT);
        else
            SetValue(key, static_cast<float>(n), BVValueSource::SCRIPT);
        break;
    }
    case LUA_TSTRING:
    {
        size_t length = 0;
        // The length is taken with the text so that bytes after an embedded zero are kept.
        const char* text = lua_tolstring(state, value.index, &length);
        SetValue(key, std::string(text, length), BVValueSource::SCRIPT);
        break;
    }
    case LUA_TBOOLEAN:
        SetValue(key, lua_toboolean(state, value.index) != 0, BVValueSource::SCRIPT);
        break;
    // Nil, tables, functions and other Lua types are ignored without a report.
    default:
        break;
    }
}

// Translates the position into a key and repeats the by-name lookup and type dispatch; the key is
// copied so the name handed on is not a reference into the map entry.
void BVControl::SetScriptValue(lua_State* state, int index, const BVLuaAny& value)
{
    const auto* entry = EntryAt(values, index);
    if (!entry)
    {
        ReportInvalidScriptAccess(Poco::format("No value at index: '%d'", index));
        return;
    }
    const std::string key = entry->first;
    SetScriptValue(state, key, value);
}

// --- properties

BVLuaResults BVControl::GetScriptProperty(lua_State* state, const std::string& key) const
{
    // Unlike values, a missing property is reported as a possible missing function as well.
    auto it = properties.find(key);
    if (it == properties.end())
    {
        ReportInvalidScriptAccess(Poco::format("No such property or function: '%s'", key));
        return {PushNilValue(state)};
    }
    return {PushProperty(state, it->second)};
}

// Positions are 1-based in property-map order; out of range reports and pushes nil.
BVLuaResults BVControl::GetScriptProperty(lua_State* state, int index) const
{
    const auto* entry = EntryAt(properties, index);
    if (!entry)
    {
        ReportInvalidScriptAccess(Poco::format("No such property or function at index: '%d'", index));
        return {PushNilValue(state)};
    }
    return {PushProperty(state, entry->second)};
}

// Only properties that already exist can be written from a script; the Lua state is unused.
template <class T>
void BVControl::SetScriptPropertyOf(lua_State*, const std::string& key, const T& value)
{
    if (properties.find(key) == properties.end())
    {
        ReportInvalidScriptAccess(Poco::format("No such property or function: '%s'", key));
        return;
    }
    SetProperty(key, value);
}

// One overload per type a script can pass; all of them forward to SetScriptPropertyOf.
void BVControl::SetScriptProperty(lua_State* state, const std::string& key, bool value)
{
    SetScriptPropertyOf(state, key, value);
}

void BVControl::SetScriptProperty(lua_State* state, const std::string& key, int value)
{
    SetScriptPropertyOf(state, key, value);
}

void BVControl::SetScriptProperty(lua_State* state, const std::string& key, float value)
{
    SetScriptPropertyOf(state, key, value);
}

void BVControl::SetScriptProperty(lua_State* state, const std::string& key, const std::string& value)
{
    SetScriptPropertyOf(state, key, value);
}

void BVControl::SetScriptProperty(lua_State* state, const std::string& key, const z::ColorRGBA& value)
{
    SetScriptPropertyOf(state, key, value);
}

void BVControl::SetScriptProperty(lua_State* state, const std::string& key, const z::Rectangle<float>& value)
{
    SetScriptPropertyOf(state, key, value);
}
