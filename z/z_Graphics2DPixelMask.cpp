/*
 * Records which target pixels drawing may have reached, as a bitmap with one bit per square cell
 * of 2^shift pixels. SetTarget picks the shift so that no side exceeds 4096 cells. Mark sets the
 * bits a box covers and widens a range of dirty rows. Touches tests bits only within that range.
 * Clear zeroes only those rows, which is enough because Mark sets no bit outside them.
 */
#include "z_Graphics2DPixelMask.h"

#include <algorithm>

namespace z
{

namespace
{

// Cells a side at most: a bitmap of 2 MB whatever the target.
constexpr std::int32_t kMostCells = 4096;

// The bits first <= bit < end of word `word` of a row.
std::uint64_t WordMask(std::int32_t word, std::int32_t first, std::int32_t end)
{
    const std::int32_t from = std::max(first, word * 64) - word * 64;
    const std::int32_t to = std::min(end, word * 64 + 64) - word * 64;
    // Shifting a 64-bit one by 64 is undefined, so a range that reaches the word's end takes all
    // ones. For example, word 1 with first 70 and end 130 gives from 6 and to 64, which is bits 6
    // to 63.
    const std::uint64_t upTo = to == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << to) - 1;
    return upTo & ~((std::uint64_t(1) << from) - 1);
}

}

void Graphics2DPixelMask::SetTarget(std::int32_t width, std::int32_t height)
{
    std::int32_t s = 0;
    // For a 10000x3000 target: 10000 > 4096 gives s = 1, 5000 > 4096 gives s = 2, then 2500 stops
    // it. That makes 2500 columns and 750 rows.
    while ((std::max(width, height) >> s) > kMostCells)
        ++s;
    const std::int32_t newColumns = std::max((width + (1 << s) - 1) >> s, 0);
    const std::int32_t newRows = std::max((height + (1 << s) - 1) >> s, 0);
    // Unchanged geometry keeps the bits and the dirty rows as they are.
    if (newColumns == columns && newRows == rows && s == shift)
        return;
    Clear();
    shift = s;
    columns = newColumns;
    rows = newRows;
    wordsPerRow = (columns + 63) / 64;
    const std::size_t words = std::size_t(wordsPerRow) * std::size_t(rows);
    // The storage only grows, and the fill zeroes any spare words beyond the new size too.
    if (bits.size() < words)
        bits.resize(words);
    std::fill(bits.begin(), bits.end(), 0);
}

void Graphics2DPixelMask::Mark(const Box& box)
{
    std::int32_t cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    if (!ToCells(box, cx0, cy0, cx1, cy1))
        return;
    // The first mark sets the range outright, since taking the min with an empty 0..0 range would
    // stretch it to row 0.
    if (firstDirtyRow == endDirtyRow)
    {
        firstDirtyRow = cy0;
        endDirtyRow = cy1;
    }
    firstDirtyRow = std::min(firstDirtyRow, cy0);
    endDirtyRow = std::max(endDirtyRow, cy1);
    for (std::int32_t y = cy0; y < cy1; ++y)
    {
        std::uint64_t* row = bits.data() + std::size_t(y) * std::size_t(wordsPerRow);
        // Visits each 64-bit word from the one holding cx0 to the one holding cx1 - 1, masking off
        // the cells outside the box.
        for (std::int32_t word = cx0 / 64; word <= (cx1 - 1) / 64; ++word)
            row[word] |= WordMask(word, cx0, cx1);
    }
}

bool Graphics2DPixelMask::Touches(const Box& box) const
{
    std::int32_t cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    if (!ToCells(box, cx0, cy0, cx1, cy1))
        return false;
    // Rows outside the dirty range hold no set bit, so they are skipped.
    cy0 = std::max(cy0, firstDirtyRow);
    cy1 = std::min(cy1, endDirtyRow);
    for (std::int32_t y = cy0; y < cy1; ++y)
    {
        const std::uint64_t* row = bits.data() + std::size_t(y) * std::size_t(wordsPerRow);
        for (std::int32_t word = cx0 / 64; word <= (cx1 - 1) / 64; ++word)
            if ((row[word] & WordMask(word, cx0, cx1)) != 0)
                return true;
    }
    return false;
}

void Graphics2DPixelMask::Clear()
{
    if (firstDirtyRow < endDirtyRow)
        std::fill(bits.begin() + std::ptrdiff_t(firstDirtyRow) * wordsPerRow,
                  bits.begin() + std::ptrdiff_t(endDirtyRow) * wordsPerRow, 0);
    firstDirtyRow = 0;
    endDirtyRow = 0;
}

bool Graphics2DPixelMask::ToCells(const Box& box, std::int32_t& cx0, std::int32_t& cy0, std::int32_t& cx1,
                                  std::int32_t& cy1) const
{
    // The box is clipped to whole cells, which may go past the target's edge. With shift 2, pixels
    // 5 to 9 map to cells 1 and 2, because cx1 = ((9 - 1) >> 2) + 1 = 3.
    const std::int32_t width = columns << shift;
    const std::int32_t height = rows << shift;
    const std::int32_t x0 = std::max(box.x0, 0);
    const std::int32_t y0 = std::max(box.y0, 0);
    const std::int32_t x1 = std::min(box.x1, width);
    const std::int32_t y1 = std::min(box.y1, height);
    if (x0 >= x1 || y0 >= y1)
        return false;
    cx0 = x0 >> shift;
    cy0 = y0 >> shift;
    cx1 = ((x1 - 1) >> shift) + 1;
    cy1 = ((y1 - 1) >> shift) + 1;
    return true;
}

}
