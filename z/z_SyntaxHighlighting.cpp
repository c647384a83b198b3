/*
 * Shared machinery of the highlighters: cut regions out of a line behind placeholders, run an
 * ordered list of regex substitutions over the rest, then put the cut text back wrapped in colour
 * markup. Derived classes build their Rules once in their constructor and call these helpers from
 * Highlight, so each call works only on the line it is given.
 */
#include "z_SyntaxHighlighting.h"

namespace z
{

const std::string SyntaxHighlighting::kCutPrefix = "\x1b" "c78c76aff" "\x1b";
const std::string SyntaxHighlighting::kCutSuffix = "\x1b" "c" "\x1b";

void SyntaxHighlighting::ExtractMatches(std::string& line, const Poco::RegularExpression& pattern, std::vector<std::string>& matches)
{
    std::string::size_type offset = 0;
    while (offset < line.size())
    {
        Poco::RegularExpression::Match match;
        if (pattern.match(line, offset, match) == 0 || match.offset == std::string::npos)
            return;
        // An empty match would never advance; the cut patterns never give one.
        if (match.length == 0)
            return;
        matches.push_back(line.substr(match.offset, match.length));
        line.replace(match.offset, match.length, 1, kPlaceholder);
        // The search resumes at the placeholder just written. For example, "x = 1 // hi" becomes
        // "x = 1 " plus a placeholder, with "// hi" stored, and the next search from there finds
        // nothing.
        offset = match.offset;
    }
}

void SyntaxHighlighting::RestoreMatches(std::string& line, const std::vector<std::string>& matches, const std::string& prefix, const std::string& suffix)
{
    std::string::size_type position = 0;
    for (const std::string& text : matches)
    {
        position = line.find(kPlaceholder, position);
        if (position == std::string::npos)
            return;
        line.replace(position, 1, prefix + text + suffix);
    }
}

std::string SyntaxHighlighting::Wrap(const std::string& colour, const std::string& group)
{
    // Wrap("AE81FFFF", "$0") gives ESC "cAE81FFFF" ESC "$0" ESC "c" ESC, and the substitution
    // later fills in the matched text for $0.
    return "\x1b" "c" + colour + "\x1b" + group + "\x1b" "c" "\x1b";
}

SyntaxHighlighting::Rule::Rule(const std::string& pattern, std::string replacement)
    : pattern(pattern, 0, true)
    , replacement(std::move(replacement))
{
}

void SyntaxHighlighting::Add(Rules& rules, const std::string& pattern, std::string replacement)
{
    rules.push_back(std::make_unique<const Rule>(pattern, std::move(replacement)));
}

void SyntaxHighlighting::Apply(std::string& line, const Rules& rules)
{
    // Rules run in list order, each over the output of those before it, so a later pattern sees
    // the markup that earlier ones added.
    for (const auto& rule : rules)
        rule->pattern.subst(line, rule->replacement, Poco::RegularExpression::RE_GLOBAL);
}

}
