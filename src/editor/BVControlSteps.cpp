/*
 * Builds undo steps for lists of controls without performing any of them. The Add functions append
 * one step per control to a group the caller owns, in the list's order, so the caller settles the
 * order of inserts and deletes by how it orders the list. The Make functions return either the
 * single step or a new group holding one step per control.
 */
#include "BVControlSteps.h"

#include "BVControl.h"
#include "BVUAControlDelete.h"
#include "BVUAControlFrame.h"
#include "BVUAControlInsert.h"
#include "BVUAControlPositionOffset.h"

#include "z_UndoableActionGroup.h"

void AddControlInserts(z::UndoableActionGroup& group, const BVControlList& controls,
                       const Poco::AutoPtr<BVControl>& parent, size_t index)
{
    for (const Poco::AutoPtr<BVControl>& control : controls)
        group.Add(new BVUAControlInsert(control, parent, index));
}

void AddControlDeletes(z::UndoableActionGroup& group, const BVControlList& controls,
                       const Poco::AutoPtr<BVControl>& parent)
{
    for (const Poco::AutoPtr<BVControl>& control : controls)
        group.Add(new BVUAControlDelete(control, parent));
}

void AddControlFrames(z::UndoableActionGroup& group, const BVControlList& controls,
                      const std::vector<z::Rectangle<float>>& frames)
{
    // Controls and frames pair by position and the longer list's extras are ignored: three
    // controls and two frames give two steps.
    const size_t count = std::min(controls.size(), frames.size());
    for (size_t i = 0; i < count; ++i)
        group.Add(new BVUAControlFrame(controls[i], frames[i]));
}

void AddControlPositionOffsets(z::UndoableActionGroup& group, const BVControlList& controls, float dx, float dy)
{
    for (const Poco::AutoPtr<BVControl>& control : controls)
    {
        // Each step records the position now and that position moved by dx, dy: a control at (10,
        // 20) with dx 5 and dy −5 goes to (15, 15).
        const z::Rectangle<float> frame = control->GetFrame();
        group.Add(new BVUAControlPositionOffset(control, frame.x, frame.y, frame.x + dx, frame.y + dy));
    }
}

Poco::AutoPtr<z::UndoableAction> MakeControlDeleteAction(const BVControlList& controls,
                                                         const Poco::AutoPtr<BVControl>& parent)
{
    // An empty list is not one control, so it gives an empty group.
    if (controls.size() == 1)
        return new BVUAControlDelete(controls.front(), parent);
    Poco::AutoPtr<z::UndoableActionGroup> group = new z::UndoableActionGroup;
    AddControlDeletes(*group, controls, parent);
    return group;
}

Poco::AutoPtr<z::UndoableAction> MakeControlInsertAction(const BVControlList& controls,
                                                         const Poco::AutoPtr<BVControl>& parent, size_t index)
{
    // The same choice as for deletes: one control gets its own step, any other count a group,
    // empty for an empty list.
    if (controls.size() == 1)
        return new BVUAControlInsert(controls.front(), parent, index);
    Poco::AutoPtr<z::UndoableActionGroup> group = new z::UndoableActionGroup;
    AddControlInserts(*group, controls, parent, index);
    return group;
}
