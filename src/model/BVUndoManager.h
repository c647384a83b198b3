#pragma once
#include "z_Event.h"
#include "z_UndoStack.h"

#include <Poco/AutoPtr.h>

namespace Poco
{
class Logger;
}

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
// did, delivered at once inside each call. Always enabled and unlimited. Owned by the
// document; main thread only. Restoring the editing context is the document view's job.
class BVUndoManager : public z::Event<BVUndoAction::Type>
{
public:
    BVUndoManager();

    // Records a step that has already been made; drops the redo tail. Each of the four fires
    // its code, also when the history did nothing.
    void Add(const Poco::AutoPtr<z::UndoableAction>& action);
    void Undo();
    void Redo();
    void Clear();
    bool CanUndo() const;
    bool CanRedo() const;
    // The step Undo (Redo) would take; null when there is none.
    Poco::AutoPtr<z::UndoableAction> GetUndoAction() const;
    Poco::AutoPtr<z::UndoableAction> GetRedoAction() const;

    const z::UndoStack& GetStack() const { return stack; }

private:
    void Fire(BVUndoAction::Type action);

    z::UndoStack stack;
    Poco::Logger& logger;
};
