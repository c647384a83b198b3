/*
 * Colours one OSC log line by running the substitution rules in order over the whole line. The
 * type names match only as whole words, so INT32 never colours part of a longer word.
 */
#include "z_SyntaxHighlightingOSCLog.h"

namespace z
{

SyntaxHighlightingOSCLog::SyntaxHighlightingOSCLog() : SyntaxHighlighting("OSC")
{
    Add(rules, R"(\b(RECEIVE|SEND)\b)", Wrap("78C76AFF", "$0"));
    Add(rules, R"(\b(CONNECT|DISCONNECT)\b)", Wrap("FFFF00FF", "$0"));
    Add(rules, R"(\b(BOOL|NIL|INFINITUM|INT32|INT64|FLOAT|DOUBLE|CHAR|STRING|TIMETAG|BLOB|MIDI)\b)",
        Wrap("EE61C9FF", "$0"));
    Add(rules, R"(\b(ENDPOINT|ADDRESS|MULTICAST)\b)", Wrap("66D9EFFF", "$0"));
    Add(rules, R"((\(|\)|MARKER))", Wrap("FFFFFF88", "$0"));
}

void SyntaxHighlightingOSCLog::Highlight(std::string& line)
{
    Apply(line, rules);
}

}
