#pragma once
#include <stdexcept>
#include <string>

// The exception the panic function throws when a Lua error happens outside any protected call:
// its text is "lua: error: " and the Lua message. A std::runtime_error, so that when it passes
// through a bound function its what() becomes the Lua error text like any other exception's.
class BVLuaError : public std::runtime_error
{
public:
    explicit BVLuaError(const std::string& message);
};
