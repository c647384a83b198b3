#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace z
{

// A key with the modifiers held, packed into one integer: Shift 1, Control 2, Alt 4, Super 8
// (the window system's modifier bits), the key code from bit 4. Two shortcuts are the same
// exactly when their values are equal, and the value is the hash. Copied by value.
class Shortcut
{
public:
    // Control first and the key last in both; the argument order is not the bit order.
    Shortcut(bool control, bool alt, bool shift, std::int32_t key);
    Shortcut(bool control, bool super, bool alt, bool shift, std::int32_t key);

    // "Shift+Alt+Ctrl+Cmd+" as held, then the key's name in upper case (ASCII letters only).
    // Needs the window system for the key names.
    std::string ToString() const;

    std::int32_t GetValue() const { return value; }
    std::int32_t GetKey() const { return value >> 4; }
    bool operator==(const Shortcut& other) const { return value == other.value; }

private:
    std::int32_t value;
};

}

template <>
struct std::hash<z::Shortcut>
{
    std::size_t operator()(const z::Shortcut& shortcut) const noexcept
    {
        return std::hash<std::int32_t>()(shortcut.GetValue());
    }
};
