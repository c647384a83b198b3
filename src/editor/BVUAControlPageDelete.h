#pragma once
#include "BVUARoot.h"

#include <cstddef>

// Removing the page at index from the pager in control; the shown page follows.
class BVUAControlPageDelete : public BVUARoot
{
public:
    BVUAControlPageDelete(const Poco::AutoPtr<BVControl>& pager, size_t index);

    bool Undo() override;
    bool Redo() override;

    Poco::AutoPtr<BVControl> page;
    size_t index = 0;
    int oldPageValue = 0;
    int newPageValue = 0;
};
