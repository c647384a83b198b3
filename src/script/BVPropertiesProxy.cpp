/*
 * Forwards each script read and typed write of a property straight to the control's own
 * script-property methods, and lists the control's property keys. Keys and GetCount both walk
 * GetProperties, so the table's length equals the count.
 */
#include "BVPropertiesProxy.h"

#include "BVControl.h"
#include "BVLua.h"

BVLuaResults BVPropertiesProxy::Get(lua_State* state, const std::string& key) const
{
    return control->GetScriptProperty(state, key);
}

BVLuaResults BVPropertiesProxy::Get(lua_State* state, int index) const
{
    return control->GetScriptProperty(state, index);
}

void BVPropertiesProxy::Set(lua_State* state, const std::string& key, bool value) const
{
    control->SetScriptProperty(state, key, value);
}

void BVPropertiesProxy::Set(lua_State* state, const std::string& key, int value) const
{
    control->SetScriptProperty(state, key, value);
}

void BVPropertiesProxy::Set(lua_State* state, const std::string& key, float value) const
{
    control->SetScriptProperty(state, key, value);
}

void BVPropertiesProxy::Set(lua_State* state, const std::string& key, const std::string& value) const
{
    control->SetScriptProperty(state, key, value);
}

void BVPropertiesProxy::Set(lua_State* state, const std::string& key, const z::ColorRGBA& value) const
{
    control->SetScriptProperty(state, key, value);
}

void BVPropertiesProxy::Set(lua_State* state, const std::string& key, const z::Rectangle<float>& value) const
{
    control->SetScriptProperty(state, key, value);
}

BVLuaResults BVPropertiesProxy::Keys(lua_State* state) const
{
    // Builds an array t[1..n] of the keys in GetProperties' iteration order; each rawseti pops the
    // pushed key, so only the table remains as the single result.
    lua_newtable(state);
    int position = 1;
    for (const auto& entry : control->GetProperties())
    {
        BVLuaPush(state, entry.first);
        lua_rawseti(state, -2, position++);
    }
    return {1};
}

int BVPropertiesProxy::GetCount() const
{
    return static_cast<int>(control->GetProperties().size());
}
