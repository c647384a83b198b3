#pragma once
#include "z_SyntaxHighlighting.h"

namespace z
{

// Colours gamepad monitor lines: INPUT green, CONNECT and DISCONNECT yellow, input names, raw
// kinds and WARNING pink, field names blue, parentheses and MARKER translucent white. BUTTON on
// its own matches only the raw kind: the closing word boundary keeps it off BUTTON_A.
// One object may serve several logs; main thread only.
class SyntaxHighlightingGamePadLog : public SyntaxHighlighting
{
public:
    SyntaxHighlightingGamePadLog();
    void Highlight(std::string& line) override;

private:
    Rules rules;
};

}
