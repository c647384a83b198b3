#pragma once
#include "z_SyntaxHighlighting.h"

namespace z
{

// Colours Lua: comments and strings, numbers, keywords, the framework's types and the base and
// library functions. Comments are cut before strings, so a comment's placeholder is always the
// line's last and putting the strings back first fills exactly theirs.
class SyntaxHighlightingLua : public SyntaxHighlighting
{
public:
    SyntaxHighlightingLua();
    void Highlight(std::string& line) override;

private:
    Poco::RegularExpression commentPattern;
    Poco::RegularExpression stringPattern;
    Rules rules;
};

}
