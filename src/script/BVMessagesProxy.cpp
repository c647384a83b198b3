/*
 * Hands scripts one of the control's four message lists, chosen by an exact, case-sensitive kind
 * name or by index. Both lookups meet in Push, with names mapped to indices in the order MIDI 1,
 * OSC 2, LOCAL 3, GAMEPAD 4. Any other name or index is reported and answered with nil.
 */
#include "BVMessagesProxy.h"

#include "BVControl.h"
#include "BVGamePadMessageDesc.h"
#include "BVLocalMessageDesc.h"
#include "BVLua.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"
#include "BVScriptAccess.h"

#include <Poco/Format.h>

BVLuaResults BVMessagesProxy::Get(lua_State* state, const std::string& kind) const
{
    static const char* const kinds[] = {"MIDI", "OSC", "LOCAL", "GAMEPAD"};
    // For example, "OSC" matches kinds[1] and so becomes index 2, while "osc" matches nothing.
    for (int i = 0; i < 4; ++i)
    {
        if (kind == kinds[i])
            return Push(state, i + 1);
    }
    ReportInvalidScriptAccess(Poco::format("No messages at key: '%s'", kind));
    lua_pushnil(state);
    return {1};
}

BVLuaResults BVMessagesProxy::Get(lua_State* state, int index) const
{
    if (index < 1 || index > 4)
    {
        ReportInvalidScriptAccess(Poco::format("No messages at index: '%d'", index));
        lua_pushnil(state);
        return {1};
    }
    return Push(state, index);
}

BVLuaResults BVMessagesProxy::Push(lua_State* state, int index) const
{
    switch (index)
    {
    case 1:
        return {BVLuaPush(state, BVControl::MessageList<BVMIDIMessageDesc>(control->GetMIDIMessages()))};
    case 2:
        return {BVLuaPush(state, BVControl::MessageList<BVOSCMessageDesc>(control->GetOSCMessages()))};
    case 3:
        return {BVLuaPush(state, BVControl::MessageList<BVLocalMessageDesc>(control->GetLocalMessages()))};
    // From both Get overloads this is reached only for 4, since they pass only 1 to 4.
    default:
        return {BVLuaPush(state, BVControl::MessageList<BVGamePadMessageDesc>(control->GetGamePadMessages()))};
    }
}
