#pragma once
#include "z_Event.h"
#include "z_UndoStack.h"

#include <Poco/AutoPtr.h>

// What happened to a document's undo history; the argument of the undo manager's event.
struct BVUndoAction
{
    enum Type
    {
        CLEAR = 0,
        ADD = 1,
        UNDO = 2,
        REDO = 3
    };
};

// The undo history of one document, and the event that tells its listeners what the history
// did. Owned by the document; main thread only.
class BVUndoManager : public z::Event<BVUndoAction::Type>
{
public:
    // Records a step that has already been made.
    void Add(const Poco::AutoPtr<z::UndoableAction>& action);
    void Undo();
    void Redo();
    void Clear();
    bool CanUndo() const;
    bool CanRedo() const;

    const z::UndoStack& GetStack() const
    {
        return stack;
    }

private:
    void Fire(BVUndoAction::Type action);

    z::UndoStack stack;
};
