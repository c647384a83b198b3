#pragma once
#include <vector>

namespace z
{

// Skyline rectangle packer: places rectangles at the lowest new skyline level, then on the
// narrowest node, then the first in x order. Keeps a one-pixel border free around the area.
// Plain value object; main thread only.
class TextureAtlasPacker
{
public:
    struct Region
    {
        int x;
        int y;
        int w;
        int h;
        bool operator==(const Region& other) const = default;
    };
    struct Node
    {
        int x;
        int y;
        int width;
        bool operator==(const Node& other) const = default;
    };
    struct UV
    {
        float x;
        float y;
        float w;
        float h;
    };

    TextureAtlasPacker(int width, int height);

    // The new region's index, or -1 (nothing changes) when it does not fit.
    int Allocate(int w, int h);
    // Forgets every region; indices start at 0 again.
    void Clear();
    // Only indices returned since the last clear.
    Region GetRegion(int index) const;
    UV GetRegionUV(int index) const;
    // The row at which a w x h rectangle would sit with its left edge at node i, or -1.
    int Fit(int i, int w, int h) const;
    // Joins neighbouring nodes of the same height.
    void Merge();

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetUsed() const { return used; }
    int GetRegionCount() const { return static_cast<int>(regions.size()); }
    const std::vector<Node>& GetSkyline() const { return skyline; }

private:
    int width;
    int height;
    int used = 0;
    std::vector<Region> regions;
    std::vector<Node> skyline;
};

}
