#pragma once

class BVLuaState;

// The script classes through which scripts reach controls: "Control" (its properties by name
// or position, its four views, its pointers and notify) and the views "Properties", "Values",
// "Children" and "Messages". The operations themselves belong to the control and its views.
class BVScriptControlAccess
{
public:
    static void Register(BVLuaState& lua);
};
