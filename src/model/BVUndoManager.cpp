#include "BVUndoManager.h"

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
    return !stack.GetUndoAction().isNull();
}

bool BVUndoManager::CanRedo() const
{
    return !stack.GetRedoAction().isNull();
}

void BVUndoManager::Fire(BVUndoAction::Type action)
{
    Notify(this, action);
}
