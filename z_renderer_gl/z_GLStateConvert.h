#pragma once
#include <cstddef>
#include <cstdint>

// Pure conversions the render contexts use between the framework's drawing coordinates and
// codes and OpenGL's. Header only and free of GL calls, so it is tested headless.
namespace z::glstate
{

struct WindowRect
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const WindowRect& other) const = default;
};

// A rectangle in target units, y down from the top edge, to OpenGL window coordinates (y up
// from the bottom) of a target of height targetHeight with scale device pixels per unit. The
// flip is done in whole units before scaling; each product is truncated toward zero.
inline WindowRect ToWindowRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                               std::int32_t targetHeight, float scale)
{
    const std::int32_t flippedY = targetHeight - (y + height);
    return {static_cast<std::int32_t>(static_cast<float>(x) * scale),
            static_cast<std::int32_t>(static_cast<float>(flippedY) * scale),
            static_cast<std::int32_t>(static_cast<float>(width) * scale),
            static_cast<std::int32_t>(static_cast<float>(height) * scale)};
}

// A rectangle to write into a texture, cut to the texture. The source holds rows of
// sourceRowPixels pixels; skipX and skipY say where the cut rectangle starts in it.
struct ClippedRect
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t skipX = 0;
    std::int32_t skipY = 0;
    bool IsEmpty() const { return width <= 0 || height <= 0; }
};

// (x, y, width, height) cut to 0 <= x < textureWidth, 0 <= y < textureHeight. Sizes are
// 64-bit inside so that huge rectangles cannot wrap around.
inline ClippedRect ClipToTexture(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                 std::int32_t textureWidth, std::int32_t textureHeight)
{
    ClippedRect r;
    if (width <= 0 || height <= 0 || textureWidth <= 0 || textureHeight <= 0)
        return r;
    const std::int64_t left = x < 0 ? 0 : x;
    const std::int64_t top = y < 0 ? 0 : y;
    std::int64_t right = std::int64_t(x) + width;
    std::int64_t bottom = std::int64_t(y) + height;
    if (right > textureWidth)
        right = textureWidth;
    if (bottom > textureHeight)
        bottom = textureHeight;
    if (right <= left || bottom <= top)
        return r;
    r.x = static_cast<std::int32_t>(left);
    r.y = static_cast<std::int32_t>(top);
    r.width = static_cast<std::int32_t>(right - left);
    r.height = static_cast<std::int32_t>(bottom - top);
    r.skipX = static_cast<std::int32_t>(left - x);
    r.skipY = static_cast<std::int32_t>(top - y);
    return r;
}

// A code of the framework's tables, or fallback when it lies outside [0, count).
template <typename T, std::size_t N>
constexpr T Lookup(const T (&table)[N], std::int32_t code, T fallback)
{
    return code >= 0 && static_cast<std::size_t>(code) < N ? table[code] : fallback;
}

}
