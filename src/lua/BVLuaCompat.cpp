#include "BVLuaCompat.h"

// The module's source, compiled as C++ like the Lua runtime it calls.
#include <compat-5.3.c>
