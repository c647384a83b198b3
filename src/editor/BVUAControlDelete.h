#pragma once
#include "BVUARoot.h"

// Removing a child: Redo removes control from parent, Undo puts it back at the position it had
// when the step was built (-1 when it was not a child then).
class BVUAControlDelete : public BVUARoot
{
public:
    BVUAControlDelete(const Poco::AutoPtr<BVControl>& control, const Poco::AutoPtr<BVControl>& parent);

    bool Undo() override;
    bool Redo() override;

    Poco::AutoPtr<BVControl> parent;
    int index = -1;
};
