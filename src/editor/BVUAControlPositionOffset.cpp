#include "BVUAControlPositionOffset.h"

#include "BVControl.h"

BVUAControlPositionOffset::BVUAControlPositionOffset(const Poco::AutoPtr<BVControl>& control, float oldX, float oldY,
                                                     float newX, float newY)
    : BVUARoot(control), oldX(oldX), oldY(oldY), newX(newX), newY(newY)
{
}

bool BVUAControlPositionOffset::Undo()
{
    const z::Rectangle<float> frame = Control().GetFrame();
    control->SetFrame(z::Rectangle<float>(oldX, oldY, frame.w, frame.h));
    return true;
}

bool BVUAControlPositionOffset::Redo()
{
    const z::Rectangle<float> frame = Control().GetFrame();
    control->SetFrame(z::Rectangle<float>(newX, newY, frame.w, frame.h));
    return true;
}
