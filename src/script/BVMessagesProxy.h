#pragma once
#include <string>

class BVControl;
struct BVLuaResults;
struct lua_State;

// The "messages" view of a control for scripts: a copy of one of its message lists, by kind
// ("MIDI", "OSC", "LOCAL", "GAMEPAD") or by index 1 to 4. The descriptions in the copy are the
// control's own. A member of its control; main thread only.
class BVMessagesProxy
{
public:
    explicit BVMessagesProxy(BVControl* control) : control(control)
    {
    }

    BVLuaResults Get(lua_State* state, const std::string& kind) const;
    BVLuaResults Get(lua_State* state, int index) const;

    BVControl* GetControl() const
    {
        return control;
    }

private:
    BVLuaResults Push(lua_State* state, int index) const;

    BVControl* control;
};
