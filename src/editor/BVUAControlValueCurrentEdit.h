#pragma once
#include "BVUAControlValueStep.h"

#include <string>

// One change of the CURRENT field, written from text by the value's own rules (locks included).
class BVUAControlValueCurrentEdit : public BVUAControlValueStep
{
public:
    BVUAControlValueCurrentEdit(const Poco::AutoPtr<BVControl>& control, const std::string& key,
                                const std::string& oldText, const std::string& newText);

    bool Undo() override;
    bool Redo() override;

    std::string oldText;
    std::string newText;

private:
    void Write(const std::string& value);
};
