#include "BVScriptBindings.h"
#include "BVScriptBindBV.h"
#include "BVScriptJSON.h"

void BindBV(BVLuaState& lua)
{
    BindBVEnumerations(lua);
    BindBVFunctions(lua);
    BVScriptJSON::Register(lua);
    BindBVSend(lua);
    BindBVViews(lua);
    BindBVMessages(lua);
    BindBVMessagesView(lua);
    BindBVControl(lua);
}
