/*
 * Wraps a z::UndoStack and fires the manager's event, with the manager as sender, after every Add,
 * Undo, Redo and Clear. CanUndo and CanRedo read the stack's index, where -1 means nothing is left
 * to undo.
 */
#include "BVUndoManager.h"

#include <Poco/Logger.h>

BVUndoManager::BVUndoManager() : logger(Poco::Logger::get("bv.BVUndoManager"))
{
}

void BVUndoManager::Add(const Poco::AutoPtr<z::UndoableAction>& action)
{
    stack.Add(action);
    Fire(BVUndoAction::ADD);
}

void BVUndoManager::Undo()
{
    stack.Undo();
    Fire(BVUndoAction::UNDO);
}

void BVUndoManager::Redo()
{
    stack.Redo();
    Fire(BVUndoAction::REDO);
}

void BVUndoManager::Clear()
{
    stack.Clear();
    Fire(BVUndoAction::CLEAR);
}

bool BVUndoManager::CanUndo() const
{
    return stack.IsEnabled() && stack.GetIndex() >= 0;
}

bool BVUndoManager::CanRedo() const
{
    // With 3 steps at index 2, 3 < 3 fails and there is no redo; at index 0, two steps can be
    // redone.
    return stack.IsEnabled() && static_cast<size_t>(stack.GetIndex() + 1) < stack.GetCount();
}

Poco::AutoPtr<z::UndoableAction> BVUndoManager::GetUndoAction() const
{
    return stack.GetUndoAction();
}

Poco::AutoPtr<z::UndoableAction> BVUndoManager::GetRedoAction() const
{
    return stack.GetRedoAction();
}

void BVUndoManager::Fire(BVUndoAction::Type action)
{
    Notify(this, action);
}
