#pragma once
#include "z_SyntaxHighlighting.h"

// Colours script log lines: CONTROL and SCRIPT green, error kinds yellow, ERROR and WARNING
// pink, ROOT blue, brackets and MARKER translucent white. Whole words only, so ERRORS and
// CONTROLLER stay plain. Also colours the script section's error line. Main thread only.
class BVSyntaxHighlightingScriptLog : public z::SyntaxHighlighting
{
public:
    BVSyntaxHighlightingScriptLog();
    void Highlight(std::string& line) override;

private:
    Rules rules;
};
