/*
 * Gates the button's pressed event around the base class's pointer handling: disabled from
 * construction, enabled only for a delivery whose first pointer is a release completing tapCount
 * clicks, and disabled again afterwards, even when that delivery throws.
 */
#include "BVControlSurfaceToggleButton.h"

#include <algorithm>

BVControlSurfaceToggleButton::BVControlSurfaceToggleButton()
{
    pressedEvent.SetEnabled(false);
}

BVControlSurfaceToggleButton::~BVControlSurfaceToggleButton() = default;

void BVControlSurfaceToggleButton::SetTapCount(int count)
{
    tapCount = std::clamp(count, 1, 2);
}

void BVControlSurfaceToggleButton::OnPointers(const std::vector<z::Pointer>& pointers)
{
    // Only the release that completes the configured clicks may fire.
    if (!pointers.empty() && pointers.front().state == z::PointerState::UP && pointers.front().clickCount == tapCount)
        pressedEvent.SetEnabled(true);
    try
    {
        z::GUIView::OnPointers(pointers);
    }
    catch (...)
    {
        pressedEvent.SetEnabled(false);
        throw;
    }
    pressedEvent.SetEnabled(false);
}
