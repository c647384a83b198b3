#pragma once
#include <string>

class BVControl;
struct BVLuaResults;
struct lua_State;

// The "children" view of a control for scripts: a direct child by name or by 1-based index,
// handed out as a counted control object. A member of its control; main thread only.
class BVChildrenProxy
{
public:
    explicit BVChildrenProxy(BVControl* control) : control(control)
    {
    }

    BVLuaResults Get(lua_State* state, const std::string& name) const;
    BVLuaResults Get(lua_State* state, int index) const;
    int GetCount() const;

    BVControl* GetControl() const
    {
        return control;
    }

private:
    BVControl* control;
};
