#include "BVScriptBind.h"
#include "BVControl.h"
#include "BVLua.h"
#include "BVScriptJSON.h"

void BindBV(BVLuaState& lua)
{
    BVLuaUsertype<BVControl>(lua, "Control");
    BVScriptJSON::Register(lua);
}
