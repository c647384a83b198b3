#pragma once
#include <lua.hpp>

// The Lua 5.3 compatibility functions (luaL_requiref, luaL_traceback, ...) for Lua 5.1. They are
// compiled once, in BVLuaCompat.cpp, under our own prefix: the bit32 archive carries its own
// unprefixed copies, and those must not meet ours at link time. Include this header only in
// sources that use these functions; it redefines several API names as macros.
#define COMPAT53_PREFIX bvlua_compat53
#include <compat-5.3.h>
