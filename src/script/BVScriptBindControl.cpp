// The script class "Control": a reference to a control of the document, with its properties,
// values, views, tree walks, searches, pointers and notifications.
#include "BVControl.h"
#include "BVLua.h"
#include "BVScriptAccess.h"
#include "BVScriptBindBV.h"
#include "BVScriptNotify.h"

#include <Poco/Format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

using Controls = std::vector<Poco::AutoPtr<BVControl>>;

// Pushes nil and reports one result, the shape each getter below returns when there is nothing to
// give.
BVLuaResults PushNil(lua_State* state)
{
    lua_pushnil(state);
    return {1};
}

// An array of counted controls at 1 to n.
BVLuaResults PushControls(lua_State* state, const Controls& controls)
{
    // The array part is sized to the vector up front, and positions run from 1 so the table is a
    // Lua sequence. An empty vector still gives an empty table rather than nil.
    lua_createtable(state, static_cast<int>(controls.size()), 0);
    int position = 1;
    for (const Poco::AutoPtr<BVControl>& control : controls)
    {
        BVLuaPush(state, control);
        // Here the control sits on top of the stack and the table just below it at -2; lua_rawseti
        // pops the control and stores it without running metamethods.
        lua_rawseti(state, -2, position++);
    }
    return {1};
}

