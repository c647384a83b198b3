#pragma once
#include "BVUARoot.h"

// A new last page of the pager in control, made when the step is built; the shown page stays.
class BVUAControlPageAdd : public BVUARoot
{
public:
    explicit BVUAControlPageAdd(const Poco::AutoPtr<BVControl>& pager);

    bool Undo() override;
    bool Redo() override;

    Poco::AutoPtr<BVControl> page;
    int pageValue = 0;
};
