/*
 * Prefixes the Lua message with "lua: error: " for the panic exception.
 */
#include "BVLuaError.h"

BVLuaError::BVLuaError(const std::string& message) : std::runtime_error("lua: error: " + message)
{
}
