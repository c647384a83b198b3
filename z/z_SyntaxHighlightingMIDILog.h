#pragma once
#include "z_SyntaxHighlighting.h"

namespace z
{

// Colours MIDI monitor lines: direction green, endpoint events yellow, message types (and the
// connection manager's WARNING and DISCARDED) pink, field names blue, parentheses and MARKER
// translucent white; values keep the text colour.
// One object may serve several logs; main thread only.
class SyntaxHighlightingMIDILog : public SyntaxHighlighting
{
public:
    SyntaxHighlightingMIDILog();
    void Highlight(std::string& line) override;

private:
    Rules rules;
};

}
