#pragma once

class BVLuaState;

// Registers the application's script classes and libraries on a new script state: the control
// class and the library json.
void BindBV(BVLuaState& lua);
