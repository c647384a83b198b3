/*
 * Gives every undo step its control: Control() throws when the step has none, and MarkGridChanged
 * flags the control and its parent when either is a grid, so that the grid lays its cells out
 * again.
 */
#include "BVUARoot.h"

#include "BVControl.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>

BVUARoot::BVUARoot(const Poco::AutoPtr<BVControl>& control) : control(control)
{
}

BVUARoot::~BVUARoot() = default;

BVControl& BVUARoot::Control() const
{
    if (!control)
        throw Poco::NullPointerException("undo step without a control");
    return *const_cast<BVControl*>(control.get());
}

Poco::Logger& BVUARoot::Logger()
{
    return Poco::Logger::get("bv.BVUARoot");
}

void BVUARoot::MarkGridChanged() const
{
    BVControl& target = Control();
    if (target.GetType() == BVControlType::GRID)
        target.SetChanged(true);
    BVControl* parent = target.GetParent();
    if (parent && parent->GetType() == BVControlType::GRID)
        parent->SetChanged(true);
}
