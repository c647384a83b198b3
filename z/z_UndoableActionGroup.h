#pragma once
#include "z_UndoableAction.h"

#include <Poco/AutoPtr.h>

#include <vector>

namespace z
{

// Several actions taken back and made again as one step: Undo runs the members last to first,
// Redo first to last; both stop at the first member that fails and report false, leaving the
// members already handled as they are. The group holds a reference to each member.
class UndoableActionGroup : public UndoableAction
{
public:
    UndoableActionGroup();
    ~UndoableActionGroup() override;

    // Appends a member in the order the changes were made.
    void Add(const Poco::AutoPtr<UndoableAction>& action);
    size_t GetCount() const;
    bool IsEmpty() const;
    // The members in the order they were added.
    const std::vector<Poco::AutoPtr<UndoableAction>>& GetActions() const { return actions; }

    // A null member raises Poco::NullPointerException.
    bool Undo() override;
    bool Redo() override;

private:
    std::vector<Poco::AutoPtr<UndoableAction>> actions;
};

}
