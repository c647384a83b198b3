#pragma once
#include "BVLuaRef.h"
#include <string>

class BVControl;
struct lua_State;

// Notifications between scripts: control:notify(key, value) calls onReceiveNotify of the
// control's script at once, with the value copied into the receiver's own Lua state. Main
// thread only, inside the sender's call.
class BVScriptNotify
{
public:
    // The body of notify: valueIndex is the value's place on the sender's stack, 0 when absent.
    // Raises a Lua error in the sender for a table that contains itself or nests too deeply;
    // an error of the receiver stays with the receiver.
    static void Notify(BVControl& receiver, lua_State* sender, const std::string& key, int valueIndex);

    // A reference to a copy, in the receiver's state, of the value at index of the sender's
    // stack; empty when the value has no copy (nil, functions, threads, other objects). The
    // value must have passed CheckCopyable. Lua errors (memory) arise in the receiver.
    static BVLuaRef CopyLuaValue(lua_State* receiver, lua_State* sender, int index);

    // Raises a Lua error in the sender when the value at index is or holds a table that contains
    // itself or nests deeper than the limit.
    static void CheckCopyable(lua_State* sender, int index);
};
