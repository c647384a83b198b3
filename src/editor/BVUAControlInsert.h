#pragma once
#include "BVUARoot.h"

#include <cstddef>

// Inserting a child: Redo inserts control into parent at index, Undo removes it.
class BVUAControlInsert : public BVUARoot
{
public:
    BVUAControlInsert(const Poco::AutoPtr<BVControl>& control, const Poco::AutoPtr<BVControl>& parent, size_t index);

    bool Undo() override;
    bool Redo() override;

    Poco::AutoPtr<BVControl> parent;
    size_t index = 0;
};
