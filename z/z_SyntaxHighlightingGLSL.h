#pragma once
#include "z_SyntaxHighlighting.h"

namespace z
{

// Colours GLSL, the shading language of the GL family: comments and preprocessor lines, numbers, keywords, types and built-ins.
class SyntaxHighlightingGLSL : public SyntaxHighlighting
{
public:
    SyntaxHighlightingGLSL();
    void Highlight(std::string& line) override;

private:
    Poco::RegularExpression cutPattern;
    Rules rules;
};

}
