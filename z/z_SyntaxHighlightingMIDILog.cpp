/*
 * Colours one MIDI log line by running the substitution rules in order over the whole line, with
 * no text cut out.
 */
#include "z_SyntaxHighlightingMIDILog.h"

namespace z
{

SyntaxHighlightingMIDILog::SyntaxHighlightingMIDILog() : SyntaxHighlighting("MIDI")
{
    Add(rules, R"(\b(RECEIVE|SEND)\b)", Wrap("78C76AFF", "$0"));
    Add(rules, R"(\b(CONNECT|DISCONNECT)\b)", Wrap("FFFF00FF", "$0"));
    Add(rules,
        R"(\b(NOTE_OFF|NOTE_ON|POLYPRESSURE|CONTROLCHANGE|PROGRAMCHANGE|CHANNELPRESSURE|PITCHBEND|SYSTEMEXCLUSIVE|QUARTERFRAME|SONGPOSITION|SONGSELECT|TUNEREQUEST|CLOCK|START|CONTINUE|STOP|ACTIVESENSING|SYSTEMRESET|RPN|NRPN|WARNING|DISCARDED)\b)",
        Wrap("EE61C9FF", "$0"));
    Add(rules, R"(\b(ENDPOINT|TYPE|CHANNEL|DATA1|DATA2|DATA|PARAMETER|VALUE)\b)", Wrap("66D9EFFF", "$0"));
    // The markup added by the word rules contains no parentheses, so this rule colours only those
    // of the logged text.
    Add(rules, R"((\(|\)|MARKER))", Wrap("FFFFFF88", "$0"));
}

void SyntaxHighlightingMIDILog::Highlight(std::string& line)
{
    Apply(line, rules);
}

}
