#pragma once
#include "BVUAControlValueStep.h"
#include "BVValue.h"

// One change of one of a value's two lock flags; the two steps differ only in the flag.
template <bool BVValue::*Flag>
class BVUAControlValueFlagEdit : public BVUAControlValueStep
{
public:
    BVUAControlValueFlagEdit(const Poco::AutoPtr<BVControl>& control, const std::string& key, const bool& oldLocked,
                             const bool& newLocked)
        : BVUAControlValueStep(control, key), oldLocked(oldLocked), newLocked(newLocked)
    {
    }

    // The flag as the step keeps it.
    static bool Read(const BVValue& value) { return value.*Flag; }

    bool Undo() override { return Write(oldLocked); }
    bool Redo() override { return Write(newLocked); }

    bool oldLocked;
    bool newLocked;

private:
    bool Write(bool locked)
    {
        if (BVValue* target = FindValue())
            target->*Flag = locked;
        return true;
    }
};
