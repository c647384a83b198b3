/*
 * Registers five regex rules that wrap message keywords, the brackets, MARKER and the arrow in
 * colour markup, with $0 keeping the matched text. Highlight applies the rules to a line in place.
 */
#include "BVSyntaxHighlightingLocalLog.h"

BVSyntaxHighlightingLocalLog::BVSyntaxHighlightingLocalLog() : z::SyntaxHighlighting("Local")
{
    Add(rules, R"(\b(CONTROL)\b)", Wrap("78C76AFF", "$0"));
    Add(rules, R"(\b(CONNECT|DISCONNECT)\b)", Wrap("FFFF00FF", "$0"));
    Add(rules, R"(\b(BOOLEAN|INTEGER|FLOAT|STRING)\b)", Wrap("EE61C9FF", "$0"));
    Add(rules, R"(\b(CONSTANT|INDEX|VALUE|PROPERTY)\b)", Wrap("66D9EFFF", "$0"));
    // The arrow U+2192 as its UTF-8 bytes.
    Add(rules, "(\\(|\\)|\\[|\\]|MARKER|\xE2\x86\x92)", Wrap("FFFFFF88", "$0"));
}

void BVSyntaxHighlightingLocalLog::Highlight(std::string& line)
{
    Apply(line, rules);
}
