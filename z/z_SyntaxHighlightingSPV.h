#pragma once
#include "z_SyntaxHighlighting.h"

namespace z
{

// Colours SPIR-V assembly: comments and preprocessor lines, numbers, keywords, types and built-ins.
class SyntaxHighlightingSPV : public SyntaxHighlighting
{
public:
    SyntaxHighlightingSPV();
    void Highlight(std::string& line) override;

private:
    Poco::RegularExpression cutPattern;
    Rules rules;
};

}
