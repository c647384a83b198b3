#pragma once

class BVLuaState;

// The script API, registered on every new script state in this order. None of them fails on
// its own; each needs the standard libraries opened first.

// Vec2, Vec3, Vec4 and math.clamp.
void BindGLM(BVLuaState& lua);
// getMillis, Color, Colors, Rectangle and the framework's enumeration tables.
void BindZ(BVLuaState& lua);
// Control, its collections, message descriptions, sending and the application's tables.
void BindBV(BVLuaState& lua);
