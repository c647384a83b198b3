#pragma once
#include "z_UndoableActionGroup.h"

#include <Poco/AutoPtr.h>

#include <vector>

class BVControl;

// The steps of one user action together with the editing context of the moment: the entered
// container, its shown page and the selection. The document view restores that context before
// it undoes or redoes the group. Main thread only.
class BVUAControlGroup : public z::UndoableActionGroup
{
public:
    BVUAControlGroup(const Poco::AutoPtr<BVControl>& container, int page,
                     const std::vector<Poco::AutoPtr<BVControl>>& selection, bool skipSelectionOnRedo);
    ~BVUAControlGroup() override;

    Poco::AutoPtr<BVControl> container;
    int page = 0;
    std::vector<Poco::AutoPtr<BVControl>> selection;
    // Set by the edits that take the selected controls out of their container.
    bool skipSelectionOnRedo = false;
};