// The value of the key in the control's own map, null when it has none.
BVValue* FindValue(const BVControl& control, const std::string& key)
{
    // The map belongs to the control the script changes; the accessor is only const.
    BVValueMap& values = const_cast<BVValueMap&>(control.GetOwnValueMap());
    // Only the map returned by GetOwnValueMap is searched, so a key the control does not hold
    // there gives null. GetValueField, the DEFAULT path of SetValueField and both value-property
    // functions all use this lookup.
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

bool IsIntegerNumber(lua_Number n)
{
    // True only for a whole number inside the range of int. 3.0 passes, 3.5 fails the rounding
    // test, 3e10 fails the range test, and NaN fails because it never equals itself, so a later
    // cast to int cannot overflow.
    return std::round(n) == n && n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

BVLuaResults GetValueField(const BVControl& control, lua_State* state, const std::string& key, int field)
{
    // A field number below CURRENT or above DEFAULT gives nil before the map is searched.
    if (field < BVValue::CURRENT || field > BVValue::DEFAULT)
        return PushNil(state);
    const BVValue* value = FindValue(control, key);
    if (!value)
        return PushNil(state);
    // The field read in the type of CURRENT.
    return BVVisitProperty(value->GetField(field), value->GetField(BVValue::CURRENT).GetType(), -1,
                           [state](const auto& v) -> BVLuaResults {
                               // Only scalar payloads reach Lua; a field holding any other payload
                               // type is returned as nil.
                               if constexpr (BVScalarPayload<std::decay_t<decltype(v)>>)
                                   return {BVLuaPush(state, v)};
                               else
                                   return PushNil(state);
                           });
}

void SetValueField(BVControl& control, lua_State* state, const std::string& key, int field, const BVLuaAny& value)
{
    // CURRENT goes through the control's own SetScriptValue. Only DEFAULT is written in this
    // function, and every other field number is ignored without a report.
    if (field == BVValue::CURRENT)
        return control.SetScriptValue(state, key, value);
    if (field != BVValue::DEFAULT)
        return;
    BVValue* target = FindValue(control, key);
    // A missing key is reported, never created.
    if (!target)
        return ReportInvalidScriptAccess(Poco::format("No such value: '%s'", key));
    // Written straight into the value: no callback and no event follow.
    switch (value.GetType())
    {
    case LUA_TNUMBER:
    {
        const lua_Number n = lua_tonumber(state, value.index);
        // Whole numbers in int range are stored as int and the rest as float: 2.0 stores int 2,
        // 2.5 stores float 2.5, and 1e12 stores a float.
        if (IsIntegerNumber(n))
            target->Set(static_cast<int>(n), BVValue::DEFAULT, -1);
        else
            target->Set(static_cast<float>(n), BVValue::DEFAULT, -1);
        break;
    }
    case LUA_TSTRING:
    {
        size_t length = 0;
        // The length is kept so a string with embedded zero bytes is stored whole.
        const char* text = lua_tolstring(state, value.index, &length);
        target->Set(std::string(text, length), BVValue::DEFAULT, -1);
        break;
    }
    case LUA_TBOOLEAN:
        target->Set(lua_toboolean(state, value.index) != 0, BVValue::DEFAULT, -1);
        break;
    // Nil, tables, functions and other types leave the default unchanged.
    default:
        break;
    }
}

// The settings of a value, by their script numbers.
struct ValueSetting
{
    // These are the setting numbers a script passes to getValueProperty and setValueProperty. TYPE
    // can only be read, because the setter's range starts at LOCKED.
    enum Type
    {
        TYPE = 0,
        LOCKED = 1,
        LOCKED_DEFAULT_CURRENT = 2,
        DEFAULT_PULL = 3
    };
};

BVLuaResults GetValueProperty(const BVControl& control, lua_State* state, const std::string& key, int setting)
{
    // An unknown setting number takes the same path as a missing key: value stays null and nil is
    // returned.
    const BVValue* value = setting >= ValueSetting::TYPE && setting <= ValueSetting::DEFAULT_PULL
                               ? FindValue(control, key)
                               : nullptr;
    if (!value)
        return PushNil(state);
    switch (setting)
    {
    case ValueSetting::TYPE:
        // The type number is that of the CURRENT field, as an int.
        return {BVLuaPush(state, static_cast<int>(value->GetField(BVValue::CURRENT).GetType()))};
    case ValueSetting::LOCKED:
        return {BVLuaPush(state, value->locked)};
    case ValueSetting::LOCKED_DEFAULT_CURRENT:
        return {BVLuaPush(state, value->lockedDefaultCurrent)};
    // Only DEFAULT_PULL can reach this branch, since the range check above lets no other number
    // through.
    default:
        return {BVLuaPush(state, value->defaultPull)};
    }
}

void SetValueProperty(const BVControl& control, lua_State* state, const std::string& key, int setting,
                      const BVLuaAny& value)
{
    // TYPE and unknown numbers are ignored, so the type of a value cannot be changed from a
    // script.
    if (setting < ValueSetting::LOCKED || setting > ValueSetting::DEFAULT_PULL)
        return;
    BVValue* target = FindValue(control, key);
    if (!target)
        return ReportInvalidScriptAccess(Poco::format("No such value: '%s'", key));
    switch (setting)
    {
    case ValueSetting::LOCKED:
        // Any Lua value is read by its truth: nil and false clear the flag, and everything else
        // sets it.
        target->locked = lua_toboolean(state, value.index) != 0;
        break;
    case ValueSetting::LOCKED_DEFAULT_CURRENT:
        target->lockedDefaultCurrent = lua_toboolean(state, value.index) != 0;
        break;
    default:
    {
        // A non-number gives 0. A number is rounded, then clamped to 0..100: 42.6 gives 43, -5
        // gives 0 and 250 gives 100.
        const lua_Number n = value.GetType() == LUA_TNUMBER ? std::round(lua_tonumber(state, value.index)) : 0.0;
        // NaN counts as no number.
        target->defaultPull = n == n ? static_cast<int>(std::clamp(n, 0.0, 100.0)) : 0;
        break;
    }
    }
}

// The six typed forms of findByProperty and findAllByProperty, with and without recursive.
template <bool all, class V>
auto FindByPropertyForm()
{
    return [](const BVControl& c, lua_State* s, const std::string& key, V value, bool recursive) -> BVLuaResults {
        // The script value is wrapped in a BVProperty so every payload type shares one search
        // call. The all flag picks between an array table of every match and a single match.
        const BVProperty wanted(value);
        if constexpr (all)
            return PushControls(s, c.FindAllByProperty(key, wanted, recursive));
        else
            return {BVLuaPush(s, c.FindByProperty(key, wanted, recursive))};
    };
}

template <bool all, class V>
auto FindByPropertyChildrenForm()
{
    return [](const BVControl& c, lua_State* s, const std::string& key, V value) -> BVLuaResults {
        // The short form searches direct children only, by passing false for recursive.
        return FindByPropertyForm<all, V>()(c, s, key, value, false);
    };
}

template <bool all>
void AddFindByProperty(BVLuaUsertype<BVControl>& type, const char* name)
{
    using Color = const z::ColorRGBA&;
    using Rectangle = const z::Rectangle<float>&;
    // Twelve forms share one name: the six payload types without the recursive argument, then the
    // same six with it.
    type.Method(name, FindByPropertyChildrenForm<all, bool>(), FindByPropertyChildrenForm<all, int>(),
                FindByPropertyChildrenForm<all, float>(), FindByPropertyChildrenForm<all, const std::string&>(),
                FindByPropertyChildrenForm<all, Color>(), FindByPropertyChildrenForm<all, Rectangle>(),
                FindByPropertyForm<all, bool>(), FindByPropertyForm<all, int>(), FindByPropertyForm<all, float>(),
                FindByPropertyForm<all, const std::string&>(), FindByPropertyForm<all, Color>(),
                FindByPropertyForm<all, Rectangle>());
}

void BindControl(BVLuaState& lua)
{
    using Type = BVControlType::Type;
    BVLuaUsertype<BVControl> control(lua, "Control", BVLuaUsertype<BVControl>::Global::NONE);
    // Each property and method below is a lambda over the control. The proxy properties return
    // references to members of the control itself. notify passes index 0 when no value is given,
    // and an empty key when there is none.
    control.Property("ID", [](const BVControl& c) { return c.GetID(); })
        .Property("type", [](const BVControl& c) { return static_cast<int>(c.GetType()); })
        .Property("parent",
                  [](const BVControl& c, lua_State* s) -> BVLuaResults
                  {
                      // The parent goes through BVLuaUserdata::PushLink instead of BVLuaPush, and
                      // one result is reported.
                      BVLuaUserdata::PushLink(s, c.GetParent());
                      return {1};
                  })
        .Property("children", [](BVControl& c) -> BVChildrenProxy& { return c.childrenProxy; })
        .Property("properties", [](BVControl& c) -> BVPropertiesProxy& { return c.propertiesProxy; })
        .Property("values", [](BVControl& c) -> BVValuesProxy& { return c.valuesProxy; })
        .Property("messages", [](BVControl& c) -> BVMessagesProxy& { return c.messagesProxy; })
        .Property("pointers", [](const BVControl& c, lua_State* s) { return c.GetScriptPointers(s); })
        .Method(
            "notify",
            [](BVControl& c, lua_State* s, const std::string& key, BVLuaAny value)
            { BVScriptNotify::Notify(c, s, key, value.index); },
            [](BVControl& c, lua_State* s, const std::string& key) { BVScriptNotify::Notify(c, s, key, 0); },
            [](BVControl& c, lua_State* s) { BVScriptNotify::Notify(c, s, std::string(), 0); })
        .Method("getValueField", &GetValueField)
        .Method("setValueField", &SetValueField)
        .Method("getValueProperty", &GetValueProperty)
        .Method("setValueProperty", &SetValueProperty);
    // Both searches come from one template: false returns one control, and true returns an array
    // table of every match.
    AddFindByProperty<false>(control, "findByProperty");
    AddFindByProperty<true>(control, "findAllByProperty");
    // Each short search form passes false for recursive, so only direct children are searched
    // unless a script asks for more. index is 1-based, GetIndexInParent() plus 1. Integer and
    // string keys go to GetScriptProperty. Assignment accepts six value types, each handed to
    // SetScriptProperty.
    control
        .Method(
            "findByID", [](const BVControl& c, const std::string& id, bool recursive) { return c.FindByID(id, recursive); },
            [](const BVControl& c, const std::string& id) { return c.FindByID(id, false); })
        .Method(
            "findByType", [](const BVControl& c, Type type, bool recursive) { return c.FindByType(type, recursive); },
            [](const BVControl& c, Type type) { return c.FindByType(type, false); })
        .Method(
            "findAllByType",
            [](const BVControl& c, lua_State* s, Type type, bool recursive)
            { return PushControls(s, c.FindAllByType(type, recursive)); },
            [](const BVControl& c, lua_State* s, Type type) { return PushControls(s, c.FindAllByType(type, false)); })
        .Method(
            "findByName",
            [](const BVControl& c, const std::string& name, bool recursive) { return c.FindByName(name, recursive); },
            [](const BVControl& c, const std::string& name) { return c.FindByName(name, false); })
        .Method(
            "findAllByName",
            [](const BVControl& c, lua_State* s, const std::string& name, bool recursive)
            { return PushControls(s, c.FindAllByName(name, recursive)); },
            [](const BVControl& c, lua_State* s, const std::string& name)
            { return PushControls(s, c.FindAllByName(name, false)); })
        .Property("index", [](const BVControl& c) { return c.GetIndexInParent() + 1; })
        .Operator(BVLuaOperator::TOSTRING, [](const BVControl&) { return std::string("Control"); })
        .Index([](const BVControl& c, lua_State* s, int index) { return c.GetScriptProperty(s, index); },
               [](const BVControl& c, lua_State* s, const std::string& key) { return c.GetScriptProperty(s, key); })
        .NewIndex([](BVControl& c, lua_State* s, const std::string& k, bool v) { c.SetScriptProperty(s, k, v); },
                  [](BVControl& c, lua_State* s, const std::string& k, int v) { c.SetScriptProperty(s, k, v); },
                  [](BVControl& c, lua_State* s, const std::string& k, float v) { c.SetScriptProperty(s, k, v); },
                  [](BVControl& c, lua_State* s, const std::string& k, const std::string& v)
                  { c.SetScriptProperty(s, k, v); },
                  [](BVControl& c, lua_State* s, const std::string& k, const z::ColorRGBA& v)
                  { c.SetScriptProperty(s, k, v); },
                  [](BVControl& c, lua_State* s, const std::string& k, const z::Rectangle<float>& v)
                  { c.SetScriptProperty(s, k, v); });
}

}

void BindBVControl(BVLuaState& lua)
{
    // BindControl is passed to BVLuaLazyUsertype rather than called here, so the members above are
    // added through that helper.
    BVLuaLazyUsertype<BVControl>(lua, "Control", &BindControl);
}
