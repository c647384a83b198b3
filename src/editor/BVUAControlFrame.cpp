#include "BVUAControlFrame.h"

#include "BVControl.h"

BVUAControlFrame::BVUAControlFrame(const Poco::AutoPtr<BVControl>& control, const z::Rectangle<float>& newFrame)
    : BVUARoot(control), oldFrame(Control().GetFrame()), newFrame(newFrame)
{
}

bool BVUAControlFrame::Undo()
{
    // Written as it was stored: a frame read from a file need not follow the setter's rules
    // (a square control with unequal sides), and undo must give it back unchanged.
    Control().SetProperty("frame", oldFrame);
    MarkGridChanged();
    return true;
}

bool BVUAControlFrame::Redo()
{
    Control().SetFrame(newFrame);
    MarkGridChanged();
    return true;
}
