#pragma once
#include "BVUAControlValueStep.h"
#include "BVValue.h"

#include <string>

// One change of the CURRENT or DEFAULT field, written from text by the value's own rules
// (locks included); the two steps differ only in the field.
template <int Field>
class BVUAControlValueTextEdit : public BVUAControlValueStep
{
public:
    BVUAControlValueTextEdit(const Poco::AutoPtr<BVControl>& control, const std::string& key,
                             const std::string& oldText, const std::string& newText)
        : BVUAControlValueStep(control, key), oldText(oldText), newText(newText)
    {
    }

    // The field's state as the step keeps it.
    static std::string Read(const BVValue& value) { return value.GetText(Field, -1); }

    bool Undo() override { return Write(oldText); }
    bool Redo() override { return Write(newText); }

    std::string oldText;
    std::string newText;

private:
    bool Write(const std::string& text)
    {
        if (BVValue* target = FindValue())
            target->Set(text, Field, -1);
        return true;
    }
};
