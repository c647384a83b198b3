#pragma once
#include "BVUARoot.h"

#include <cstddef>

// Moving the page at from to position to (the pages between shift towards from); the shown
// page stays the same page.
class BVUAControlPageSwap : public BVUARoot
{
public:
    BVUAControlPageSwap(const Poco::AutoPtr<BVControl>& pager, size_t from, size_t to);

    bool Undo() override;
    bool Redo() override;

    size_t from = 0;
    size_t to = 0;
    int oldPageValue = 0;
    int newPageValue = 0;
};
