/*
 * Keeps an undo history as a vector of reference-counted steps and an index to the newest step
 * still applied, -1 meaning none. Add cuts off everything above the index before appending, Undo
 * takes back the step at the index and lowers it, and Redo raises it and makes that step again, so
 * the steps above the index form the redo tail.
 */
#include "z_UndoStack.h"

#include <Poco/Exception.h>

namespace z
{

UndoStack::UndoStack() : enabled(true), index(-1), limit(0)
{
}

void UndoStack::SetEnabled(bool on)
{
    enabled = on;
}

bool UndoStack::IsEnabled() const
{
    return enabled;
}

void UndoStack::SetLimit(std::uint64_t steps)
{
    limit = steps;
}

std::uint64_t UndoStack::GetLimit() const
{
    return limit;
}

void UndoStack::Add(const Poco::AutoPtr<UndoableAction>& action)
{
    if (!enabled)
        return;
    // Drops the redo tail: with four steps and index 1, the resize keeps the first two before the
    // new step goes on; with index -1 it empties the vector.
    actions.resize(static_cast<size_t>(index + 1));
    actions.push_back(action);
    // Over the limit the oldest step goes and the index stays, since the same slot now holds the
    // new step: limit 3, index 2, four steps after the push, the first is erased and index 2 names
    // the new one.
    if (limit != 0 && actions.size() > limit)
        actions.erase(actions.begin());
    else
        ++index;
}

void UndoStack::Undo()
{
    if (!enabled || index < 0)
        return;
    Poco::AutoPtr<UndoableAction> step = actions[static_cast<size_t>(index)];
    if (step.isNull())
        throw Poco::NullPointerException("undo step");
    // The history moves even when the step fails to undo.
    step->Undo();
    --index;
}

void UndoStack::Redo()
{
    if (!enabled || !HasRedo())
        return;
    ++index;
    Poco::AutoPtr<UndoableAction> step = actions[static_cast<size_t>(index)];
    if (step.isNull())
        throw Poco::NullPointerException("redo step");
    step->Redo();
}

void UndoStack::Clear()
{
    actions.clear();
    index = -1;
}

Poco::AutoPtr<UndoableAction> UndoStack::GetUndoAction() const
{
    if (!enabled || index < 0)
        return nullptr;
    return actions[static_cast<size_t>(index)];
}

Poco::AutoPtr<UndoableAction> UndoStack::GetRedoAction() const
{
    if (!enabled || !HasRedo())
        return nullptr;
    return actions[static_cast<size_t>(index + 1)];
}

int UndoStack::GetIndex() const
{
    return index;
}

size_t UndoStack::GetCount() const
{
    return actions.size();
}

bool UndoStack::HasRedo() const
{
    // With index -1 the sum is 0, so an empty history reports nothing to redo.
    return static_cast<size_t>(index + 1) < actions.size();
}

}
