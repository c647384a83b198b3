/*
 * Inserts a control into its parent at a stored index, and removes it again on undo. Both steps
 * throw Poco::NullPointerException for a null parent. A position past the end is logged and
 * clamped to the end, a refused insertion is logged, and true is returned whenever nothing throws.
 */
#include "BVUAControlInsert.h"

#include "BVControl.h"
#include "z_Log.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>

namespace
{

BVControl& CheckedParent(const Poco::AutoPtr<BVControl>& parent)
{
    if (!parent)
        throw Poco::NullPointerException("insert step without a parent");
    return *const_cast<BVControl*>(parent.get());
}

}

BVUAControlInsert::BVUAControlInsert(const Poco::AutoPtr<BVControl>& control, const Poco::AutoPtr<BVControl>& parent,
                                     size_t index)
    : BVUARoot(control), parent(parent), index(index)
{
}

bool BVUAControlInsert::Undo()
{
    Control();
    CheckedParent(parent).RemoveChild(control);
    return true;
}

bool BVUAControlInsert::Redo()
{
    Control();
    BVControl& target = CheckedParent(parent);
    size_t at = index;
    // Example: index 5 with 3 children inserts at 3.
    if (at > target.GetChildren().size())
    {
        z::LogWarning(Logger(), "insert: position " + std::to_string(at) + " past the end of " + target.GetID() +
                                    "'s children, appended");
        at = target.GetChildren().size();
    }
    // The model refuses a child it already holds or an ancestor; the step then changes nothing.
    try
    {
        target.InsertChild(control, at);
    }
    catch (const Poco::InvalidArgumentException& e)
    {
        z::LogWarning(Logger(), "insert: " + e.displayText());
    }
    return true;
}
