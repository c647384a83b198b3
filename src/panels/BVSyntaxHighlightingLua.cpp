/*
 * Colours one line of Lua source for the script editor by rewriting it with inline colour markup.
 * Comments and strings are cut out first, the remaining rules are substituted over what is left,
 * and then the cut pieces are put back in one shared colour. Each replacement wraps its captured
 * text between an opening markup string and kEnd.
 */
#include "BVSyntaxHighlightingLua.h"

#include <vector>

namespace
{

const std::string kEsc = "\033";
const std::string kCutColor = kEsc + "c78c76aff" + kEsc;
const std::string kEnd = kEsc + "c" + kEsc;

}

BVSyntaxHighlightingLua::BVSyntaxHighlightingLua()
    : z::SyntaxHighlighting("Lua")
    , comments("(--.*)$", 0, true)
    , strings("('.*?'|\".*?\")", 0, true)
    , numbers("\\b([0-9]*\\.[0-9]+|[0-9]+)\\b", 0, true)
    , keywords("\\b(local|function|end|do|for|while|break|if|else|elseif|then|return|not|or|and|repeat|until)\\b",
               0, true)
    , constants("\\b(true|false|nil|self|root|Color|Colors|Rectangle|ControlType|Shape|OutlineStyle|ButtonType|"
                "RadioType|Response|Orientation|AlignH|AlignV|PointerState|ValueType|ValueField|ValueProperty|"
                "MIDIMessageType|Font|GamepadInput|Vec[234])\\b",
                0, true)
    , functions("(print|tonumber|tostring|type|ipairs|pairs|next|select|unpack|error|getVersion|getMillis|getDate|"
                "getTime|hasAccelerometer|getAccelerometer|hasGyroscope|getGyroscope|getBatteryLevel|bytesToInt|"
                "bytesToFloat|math\\..*?|table\\..*?|string\\..*?)(\\W)",
                0, true)
    , numberReplacement(kEsc + "cAE81FFFF" + kEsc + "$0" + kEnd)
    , keywordReplacement(kEsc + "cffff00ff" + kEsc + "$1" + kEnd)
    , constantReplacement(kEsc + "cee61c9ff" + kEsc + "$1" + kEnd)
    , functionReplacement(kEsc + "c66D9EFFF" + kEsc + "$1" + kEnd + "$2")
{
}

void BVSyntaxHighlightingLua::Highlight(std::string& line)
{
    std::vector<std::string> cutComments;
    std::vector<std::string> cutStrings;
    // Comments are cut before strings, so quotes inside a comment are never taken as a string; the
    // pieces are put back in the reverse order of cutting.
    CutMatches(line, comments, cutComments);
    CutMatches(line, strings, cutStrings);
    numbers.subst(line, numberReplacement, Poco::RegularExpression::RE_GLOBAL);
    keywords.subst(line, keywordReplacement, Poco::RegularExpression::RE_GLOBAL);
    constants.subst(line, constantReplacement, Poco::RegularExpression::RE_GLOBAL);
    functions.subst(line, functionReplacement, Poco::RegularExpression::RE_GLOBAL);
    PutBack(line, cutStrings, kCutColor, kEnd);
    PutBack(line, cutComments, kCutColor, kEnd);
}
