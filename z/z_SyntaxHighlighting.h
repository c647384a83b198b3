#pragma once
#include <Poco/RegularExpression.h>

#include <memory>
#include <string>
#include <vector>

namespace z
{

// Base of the line highlighters: Highlight rewrites one line with inline colour markup
// (ESC "c" RRGGBBAA ESC ... ESC "c" ESC). A text area passes a copy of each drawn line through
// its highlighter, which it does not own. Highlight changes no member, so one highlighter can
// serve several views. Main thread only.
class SyntaxHighlighting
{
public:
    // Stands in for a text cut out of the line while the rules run; a non-word character.
    static constexpr char kPlaceholder = '\x1A';

    explicit SyntaxHighlighting(const std::string& name) : name(name) {}
    virtual ~SyntaxHighlighting() = default;
    SyntaxHighlighting(const SyntaxHighlighting&) = delete;
    SyntaxHighlighting& operator=(const SyntaxHighlighting&) = delete;

    virtual void Highlight(std::string& line) = 0;

    const std::string& GetName() const { return name; }

    // ---- Helpers of the derived classes ----

    // Replaces each match, left to right, by one placeholder and appends the matched text to
    // matches. The pattern must not match empty text.
    static void ExtractMatches(std::string& line, const Poco::RegularExpression& pattern, std::vector<std::string>& matches);
    // Replaces placeholders left to right, one per item, by prefix + item + suffix. Each search
    // starts where the previous item was put, so a placeholder inside a restored text is found
    // by the next item. Items without a placeholder left are dropped.
    static void RestoreMatches(std::string& line, const std::vector<std::string>& matches, const std::string& prefix, const std::string& suffix);
    // The log highlighters' names for the two helpers above.
    static void CutMatches(std::string& line, const Poco::RegularExpression& pattern, std::vector<std::string>& matches)
    {
        ExtractMatches(line, pattern, matches);
    }
    static void PutBack(std::string& line, const std::vector<std::string>& matches, const std::string& prefix, const std::string& suffix)
    {
        RestoreMatches(line, matches, prefix, suffix);
    }

    // ESC "c" colour ESC group ESC "c" ESC: the group (e.g. "$1") in the colour (RRGGBBAA).
    static std::string Wrap(const std::string& colour, const std::string& group);
    // What RestoreMatches puts around a cut comment, string or preprocessor line.
    static const std::string kCutPrefix;
    static const std::string kCutSuffix;

protected:
    // One substitution rule: every match of the pattern replaced by the replacement text.
    struct Rule
    {
        Rule(const std::string& pattern, std::string replacement);
        Poco::RegularExpression pattern;
        std::string replacement;
    };
    using Rules = std::vector<std::unique_ptr<const Rule>>;
    static void Add(Rules& rules, const std::string& pattern, std::string replacement);
    static void Apply(std::string& line, const Rules& rules);

private:
    std::string name;
};

}
