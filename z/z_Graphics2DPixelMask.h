#pragma once
#include <cstdint>
#include <vector>

namespace z
{

// Which target pixels some drawing may reach, as a bitmap of cells: conservative, a box marks
// every cell it reaches into. Graphics2D's reordering of draws asks it whether two runs of
// drawing may share a pixel. Main thread only.
class Graphics2DPixelMask
{
public:
    // Pixels x0 <= x < x1, y0 <= y < y1 of the target.
    struct Box
    {
        std::int32_t x0, y0, x1, y1;
    };

    // Sizes the bitmap for a target; grows only, so that a steady frame does not allocate.
    void SetTarget(std::int32_t width, std::int32_t height);
    void Mark(const Box& box);
    // Whether the box reaches a marked cell.
    bool Touches(const Box& box) const;
    void Clear();

private:
    // The box in bitmap cells, clamped to the target; false when nothing of it is inside.
    bool ToCells(const Box& box, std::int32_t& cx0, std::int32_t& cy0, std::int32_t& cx1, std::int32_t& cy1) const;

    // One bit a cell of 2^shift pixels a side, rows of wordsPerRow words.
    std::vector<std::uint64_t> bits;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int32_t wordsPerRow = 0;
    std::int32_t shift = 0;
    // The rows holding set bits, cleared again by Clear.
    std::int32_t firstDirtyRow = 0;
    std::int32_t endDirtyRow = 0;
};

}
