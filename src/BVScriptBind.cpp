/*
 * Registers the control classes on a script state, then the json library.
 */
#include "BVScriptBindings.h"
#include "BVScriptControlAccess.h"
#include "BVScriptJSON.h"

void BindBV(BVLuaState& lua)
{
    BVScriptControlAccess::Register(lua);
    BVScriptJSON::Register(lua);
}
