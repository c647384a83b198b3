/*
 * Registers five regex rules that wrap script log keywords and brackets in colour markup, with $0
 * keeping the matched text. Highlight applies the rules to each line in place.
 */
#include "BVSyntaxHighlightingScriptLog.h"

BVSyntaxHighlightingScriptLog::BVSyntaxHighlightingScriptLog() : z::SyntaxHighlighting("Script")
{
    Add(rules, R"(\b(CONTROL|SCRIPT)\b)", Wrap("78C76AFF", "$0"));
    Add(rules, R"(\b(RUNTIME|SYNTAX|MEMORY|FILE|UNKNOWN)\b)", Wrap("FFFF00FF", "$0"));
    Add(rules, R"(\b(ERROR|WARNING)\b)", Wrap("EE61C9FF", "$0"));
    Add(rules, R"(\b(ROOT)\b)", Wrap("66D9EFFF", "$0"));
    Add(rules, R"((\(|\)|\[|\]|MARKER))", Wrap("FFFFFF88", "$0"));
}

void BVSyntaxHighlightingScriptLog::Highlight(std::string& line)
{
    Apply(line, rules);
}
