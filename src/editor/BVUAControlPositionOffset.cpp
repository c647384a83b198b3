#include "BVUAControlPositionOffset.h"

#include "BVControl.h"

BVUAControlPositionOffset::BVUAControlPositionOffset(const Poco::AutoPtr<BVControl>& control, float oldX, float oldY,
                                                     float newX, float newY)
    : BVUARoot(control), oldX(oldX), oldY(oldY), newX(newX), newY(newY)
{
}

bool BVUAControlPositionOffset::Undo()
{
    // The size the last Redo found, written as stored: the frame setter may have changed it
    // (a square control with unequal sides read from a file).
    const z::Rectangle<float> frame = Control().GetFrame();
    const float w = redone ? sizeBeforeRedo.w : frame.w;
    const float h = redone ? sizeBeforeRedo.h : frame.h;
    control->SetProperty("frame", z::Rectangle<float>(oldX, oldY, w, h));
    MarkGridChanged();
    return true;
}

bool BVUAControlPositionOffset::Redo()
{
    const z::Rectangle<float> frame = Control().GetFrame();
    sizeBeforeRedo = frame;
    redone = true;
    control->SetFrame(z::Rectangle<float>(newX, newY, frame.w, frame.h));
    MarkGridChanged();
    return true;
}
