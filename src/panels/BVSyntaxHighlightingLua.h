#pragma once
#include "z_SyntaxHighlighting.h"

#include <Poco/RegularExpression.h>

#include <string>

// The script editor's Lua colours: comments and strings (cut out first so no other rule touches
// them), numbers, keywords, the script API's constants and types, and built-in functions. The
// expressions are compiled once; Highlight changes no member. Main thread only.
class BVSyntaxHighlightingLua : public z::SyntaxHighlighting
{
public:
    BVSyntaxHighlightingLua();

    void Highlight(std::string& line) override;

private:
    Poco::RegularExpression comments;
    Poco::RegularExpression strings;
    Poco::RegularExpression numbers;
    Poco::RegularExpression keywords;
    Poco::RegularExpression constants;
    Poco::RegularExpression functions;
    std::string numberReplacement;
    std::string keywordReplacement;
    std::string constantReplacement;
    std::string functionReplacement;
};
