// The views of a control for scripts: "Properties", "Values", "Children" and "Messages". Views
// and the message lists they hand out are references into a control; each keeps the Lua value
// it was read from alive, so it lives as long as a counted control or reads as nothing once a
// linked one is gone.
#include "BVControl.h"
#include "BVGamePadMessageDesc.h"
#include "BVLocalMessageDesc.h"
#include "BVLua.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"
#include "BVScriptAccess.h"
#include "BVScriptBindBV.h"

#include <Poco/Format.h>

namespace
{

// The __tostring result is the fixed type name, whatever control the view refers to. The name is
// captured as a pointer, so it must outlive every state; here it is always a literal.
template <class View>
void SetName(BVLuaUsertype<View>& type, const char* name)
{
    type.Operator(BVLuaOperator::TOSTRING, [name](const View&) { return std::string(name); });
}

// Pushes one of the control's own description lists (1 MIDI, 2 OSC, 3 LOCAL, 4 GAMEPAD) as a
// live list tied to the messages view, which __index passes as its first argument.
BVLuaResults PushMessageList(lua_State* state, BVControl& control, int kind)
{
    const int view = 1;
    switch (kind)
    {
    case 1:
        BVLuaUserdata::PushMember(state, &control.GetMIDIMessages(), view);
        break;
    case 2:
        BVLuaUserdata::PushMember(state, &control.GetOSCMessages(), view);
        break;
    case 3:
        BVLuaUserdata::PushMember(state, &control.GetLocalMessages(), view);
        break;
    // Kind 4 and any other value land here; both GetMessages overloads pass only 1 to 4.
    default:
        BVLuaUserdata::PushMember(state, &control.GetGamePadMessages(), view);
        break;
    }
    return {1};
}

BVLuaResults PushNilResult(lua_State* state)
{
    lua_pushnil(state);
    return {1};
}

BVLuaResults GetMessages(const BVMessagesProxy& view, lua_State* state, int index)
{
    // The numbers follow the order of the kinds list below: 1 MIDI, 2 OSC, 3 LOCAL, 4 GAMEPAD. Any
    // other number, 0 included, goes to the invalid-access setting and reads as nil when that
    // returns.
    if (index < 1 || index > 4)
    {
        ReportInvalidScriptAccess(Poco::format("No messages at index: '%d'", index));
        return PushNilResult(state);
    }
    return PushMessageList(state, *view.GetControl(), index);
}

BVLuaResults GetMessages(const BVMessagesProxy& view, lua_State* state, const std::string& kind)
{
    // Matching is exact and case-sensitive, so "midi" is refused. Position i + 1 gives the same
    // list as the matching number index.
    static const char* const kinds[] = {"MIDI", "OSC", "LOCAL", "GAMEPAD"};
    for (int i = 0; i < 4; ++i)
    {
        if (kind == kinds[i])
            return PushMessageList(state, *view.GetControl(), i + 1);
    }
    ReportInvalidScriptAccess(Poco::format("No messages at key: '%s'", kind));
    return PushNilResult(state);
}

void BindProperties(BVLuaState& lua)
{
    BVLuaUsertype<BVPropertiesProxy> properties(lua, "Properties", BVLuaUsertype<BVPropertiesProxy>::Global::NONE);
    // Writing takes only string keys, with one overload for each kind of value the binding
    // converts: bool, int, float, string, colour and rectangle.
    properties.Property("keys", [](const BVPropertiesProxy& p, lua_State* s) { return p.Keys(s); })
        .Index([](const BVPropertiesProxy& p, lua_State* s, int index) { return p.Get(s, index); },
               [](const BVPropertiesProxy& p, lua_State* s, const std::string& key) { return p.Get(s, key); })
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
}

void BindValues(BVLuaState& lua)
{
    BVLuaUsertype<BVValuesProxy> values(lua, "Values", BVLuaUsertype<BVValuesProxy>::Global::NONE);
    // Unlike Properties, values can be written by position as well as by key. Any Lua value is
    // passed on as it is, for the proxy to check.
    values.Property("keys", [](const BVValuesProxy& p, lua_State* s) { return p.Keys(s); })
        .Index([](const BVValuesProxy& p, lua_State* s, int index) { return p.Get(s, index); },
               [](const BVValuesProxy& p, lua_State* s, const std::string& key) { return p.Get(s, key); })
        .NewIndex([](const BVValuesProxy& p, lua_State* s, int index, BVLuaAny v) { p.Set(s, index, v); },
                  [](const BVValuesProxy& p, lua_State* s, const std::string& key, BVLuaAny v) { p.Set(s, key, v); })
        .Operator(BVLuaOperator::LEN, [](const BVValuesProxy& p) { return p.GetCount(); });
    SetName(values, "Values");
}

void BindChildren(BVLuaState& lua)
{
    BVLuaUsertype<BVChildrenProxy> children(lua, "Children", BVLuaUsertype<BVChildrenProxy>::Global::NONE);
    // Unlike Properties and Values, Children has no NewIndex; it can be read by position or by
    // name only.
    children
        .Index([](const BVChildrenProxy& p, lua_State* s, int index) { return p.Get(s, index); },
               [](const BVChildrenProxy& p, lua_State* s, const std::string& name) { return p.Get(s, name); })
        .Operator(BVLuaOperator::LEN, [](const BVChildrenProxy& p) { return p.GetCount(); });
    SetName(children, "Children");
}

void BindMessagesView(BVLuaState& lua)
{
    BVLuaUsertype<BVMessagesProxy> messages(lua, "Messages", BVLuaUsertype<BVMessagesProxy>::Global::NONE);
    messages
        .Index([](const BVMessagesProxy& p, lua_State* s, int index) { return GetMessages(p, s, index); },
               [](const BVMessagesProxy& p, lua_State* s, const std::string& kind) { return GetMessages(p, s, kind); })
        .Operator(BVLuaOperator::LEN, [](const BVMessagesProxy&) { return 4; });
    SetName(messages, "Messages");
}

}

void BindBVViews(BVLuaState& lua)
{
    // Each type is built by its Bind function only when first needed, under the name given.
    // Messages is registered apart by BindBVMessagesView, which comes later in BindBV's order.
    BVLuaLazyUsertype<BVPropertiesProxy>(lua, "Properties", &BindProperties);
    BVLuaLazyUsertype<BVValuesProxy>(lua, "Values", &BindValues);
    BVLuaLazyUsertype<BVChildrenProxy>(lua, "Children", &BindChildren);
}

void BindBVMessagesView(BVLuaState& lua)
{
    BVLuaLazyUsertype<BVMessagesProxy>(lua, "Messages", &BindMessagesView);
}
