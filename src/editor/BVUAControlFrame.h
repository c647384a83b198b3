#pragma once
#include "BVUARoot.h"

#include "z_Rectangle.h"

// A new frame through the control's frame setter; oldFrame is the frame at build time.
class BVUAControlFrame : public BVUARoot
{
public:
    BVUAControlFrame(const Poco::AutoPtr<BVControl>& control, const z::Rectangle<float>& newFrame);

    bool Undo() override;
    bool Redo() override;

    z::Rectangle<float> oldFrame;
    z::Rectangle<float> newFrame;
};
