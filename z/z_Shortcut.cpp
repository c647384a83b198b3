/*
 * Packs a keyboard shortcut into one integer and formats it as menu text. The key code sits above
 * bit 4, and the low four bits flag Shift, Ctrl, Alt and Super. ToString lists the set modifiers
 * joined by "+", then the key's name in upper case.
 */
#include "z_Shortcut.h"

#include "z_KeyName.h"

namespace z
{
namespace
{

constexpr std::int32_t kShift = 1;
constexpr std::int32_t kControl = 2;
constexpr std::int32_t kAlt = 4;
constexpr std::int32_t kSuper = 8;

std::int32_t Pack(bool control, bool super, bool alt, bool shift, std::int32_t key)
{
    // In unsigned arithmetic: a key code is never negative in practice, but shifting a
    // negative one must not be undefined.
    const auto bits = static_cast<std::uint32_t>(key) << 4;
    // For example, Ctrl and Shift with key 65 give 65 << 4 = 1040, then 1040 | 1 | 2 = 1043.
    return static_cast<std::int32_t>(bits | (shift ? kShift : 0) | (control ? kControl : 0) | (alt ? kAlt : 0) |
                                     (super ? kSuper : 0));
}

}

// This constructor leaves the Super bit clear.
Shortcut::Shortcut(bool control, bool alt, bool shift, std::int32_t key)
    : value(Pack(control, false, alt, shift, key))
{
}

Shortcut::Shortcut(bool control, bool super, bool alt, bool shift, std::int32_t key)
    : value(Pack(control, super, alt, shift, key))
{
}

std::string Shortcut::ToString() const
{
    std::string text;
    // Menu order, not bit order.
    const struct
    {
        std::int32_t bit;
        const char* name;
    } modifiers[] = {{kShift, "Shift"}, {kAlt, "Alt"}, {kControl, "Ctrl"}, {kSuper, "Cmd"}};
    for (const auto& modifier : modifiers)
    {
        if ((value & modifier.bit) == 0)
            continue;
        if (!text.empty())
            text += "+";
        text += modifier.name;
    }
    if (!text.empty())
        text += "+";
    // The shift by 4 drops the modifier bits to recover the key code, so 1043 >> 4 gives 65 again.
    std::string key = GetKeyName(value >> 4);
    for (char& c : key)
    {
        // Only ASCII lowercase letters are upper-cased; every other character of the key name is
        // kept as it is.
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    // With no modifiers and no key name, the result is empty. With modifiers only, it ends in "+".
    return text + key;
}

}
