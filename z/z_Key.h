#pragma once
#include <cstdint>

namespace z
{

// Key codes of key records and shortcuts: the window system's own codes, so a record passes
// through unchanged. The one place raw codes stand; everything else names them. Letters and
// punctuation carry their ASCII value and serve as fallbacks when the layout has no such key.
struct Key
{
    enum Type : std::int32_t
    {
        SPACE = 32,
        COMMA = 44,
        SLASH = 47,
        A = 65,
        C = 67,
        D = 68,
        E = 69,
        F = 70,
        G = 71,
        H = 72,
        L = 76,
        N = 78,
        O = 79,
        Q = 81,
        S = 83,
        V = 86,
        W = 87,
        X = 88,
        Y = 89,
        Z = 90,
        ESCAPE = 256,
        ENTER = 257,
        TAB = 258,
        BACKSPACE = 259,
        DELETE = 261,
        RIGHT = 262,
        LEFT = 263,
        DOWN = 264,
        UP = 265,
        PAGE_UP = 266,
        PAGE_DOWN = 267,
        HOME = 268,
        END = 269,
        F1 = 290,
        F3 = 292,
        F11 = 300,
        F25 = 314,
        KEYPAD_ENTER = 335,
        LEFT_SHIFT = 340,
        LEFT_CONTROL = 341,
        RIGHT_SHIFT = 344,
        RIGHT_CONTROL = 345,
        LAST = 347, // right Super
    };
};

}
