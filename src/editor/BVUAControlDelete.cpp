/*
 * Removes a control from its parent and puts it back at the position recorded when the step was
 * built. A null parent throws Poco::NullPointerException in the constructor and in each step.
 * Positions past the end and refused insertions are logged, and the step still returns true.
 */
#include "BVUAControlDelete.h"

#include "BVControl.h"
#include "z_Log.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>

namespace
{

BVControl& Checked(const Poco::AutoPtr<BVControl>& parent)
{
    if (!parent)
        throw Poco::NullPointerException("delete step without a parent");
    return *const_cast<BVControl*>(parent.get());
}

}

BVUAControlDelete::BVUAControlDelete(const Poco::AutoPtr<BVControl>& control, const Poco::AutoPtr<BVControl>& parent)
    : BVUARoot(control), parent(parent), index(Checked(parent).GetChildIndex(control.get()))
{
}

bool BVUAControlDelete::Undo()
{
    Control();
    BVControl& target = Checked(parent);
    if (index < 0)
    {
        // Redo removed nothing, so there is nothing to put back.
        z::LogWarning(Logger(),
                      "delete: " + control->GetID() + " was not a child of " + target.GetID() + ", not put back");
        return true;
    }
    size_t at = static_cast<size_t>(index);
    // A position past the end, as when other children were removed since, appends instead.
    if (at > target.GetChildren().size())
    {
        z::LogWarning(Logger(), "delete: position " + std::to_string(at) + " past the end of " + target.GetID() +
                                    "'s children, appended");
        at = target.GetChildren().size();
    }
    try
    {
        target.InsertChild(control, at);
    }
    catch (const Poco::InvalidArgumentException& e)
    {
        z::LogWarning(Logger(), "delete: " + e.displayText());
    }
    return true;
}

bool BVUAControlDelete::Redo()
{
    Control();
    Checked(parent).RemoveChild(control);
    return true;
}
