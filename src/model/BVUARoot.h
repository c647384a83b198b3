#pragma once
#include "z_UndoableAction.h"

#include <Poco/AutoPtr.h>

class BVControl;

namespace Poco
{
class Logger;
}

// Base of the editor's undo steps on one control: the control the step changes (the child a
// tree step moves, the pager of a page step, the owner of a message list or value). Steps are
// performed by their builder, then only undone and redone alternately. Main thread only.
class BVUARoot : public z::UndoableAction
{
public:
    explicit BVUARoot(const Poco::AutoPtr<BVControl>& control);
    ~BVUARoot() override;

    Poco::AutoPtr<BVControl> control;

protected:
    // The control, or Poco::NullPointerException.
    BVControl& Control() const;
    // A grid copies its messages and its first cell's state into every cell at its next
    // layout: a change to a grid or a cell has it lay them out again.
    void MarkGridChanged() const;
    // Where a step notes a recorded position it had to clamp.
    static Poco::Logger& Logger();
};
