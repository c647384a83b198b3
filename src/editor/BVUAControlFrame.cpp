#include "BVUAControlFrame.h"

#include "BVControl.h"

BVUAControlFrame::BVUAControlFrame(const Poco::AutoPtr<BVControl>& control, const z::Rectangle<float>& newFrame)
    : BVUARoot(control), oldFrame(Control().GetFrame()), newFrame(newFrame)
{
}

bool BVUAControlFrame::Undo()
{
    Control().SetFrame(oldFrame);
    return true;
}

bool BVUAControlFrame::Redo()
{
    Control().SetFrame(newFrame);
    return true;
}
