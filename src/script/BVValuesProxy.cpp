/*
 * Passes script reads and writes of a control's values on to the control itself. It also lists the
 * keys of the control's own value map as a Lua array.
 */
#include "BVValuesProxy.h"

#include "BVControl.h"
#include "BVLua.h"

BVLuaResults BVValuesProxy::Get(lua_State* state, const std::string& key) const
{
    return control->GetScriptValue(state, key);
}

BVLuaResults BVValuesProxy::Get(lua_State* state, int index) const
{
    return control->GetScriptValue(state, index);
}

void BVValuesProxy::Set(lua_State* state, const std::string& key, const BVLuaAny& value) const
{
    control->SetScriptValue(state, key, value);
}

void BVValuesProxy::Set(lua_State* state, int index, const BVLuaAny& value) const
{
    control->SetScriptValue(state, index, value);
}

BVLuaResults BVValuesProxy::Keys(lua_State* state) const
{
    lua_newtable(state);
    int position = 1;
    for (const auto& entry : control->GetOwnValueMap())
    {
        BVLuaPush(state, entry.first);
        // Lua arrays start at 1, so the first key goes to index 1. lua_rawseti stores the key into
        // the table below it at -2 and pops the key.
        lua_rawseti(state, -2, position++);
    }
    // One result: the new table, left on top of the stack.
    return {1};
}

int BVValuesProxy::GetCount() const
{
    return static_cast<int>(control->GetOwnValueMap().size());
}
