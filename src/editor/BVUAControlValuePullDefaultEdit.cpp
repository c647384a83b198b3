/*
 * Undo and Redo of one change to a value's default pull: each writes the stored old or new pull
 * through `Write`, which finds the value by key and stores the pull limited to 0..100.
 */
#include "BVUAControlValuePullDefaultEdit.h"

#include "BVControl.h"

#include <algorithm>

BVUAControlValuePullDefaultEdit::BVUAControlValuePullDefaultEdit(const Poco::AutoPtr<BVControl>& control,
                                                                 const std::string& key, const int& oldPull,
                                                                 const int& newPull)
    : BVUAControlValueStep(control, key), oldPull(oldPull), newPull(newPull)
{
}

int BVUAControlValuePullDefaultEdit::Read(const BVValue& value)
{
    return value.defaultPull;
}

bool BVUAControlValuePullDefaultEdit::Undo()
{
    Write(oldPull);
    return true;
}

bool BVUAControlValuePullDefaultEdit::Redo()
{
    Write(newPull);
    return true;
}

void BVUAControlValuePullDefaultEdit::Write(const int& value)
{
    // Clamped on every write: 150 is stored as 100 and -5 as 0, so `Read` afterwards returns the
    // clamped number, not `oldPull` or `newPull`.
    if (BVValue* target = FindValue())
        target->defaultPull = std::clamp(value, 0, 100);
}
