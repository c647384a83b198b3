/*
 * Builds the Lua types through which scripts reach a control: four view types ("Properties",
 * "Values", "Children", "Messages") and the "Control" type itself. Every lambda only forwards to
 * the matching view or control method, passing the lua_State along, so lookups, conversions and
 * errors all come from those classes. The binding picks among a member's overloads by the Lua
 * types of the arguments. Each view gets indexing by name or by integer position, a length
 * operator and a fixed tostring name. Control's properties hand out its own view members.
 */
#include "BVScriptControlAccess.h"
#include "BVControl.h"
#include "BVLua.h"
#include "BVScriptNotify.h"

namespace
{

// The name is captured as a bare pointer, so it must have static lifetime; each call below passes
// a string literal.
template <class Proxy>
void SetName(BVLuaUsertype<Proxy>& type, const char* name)
{
    type.Operator(BVLuaOperator::TOSTRING, [name](const Proxy&) { return std::string(name); });
}

}

void BVScriptControlAccess::Register(BVLuaState& lua)
{
    // Reading works by name or by position. Assignment accepts six value types: bool, int, float,
    // string, color and rectangle. The Lua value's type chooses which Set overload runs. "keys" is
    // a read-only property, and # gives GetCount.
    BVLuaUsertype<BVPropertiesProxy> properties(lua, "Properties");
    properties
        .Property("keys", [](const BVPropertiesProxy& p, lua_State* s) { return p.Keys(s); })
        .Index([](const BVPropertiesProxy& p, lua_State* s, const std::string& key) { return p.Get(s, key); },
               [](const BVPropertiesProxy& p, lua_State* s, int index) { return p.Get(s, index); })
        .NewIndex([](const BVPropertiesProxy& p, lua_State* s, const std::string& k, bool v) { p.Set(s, k, v); },
                  [](const BVPropertiesProxy& p, lua_State* s, const std::string& k, int v) { p.Set(s, k, v); },
                  [](const BVPropertiesProxy& p, lua_State* s, const std::string& k, float v) { p.Set(s, k, v); },
                  [](const BVPropertiesProxy& p, lua_State* s, const std::string& k, const std::string& v)
                  { p.Set(s, k, v); },
                  [](const BVPropertiesProxy& p, lua_State* s, const std::string& k, const z::ColorRGBA& v)
                  { p.Set(s, k, v); },
                  [](const BVPropertiesProxy& p, lua_State* s, const std::string& k, const z::Rectangle<float>& v)
                  { p.Set(s, k, v); })
        .Operator(BVLuaOperator::LEN, [](const BVPropertiesProxy& p) { return p.GetCount(); });
    SetName(properties, "Properties");

    // Unlike Properties, assignment here works by name or by position and takes any Lua value as
    // BVLuaAny, leaving its conversion to the view.
    BVLuaUsertype<BVValuesProxy> values(lua, "Values");
    values.Property("keys", [](const BVValuesProxy& p, lua_State* s) { return p.Keys(s); })
        .Index([](const BVValuesProxy& p, lua_State* s, const std::string& key) { return p.Get(s, key); },
               [](const BVValuesProxy& p, lua_State* s, int index) { return p.Get(s, index); })
        .NewIndex([](const BVValuesProxy& p, lua_State* s, const std::string& key, BVLuaAny v) { p.Set(s, key, v); },
                  [](const BVValuesProxy& p, lua_State* s, int index, BVLuaAny v) { p.Set(s, index, v); })
        .Operator(BVLuaOperator::LEN, [](const BVValuesProxy& p) { return p.GetCount(); });
    SetName(values, "Values");

    // No NewIndex is installed, so scripts can look children up by name or position but this view
    // defines no assignment.
    BVLuaUsertype<BVChildrenProxy> children(lua, "Children");
    children.Index([](const BVChildrenProxy& p, lua_State* s, const std::string& name) { return p.Get(s, name); },
                   [](const BVChildrenProxy& p, lua_State* s, int index) { return p.Get(s, index); })
        .Operator(BVLuaOperator::LEN, [](const BVChildrenProxy& p) { return p.GetCount(); });
    SetName(children, "Children");

    // The length is the constant 4 whatever the control holds, while indexing takes a kind string
    // or a position.
    BVLuaUsertype<BVMessagesProxy> messages(lua, "Messages");
    messages.Index([](const BVMessagesProxy& p, lua_State* s, const std::string& kind) { return p.Get(s, kind); },
                   [](const BVMessagesProxy& p, lua_State* s, int index) { return p.Get(s, index); })
        .Operator(BVLuaOperator::LEN, [](const BVMessagesProxy&) { return 4; });
    SetName(messages, "Messages");

    // The four view properties return references to the control's proxy members. notify has three
    // forms: with no argument it sends an empty key and 0; with a key only it sends that key and
    // 0; with a key and a value it passes the value's index field as the number. Indexing the
    // control itself falls back to GetScriptProperty, and assignment mirrors the six types
    // Properties accepts.
    BVLuaUsertype<BVControl>(lua, "Control")
        .Property("properties", [](BVControl& c) -> BVPropertiesProxy& { return c.propertiesProxy; })
        .Property("values", [](BVControl& c) -> BVValuesProxy& { return c.valuesProxy; })
        .Property("children", [](BVControl& c) -> BVChildrenProxy& { return c.childrenProxy; })
        .Property("messages", [](BVControl& c) -> BVMessagesProxy& { return c.messagesProxy; })
        .Property("pointers", [](const BVControl& c, lua_State* s) { return c.GetScriptPointers(s); })
        .Method(
            "notify", [](BVControl& c, lua_State* s) { BVScriptNotify::Notify(c, s, std::string(), 0); },
            [](BVControl& c, lua_State* s, const std::string& key) { BVScriptNotify::Notify(c, s, key, 0); },
            [](BVControl& c, lua_State* s, const std::string& key, BVLuaAny value)
            { BVScriptNotify::Notify(c, s, key, value.index); })
        .Index([](const BVControl& c, lua_State* s, const std::string& key) { return c.GetScriptProperty(s, key); },
               [](const BVControl& c, lua_State* s, int index) { return c.GetScriptProperty(s, index); })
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
