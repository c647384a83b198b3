#pragma once
#include "BVUAControlValueStep.h"

#include <string>

// One change of the value's locked flag.
class BVUAControlValueLockedEdit : public BVUAControlValueStep
{
public:
    BVUAControlValueLockedEdit(const Poco::AutoPtr<BVControl>& control, const std::string& key, const bool& oldLocked,
                               const bool& newLocked);

    bool Undo() override;
    bool Redo() override;

    bool oldLocked;
    bool newLocked;

private:
    void Write(const bool& value);
};
