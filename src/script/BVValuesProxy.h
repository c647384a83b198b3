#pragma once
#include <string>

class BVControl;
struct BVLuaAny;
struct BVLuaResults;
struct lua_State;

// The "values" view of a control for scripts: its values by key or by 1-based index ("touch"
// last). A member of its control, pointing back at it; copies nothing. Main thread only.
class BVValuesProxy
{
public:
    explicit BVValuesProxy(BVControl* control) : control(control)
    {
    }

    BVLuaResults Get(lua_State* state, const std::string& key) const;
    BVLuaResults Get(lua_State* state, int index) const;
    void Set(lua_State* state, const std::string& key, const BVLuaAny& value) const;
    void Set(lua_State* state, int index, const BVLuaAny& value) const;
    // Pushes a new table of the keys in order.
    BVLuaResults Keys(lua_State* state) const;
    int GetCount() const;

    BVControl* GetControl() const
    {
        return control;
    }

private:
    BVControl* control;
};
