#pragma once
#include "z_Graphics2DPixelMask.h"
#include "z_Rectangle.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace z
{

// Opaque solid fills moved ahead while Graphics2D cuts clips into the geometry, to be drawn
// before everything queued since the first of them, with a flat shader and no blending: a
// software rasterizer shades the large inside of a box for about half of what the shape
// shader costs. A fill is taken only while nothing queued since reaches one of its pixels, so
// the picture is the one drawing in order gives. Owned by one Graphics2D, main thread only.
class Graphics2DUnderlay
{
public:
    using Box = Graphics2DPixelMask::Box;

    // Sizes the mask for a target; grows only, so that a steady frame does not allocate.
    void SetTarget(std::int32_t width, std::int32_t height);

    bool IsEmpty() const { return indices.empty(); }
    // Whether a fill within the box, drawn with that scissor, can go ahead of what was queued
    // since the first fill taken.
    bool Takes(const Box& box, const Rectangle<std::int32_t>& fillScissor) const;
    // The first fill taken names the batch it is to be drawn before.
    void Hold(const std::uint16_t* first, std::uint32_t count, const Rectangle<std::int32_t>& fillScissor,
              std::size_t beforeBatch);
    // Drawing queued in place while fills are held: later fills must not pass it.
    void Passed(const Box& box);
    // Forgets what is held.
    void Clear();

    const std::vector<std::uint16_t>& GetIndices() const { return indices; }
    const Rectangle<std::int32_t>& GetScissor() const { return scissor; }
    std::size_t GetBatch() const { return batch; }

private:
    std::vector<std::uint16_t> indices;
    Rectangle<std::int32_t> scissor;
    std::size_t batch = 0;
    Graphics2DPixelMask passed;
};

}
