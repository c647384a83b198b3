/*
 * Packs rectangles into a width x height area by keeping a skyline: nodes in increasing x, each a
 * segment whose y is the top of the filled area beneath it. Clear starts with one node at (1, 1)
 * of width width - 2, which leaves a one-pixel border. Allocate asks Fit for each node's landing
 * row and inserts a node for the new top edge. It then trims or erases the nodes that edge covers,
 * and Merge joins equal-height neighbours. Regions keep allocation order, so an index stays valid
 * until Clear.
 */
#include "z_TextureAtlasPacker.h"

#include <algorithm>
#include <climits>

namespace z
{

TextureAtlasPacker::TextureAtlasPacker(int w, int h)
    : width(w), height(h)
{
    Clear();
}

void TextureAtlasPacker::Clear()
{
    used = 0;
    regions.clear();
    skyline.clear();
    skyline.push_back({1, 1, width - 2});
}

int TextureAtlasPacker::Fit(int i, int w, int h) const
{
    if (i < 0 || i >= static_cast<int>(skyline.size()))
        return -1;
    const Node& node = skyline[static_cast<size_t>(i)];
    // Keeps x + w at most width - 1 and, below, y + h at most height - 1: the right and bottom
    // border.
    if (node.x + w >= width)
        return -1;
    int y = node.y;
    if (w <= 0)
        return y;
    if (y + h >= height)
        return -1;
    // How far the rectangle reaches past this node; each further node it spans can only raise the
    // row to that node's y.
    int remaining = w - node.width;
    size_t j = static_cast<size_t>(i);
    while (remaining > 0)
    {
        ++j;
        // Cannot run past the last node: the skyline spans to width - 1 and x + w < width.
        if (j >= skyline.size())
            return -1;
        y = std::max(y, skyline[j].y);
        if (y + h >= height)
            return -1;
        remaining -= skyline[j].width;
    }
    return y;
}

int TextureAtlasPacker::Allocate(int w, int h)
{
    if (skyline.empty() || w <= 0 || h <= 0)
        return -1;
    int bestHeight = INT_MAX;
    int bestWidth = INT_MAX;
    int bestIndex = -1;
    Region best{0, 0, w, h};
    for (size_t i = 0; i < skyline.size(); ++i)
    {
        const int y = Fit(static_cast<int>(i), w, h);
        if (y < 0)
            continue;
        const Node& node = skyline[i];
        // Example: nodes at y 1 and y 3 with h 2 give tops 3 and 5, so the first wins. Equal tops
        // go to the narrower node, and the strict comparison keeps the earlier of equals.
        if (y + h < bestHeight || (y + h == bestHeight && node.width < bestWidth))
        {
            bestHeight = y + h;
            bestWidth = node.width;
            bestIndex = static_cast<int>(i);
            best.x = node.x;
            best.y = y;
        }
    }
    if (bestIndex < 0)
        return -1;
    regions.push_back(best);
    skyline.insert(skyline.begin() + bestIndex, Node{best.x, best.y + h, w});
    size_t next = static_cast<size_t>(bestIndex) + 1;
    while (next < skyline.size())
    {
        const Node& inserted = skyline[static_cast<size_t>(bestIndex)];
        const int edge = inserted.x + inserted.width;
        Node& node = skyline[next];
        if (node.x >= edge)
            break;
        // Example: width 10, Allocate(3, 2) inserts {1, 3, 3} before {1, 1, 8}; edge 4 turns that
        // node into {4, 1, 5}, and a node left with no width is erased instead.
        node.width = node.x + node.width - edge;
        node.x = edge;
        if (node.width > 0)
            break;
        skyline.erase(skyline.begin() + static_cast<long>(next));
    }
    Merge();
    used += w * h;
    return static_cast<int>(regions.size()) - 1;
}

void TextureAtlasPacker::Merge()
{
    size_t i = 0;
    while (i + 1 < skyline.size())
    {
        if (skyline[i + 1].y == skyline[i].y)
        {
            skyline[i].width += skyline[i + 1].width;
            skyline.erase(skyline.begin() + static_cast<long>(i) + 1);
        }
        else
        {
            ++i;
        }
    }
}

TextureAtlasPacker::Region TextureAtlasPacker::GetRegion(int index) const
{
    if (index < 0 || index >= GetRegionCount())
        return {0, 0, 0, 0};
    return regions[static_cast<size_t>(index)];
}

TextureAtlasPacker::UV TextureAtlasPacker::GetRegionUV(int index) const
{
    const Region r = GetRegion(index);
    const float iw = 1.0f / static_cast<float>(width);
    const float ih = 1.0f / static_cast<float>(height);
    return {static_cast<float>(r.x) * iw, static_cast<float>(r.y) * ih, static_cast<float>(r.w) * iw,
            static_cast<float>(r.h) * ih};
}

}
