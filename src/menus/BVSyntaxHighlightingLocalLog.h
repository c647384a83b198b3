#pragma once
#include "z_SyntaxHighlighting.h"

// Colours local message lines: CONTROL green, CONNECT and DISCONNECT yellow, value types pink,
// part kinds blue, brackets, the arrow and MARKER translucent white. Main thread only.
class BVSyntaxHighlightingLocalLog : public z::SyntaxHighlighting
{
public:
    BVSyntaxHighlightingLocalLog();
    void Highlight(std::string& line) override;

private:
    Rules rules;
};
