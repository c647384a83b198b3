#pragma once
#include "z_Rectangle.h"

#include <Poco/AutoPtr.h>

#include <cstddef>
#include <vector>

class BVControl;

namespace z
{
class UndoableAction;
class UndoableActionGroup;
}

// Builders of undo steps for lists of controls, in the list's order; none performs anything.
using BVControlList = std::vector<Poco::AutoPtr<BVControl>>;

// All at the same index: hand the controls over in reverse to keep their order.
void AddControlInserts(z::UndoableActionGroup& group, const BVControlList& controls,
                       const Poco::AutoPtr<BVControl>& parent, size_t index);
// Each with its position in parent now: hand them over highest position first.
void AddControlDeletes(z::UndoableActionGroup& group, const BVControlList& controls,
                       const Poco::AutoPtr<BVControl>& parent);
void AddControlFrames(z::UndoableActionGroup& group, const BVControlList& controls,
                      const std::vector<z::Rectangle<float>>& frames);
void AddControlPositionOffsets(z::UndoableActionGroup& group, const BVControlList& controls, float dx, float dy);
// One control: the single step; several: a plain group of them.
Poco::AutoPtr<z::UndoableAction> MakeControlDeleteAction(const BVControlList& controls,
                                                         const Poco::AutoPtr<BVControl>& parent);
Poco::AutoPtr<z::UndoableAction> MakeControlInsertAction(const BVControlList& controls,
                                                         const Poco::AutoPtr<BVControl>& parent, size_t index);
