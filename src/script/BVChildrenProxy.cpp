/*
 * Looks up a control's direct children for scripts, pushing the child found or, after reporting
 * the bad access, nil; each lookup returns one result.
 */
#include "BVChildrenProxy.h"

#include "BVControl.h"
#include "BVLua.h"
#include "BVScriptAccess.h"

#include <Poco/Format.h>

BVLuaResults BVChildrenProxy::Get(lua_State* state, const std::string& name) const
{
    const Poco::AutoPtr<BVControl> child = control->FindByName(name, false);
    if (!child)
    {
        ReportInvalidScriptAccess(Poco::format("No such child: '%s'", name));
        lua_pushnil(state);
        return {1};
    }
    return {BVLuaPush(state, child)};
}

BVLuaResults BVChildrenProxy::Get(lua_State* state, int index) const
{
    const auto& children = control->GetChildren();
    // Index 1 maps to children[0]; an index out of range or an empty slot counts as missing.
    if (index < 1 || static_cast<size_t>(index) > children.size() || !children[static_cast<size_t>(index) - 1])
    {
        ReportInvalidScriptAccess(Poco::format("No child at index: '%d'", index));
        lua_pushnil(state);
        return {1};
    }
    return {BVLuaPush(state, children[static_cast<size_t>(index) - 1])};
}

int BVChildrenProxy::GetCount() const
{
    return static_cast<int>(control->GetChildren().size());
}
