/*
 * Undo and Redo of one change to a value's CURRENT field: each passes its stored text to `Write`,
 * which finds the value by key and sets the field from that text. A key the control lacks changes
 * nothing.
 */
#include "BVUAControlValueCurrentEdit.h"

#include "BVControl.h"

#include <algorithm>

BVUAControlValueCurrentEdit::BVUAControlValueCurrentEdit(const Poco::AutoPtr<BVControl>& control,
                                                         const std::string& key, const std::string& oldText,
                                                         const std::string& newText)
    : BVUAControlValueStep(control, key), oldText(oldText), newText(newText)
{
}

bool BVUAControlValueCurrentEdit::Undo()
{
    Write(oldText);
    return true;
}

bool BVUAControlValueCurrentEdit::Redo()
{
    Write(newText);
    return true;
}

void BVUAControlValueCurrentEdit::Write(const std::string& value)
{
    // `FindValue` also flags the control, or its direct parent, for layout when it is a grid.
    if (BVValue* target = FindValue())
        target->Set(value, BVValue::CURRENT, -1);
}
