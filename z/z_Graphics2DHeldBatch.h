#pragma once
#include "z_Graphics2DPixelMask.h"
#include "z_Rectangle.h"

#include <cstdint>
#include <vector>

namespace z
{

class Texture2D;

// Drawing that samples a texture, held back while Graphics2D cuts clips into the geometry so
// that the untextured drawing around it needs no texture lookup and still shares one draw: the
// held indices are drawn after what is queued later, unless something later reaches one of
// their pixels, which draws them first. Keeps which target pixels the held drawing may reach as
// a mask; owned by one Graphics2D, main thread only.
class Graphics2DHeldBatch
{
public:
    using Box = Graphics2DPixelMask::Box;

    // Sizes the bitmap for a target; grows only, so that a steady frame does not allocate.
    void SetTarget(std::int32_t width, std::int32_t height);

    bool IsEmpty() const { return indices.empty(); }
    // Whether what is held can take indices with that texture and scissor.
    bool Takes(Texture2D* heldTexture, const Rectangle<std::int32_t>& heldScissor) const;
    void Hold(const std::uint16_t* first, std::uint32_t count, const Box& box, Texture2D* heldTexture,
              const Rectangle<std::int32_t>& heldScissor);
    // Whether drawing within the box may change a pixel the held drawing reaches.
    bool Touches(const Box& box) const;
    // Forgets what is held.
    void Clear();

    const std::vector<std::uint16_t>& GetIndices() const { return indices; }
    Texture2D* GetTexture() const { return texture; }
    const Rectangle<std::int32_t>& GetScissor() const { return scissor; }

private:
    std::vector<std::uint16_t> indices;
    Texture2D* texture = nullptr;
    Rectangle<std::int32_t> scissor;
    Graphics2DPixelMask mask;
};

}
