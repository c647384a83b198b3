#pragma once
#include "z_SyntaxHighlighting.h"

namespace z
{

// Colours OSC monitor lines: direction green, socket events yellow, argument types pink, field
// names blue, parentheses and MARKER translucent white; values keep the text colour. Words and
// parentheses inside addresses and strings are coloured too.
// One object may serve several logs; main thread only.
class SyntaxHighlightingOSCLog : public SyntaxHighlighting
{
public:
    SyntaxHighlightingOSCLog();
    void Highlight(std::string& line) override;

private:
    Rules rules;
};

}
