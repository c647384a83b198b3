#pragma once
#include "z_Color.h"
#include "z_Rectangle.h"

#include <string>

class BVControl;
struct BVLuaResults;
struct lua_State;

// The "properties" view of a control for scripts: its own properties (no paths) by key or by
// 1-based index in key order; written by key only, never created. A member of its control,
// pointing back at it; copies nothing. Main thread only.
class BVPropertiesProxy
{
public:
    explicit BVPropertiesProxy(BVControl* control) : control(control)
    {
    }

    BVLuaResults Get(lua_State* state, const std::string& key) const;
    BVLuaResults Get(lua_State* state, int index) const;
    // Tried in this order by the binding: bool, int, float, text, colour, rectangle.
    void Set(lua_State* state, const std::string& key, bool value) const;
    void Set(lua_State* state, const std::string& key, int value) const;
    void Set(lua_State* state, const std::string& key, float value) const;
    void Set(lua_State* state, const std::string& key, const std::string& value) const;
    void Set(lua_State* state, const std::string& key, const z::ColorRGBA& value) const;
    void Set(lua_State* state, const std::string& key, const z::Rectangle<float>& value) const;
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
