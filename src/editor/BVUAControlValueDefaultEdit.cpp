/*
 * Undo and Redo of one change to a value's DEFAULT field: each passes its stored text to `Write`,
 * which finds the value by key and sets the field from that text. A key the control lacks changes
 * nothing.
 */
#include "BVUAControlValueDefaultEdit.h"

#include "BVControl.h"

#include <algorithm>

BVUAControlValueDefaultEdit::BVUAControlValueDefaultEdit(const Poco::AutoPtr<BVControl>& control,
                                                         const std::string& key, const std::string& oldText,
                                                         const std::string& newText)
    : BVUAControlValueStep(control, key), oldText(oldText), newText(newText)
{
}

bool BVUAControlValueDefaultEdit::Undo()
{
    Write(oldText);
    return true;
}

bool BVUAControlValueDefaultEdit::Redo()
{
    Write(newText);
    return true;
}

void BVUAControlValueDefaultEdit::Write(const std::string& value)
{
    // `FindValue` also flags the control, or its direct parent, for layout when it is a grid.
    if (BVValue* target = FindValue())
        target->Set(value, BVValue::DEFAULT, -1);
}
