#pragma once

struct lua_State;

// A registry reference to one Lua value, released by the destructor (or Reset). It must be
// released before its state is closed. Move-only.
class BVLuaRef
{
public:
    BVLuaRef();
    // Takes the value at the top of the stack (popping it); nil gives an empty reference.
    explicit BVLuaRef(lua_State* state);
    BVLuaRef(BVLuaRef&& other) noexcept;
    BVLuaRef& operator=(BVLuaRef&& other) noexcept;
    BVLuaRef(const BVLuaRef&) = delete;
    BVLuaRef& operator=(const BVLuaRef&) = delete;
    ~BVLuaRef();

    bool IsEmpty() const;
    // Pushes the value (nil when empty).
    void Push(lua_State* state) const;
    void Reset();

private:
    lua_State* state;
    int reference;
};
