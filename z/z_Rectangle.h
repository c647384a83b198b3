#pragma once

namespace z
{

// An axis-aligned rectangle: top-left corner (x, y), width w and height h. A plain value;
// z::Rectangle<float> also travels inside Poco::Dynamic::Var as a property payload.
template <typename T>
struct Rectangle
{
    constexpr Rectangle() = default;
    constexpr Rectangle(T left, T top, T width, T height) : x(left), y(top), w(width), h(height)
    {
    }

    bool operator==(const Rectangle&) const = default;

    T x{};
    T y{};
    T w{};
    T h{};
};

}
