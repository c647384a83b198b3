/*
 * The first Hold on an empty batch fixes its texture and scissor. Later Holds only append indices
 * and mark their boxes. Clear empties the indices and the mask together, so Takes accepts anything
 * again.
 */
#include "z_Graphics2DHeldBatch.h"

namespace z
{

void Graphics2DHeldBatch::SetTarget(std::int32_t width, std::int32_t height)
{
    mask.SetTarget(width, height);
}

bool Graphics2DHeldBatch::Takes(Texture2D* heldTexture, const Rectangle<std::int32_t>& heldScissor) const
{
    return IsEmpty() || (texture == heldTexture && scissor == heldScissor);
}

void Graphics2DHeldBatch::Hold(const std::uint16_t* first, std::uint32_t count, const Box& box,
                               Texture2D* heldTexture, const Rectangle<std::int32_t>& heldScissor)
{
    if (IsEmpty())
    {
        texture = heldTexture;
        scissor = heldScissor;
    }
    indices.insert(indices.end(), first, first + count);
    mask.Mark(box);
}

bool Graphics2DHeldBatch::Touches(const Box& box) const
{
    // An empty batch reaches no pixel, whatever the mask holds.
    return !IsEmpty() && mask.Touches(box);
}

void Graphics2DHeldBatch::Clear()
{
    indices.clear();
    texture = nullptr;
    mask.Clear();
}

}
