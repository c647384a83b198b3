/*
 * Holds the out-of-line destructor of the reference-counted undoable action interface.
 */
#include "z_UndoableAction.h"

namespace z
{

UndoableAction::~UndoableAction() = default;

}
