/*
 * Bundles actions into one undoable step, undoing them in reverse of the order they were added and
 * redoing them in that order.
 */
#include "z_UndoableActionGroup.h"

#include <Poco/Exception.h>

namespace z
{

UndoableActionGroup::UndoableActionGroup() = default;

UndoableActionGroup::~UndoableActionGroup() = default;

void UndoableActionGroup::Add(const Poco::AutoPtr<UndoableAction>& action)
{
    actions.push_back(action);
}

size_t UndoableActionGroup::GetCount() const
{
    return actions.size();
}

bool UndoableActionGroup::IsEmpty() const
{
    return actions.empty();
}

bool UndoableActionGroup::Undo()
{
    // Reverse order, so each member is taken back only after the members recorded later, whose
    // changes may rest on it.
    for (auto it = actions.rbegin(); it != actions.rend(); ++it)
    {
        // Checked before each call, so members before a null one have already been undone when the
        // exception leaves.
        if (it->isNull())
            throw Poco::NullPointerException("undo group member");
        if (!(*it)->Undo())
            return false;
    }
    return true;
}

bool UndoableActionGroup::Redo()
{
    for (Poco::AutoPtr<UndoableAction>& action : actions)
    {
        if (action.isNull())
            throw Poco::NullPointerException("undo group member");
        if (!action->Redo())
            return false;
    }
    return true;
}

}
