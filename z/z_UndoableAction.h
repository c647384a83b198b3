#pragma once
#include "z_RefCounted.h"

namespace z
{

// One recorded change that has already been made and knows how to take it back and make it
// again. Held by undo stacks and groups through Poco::AutoPtr; used on its owner's thread.
class UndoableAction : public RefCounted
{
public:
    ~UndoableAction() override;

    // Each returns true on success.
    virtual bool Undo() = 0;
    virtual bool Redo() = 0;
};

}
