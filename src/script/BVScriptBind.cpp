/*
 * Registers the application's script API on one state, one binding group after another; json and
 * sending are set up only as lazy globals under their listed names.
 */
#include "BVScriptBindings.h"
#include "BVLuaState.h"
#include "BVScriptBindBV.h"
#include "BVScriptJSON.h"

void BindBV(BVLuaState& lua)
{
    BindBVEnumerations(lua);
    BindBVFunctions(lua);
    lua.SetLazyGlobals({"JSON_null", "json"}, &BVScriptJSON::Register);
    lua.SetLazyGlobals({"sendOSC", "sendMIDI"}, &BindBVSend);
    BindBVViews(lua);
    BindBVMessages(lua);
    BindBVMessagesView(lua);
    BindBVControl(lua);
}
