/*
 * Undo and Redo of one change to a value's `lockedDefaultCurrent` flag: each writes the stored old
 * or new flag through `Write`. A value missing from the control is left alone.
 */
#include "BVUAControlValueLockedDefaultCurrentEdit.h"

#include "BVControl.h"

#include <algorithm>

BVUAControlValueLockedDefaultCurrentEdit::BVUAControlValueLockedDefaultCurrentEdit(
    const Poco::AutoPtr<BVControl>& control, const std::string& key, const bool& oldLocked, const bool& newLocked)
    : BVUAControlValueStep(control, key), oldLocked(oldLocked), newLocked(newLocked)
{
}

bool BVUAControlValueLockedDefaultCurrentEdit::Undo()
{
    Write(oldLocked);
    return true;
}

bool BVUAControlValueLockedDefaultCurrentEdit::Redo()
{
    Write(newLocked);
    return true;
}

void BVUAControlValueLockedDefaultCurrentEdit::Write(const bool& value)
{
    // Only the flag is set; `FindValue` has already marked a grid owner for layout.
    if (BVValue* target = FindValue())
        target->lockedDefaultCurrent = value;
}
