#pragma once
#include "z_SyntaxHighlighting.h"

namespace z
{

// Colours the Metal shading language: comments and preprocessor lines, numbers, keywords, types and built-ins.
class SyntaxHighlightingMTLSL : public SyntaxHighlighting
{
public:
    SyntaxHighlightingMTLSL();
    void Highlight(std::string& line) override;

private:
    Poco::RegularExpression cutPattern;
    Rules rules;
};

}
