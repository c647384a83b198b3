#pragma once
#include "z_SyntaxHighlighting.h"

namespace z
{

// Colours HLSL: comments and preprocessor lines, numbers, keywords, types and built-ins.
class SyntaxHighlightingHLSL : public SyntaxHighlighting
{
public:
    SyntaxHighlightingHLSL();
    void Highlight(std::string& line) override;

private:
    Poco::RegularExpression cutPattern;
    Rules rules;
};

}
