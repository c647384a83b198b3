#pragma once
#include "BVUAControlValueStep.h"

#include "BVValue.h"

#include <string>

// One change of the default pull, stored limited to 0..100.
class BVUAControlValuePullDefaultEdit : public BVUAControlValueStep
{
public:
    BVUAControlValuePullDefaultEdit(const Poco::AutoPtr<BVControl>& control, const std::string& key, const int& oldPull,
                                    const int& newPull);

    // The pull as the step keeps it.
    static int Read(const BVValue& value);

    bool Undo() override;
    bool Redo() override;

    int oldPull;
    int newPull;

private:
    void Write(const int& value);
};
