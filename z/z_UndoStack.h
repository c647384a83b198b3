#pragma once
#include "z_UndoableAction.h"

#include <Poco/AutoPtr.h>

#include <cstdint>
#include <vector>

namespace z
{

// The undo history of one editing context: steps oldest first and the position of the step
// Undo would take back. Steps are recorded after the change was made; adding one drops what
// could have been redone. A member of its owner, used on the owner's thread; no locks.
class UndoStack
{
public:
    UndoStack();

    // --- State ---

    // While off, Add keeps nothing and Undo, Redo and the getters do nothing; Clear still works.
    void SetEnabled(bool on);
    bool IsEnabled() const;
    // The largest number of steps kept; 0, the default, keeps every step.
    void SetLimit(std::uint64_t steps);
    std::uint64_t GetLimit() const;

    // --- History ---

    // Records a step that has just been made, taking a reference to it.
    void Add(const Poco::AutoPtr<UndoableAction>& action);
    // Both move the position whether or not the step succeeds; a null step raises
    // Poco::NullPointerException.
    void Undo();
    void Redo();
    void Clear();

    // --- Queries ---

    // Null when there is nothing to undo or redo, or while the stack is off.
    Poco::AutoPtr<UndoableAction> GetUndoAction() const;
    Poco::AutoPtr<UndoableAction> GetRedoAction() const;
    // Position of the step Undo would take back; -1 when there is none.
    int GetIndex() const;
    size_t GetCount() const;

private:
    bool HasRedo() const;

    bool enabled;
    std::int32_t index;
    std::uint64_t limit;
    std::vector<Poco::AutoPtr<UndoableAction>> actions;
};

}
