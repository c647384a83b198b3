/*
 * Holds fill indices for early drawing: Hold appends them, Passed marks later drawing in the pixel
 * mask, and Clear empties both so the next Hold records scissor and batch anew.
 */
#include "z_Graphics2DUnderlay.h"

namespace z
{

void Graphics2DUnderlay::SetTarget(std::int32_t width, std::int32_t height)
{
    passed.SetTarget(width, height);
}

bool Graphics2DUnderlay::Takes(const Box& box, const Rectangle<std::int32_t>& fillScissor) const
{
    // An empty underlay takes any fill, since Hold will then adopt its scissor.
    return IsEmpty() || (scissor == fillScissor && !passed.Touches(box));
}

void Graphics2DUnderlay::Hold(const std::uint16_t* first, std::uint32_t count,
                              const Rectangle<std::int32_t>& fillScissor, std::size_t beforeBatch)
{
    if (IsEmpty())
    {
        scissor = fillScissor;
        batch = beforeBatch;
    }
    indices.insert(indices.end(), first, first + count);
}

void Graphics2DUnderlay::Passed(const Box& box)
{
    if (!IsEmpty())
        passed.Mark(box);
}

void Graphics2DUnderlay::Clear()
{
    indices.clear();
    passed.Clear();
}

}
