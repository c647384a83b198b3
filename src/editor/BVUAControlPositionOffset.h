#pragma once
#include "BVUARoot.h"

#include "z_Rectangle.h"

// A move that keeps whatever size the control has when it is undone or redone.
class BVUAControlPositionOffset : public BVUARoot
{
public:
    BVUAControlPositionOffset(const Poco::AutoPtr<BVControl>& control, float oldX, float oldY, float newX, float newY);

    bool Undo() override;
    bool Redo() override;

    float oldX = 0.0f;
    float oldY = 0.0f;
    float newX = 0.0f;
    float newY = 0.0f;

private:
    z::Rectangle<float> sizeBeforeRedo;
    bool redone = false;
};
