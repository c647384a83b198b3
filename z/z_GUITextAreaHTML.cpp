/*
 * Shows HTML documents as display text in a read-only text area. Convert runs a fixed sequence of
 * Poco regular expression substitutions, then removes the remaining tags with StripTags and
 * decodes a few entities. SetText refuses documents over kMaxInput and, when a pattern throws,
 * falls back to StripTags alone. A factory object in this file creates the view for the type name
 * "textAreaHTML".
 */
#include "z_GUITextAreaHTML.h"

#include "z_Factory.h"
#include "z_Log.h"
#include "z_Text.h"

#include <Poco/Exception.h>
#include <Poco/RegularExpression.h>
#include <Poco/String.h>

namespace z
{

namespace
{

// Creates a GUITextAreaHTML for the type name "textAreaHTML"; its one instance is a static object
// of this file.
class textAreaHTMLViewFactory : public FactoryBase<GUIView>
{
public:
    textAreaHTMLViewFactory() : FactoryBase<GUIView>("textAreaHTML", typeid(GUITextAreaHTML)) {}

    GUIView* Create() override { return new GUITextAreaHTML(); }
};

textAreaHTMLViewFactory textAreaHTMLFactory;

using RE = Poco::RegularExpression;
// The UTF-8 check is skipped because every input reaches the patterns through UTF8Sanitize first.
constexpr int kUTF8 = RE::RE_UTF8 | RE::RE_NO_UTF8_CHECK;
// Multiline: ^ and $ match at each line break.
constexpr int kM = kUTF8 | RE::RE_MULTILINE;
// Caseless and dot-all, so a tag's content may span lines and tag names match in any case.
constexpr int kIMS = kUTF8 | RE::RE_CASELESS | RE::RE_MULTILINE | RE::RE_DOTALL;

void SubstituteAll(std::string& text, const RE& pattern, const std::string& replacement)
{
    pattern.subst(text, replacement, RE::RE_GLOBAL);
}

}

GUITextAreaHTML::GUITextAreaHTML()
{
    editable = false;
    SetFlag(GUIViewFlag::FOCUSABLE, false);
}

GUITextAreaHTML::~GUITextAreaHTML() = default;

std::string GUITextAreaHTML::Convert(const std::string& html, bool preformatted)
{
    // Patterns are compiled and studied once, on the first call. This one drops lines holding only
    // spaces and tabs, with their \n, \r\n or \r break.
    static const RE blankLines("^(?:[\\t ]*(?:\\r?\\n|\\r))+", kM, true);
    static const RE paragraphEnd("<p/>|</p>", kM, true);
    // Removes everything up to and including the <body> tag, everything from </body> on, comments,
    // and script and style blocks with their content.
    static const RE outside("^.*<body.*?>|</body>.*$|<!.*?\\-\\->|<script.*?/script>|<style.*?/style>", kIMS, true);
    // List items become " - " plus their content before StripTags would remove the tags.
    static const RE listItem("\\w*?<li>(.*?)</li>", kIMS, true);
    static const RE headings[] = {
        RE("<h1>(.*?)</h1>", kIMS, true), RE("<h2>(.*?)</h2>", kIMS, true), RE("<h3>(.*?)</h3>", kIMS, true),
        RE("<h4>(.*?)</h4>", kIMS, true), RE("<h5>(.*?)</h5>", kIMS, true), RE("<h6>(.*?)</h6>", kIMS, true),
    };
    // One step string per heading level, h1 to h6, placed into the escape sequences built below.
    static const char* const steps[] = {"+8", "+8", "+6", "+3", "+8", "+2"};
    static_assert(std::size(headings) == std::size(steps));

    std::string text = UTF8Sanitize(html);
    // Preformatted documents keep their blank lines and paragraph ends as written.
    if (!preformatted)
    {
        SubstituteAll(text, blankLines, "");
        SubstituteAll(text, paragraphEnd, "\n");
    }
    SubstituteAll(text, outside, "");
    SubstituteAll(text, listItem, " - $1");
    for (std::size_t i = 0; i < std::size(headings); ++i)
    {
        // Each heading is put on its own line between the escape sequences; outside preformatted
        // text a line break follows it too.
        std::string replacement = std::string("\n\x1Bs") + steps[i] + "\x1B$1\x1Bs\x1B";
        if (!preformatted)
            replacement += "\n";
        SubstituteAll(text, headings[i], replacement);
    }
    text = StripTags(text);
    // Entities are decoded after the tags are stripped, so a decoded "<" is never taken for the
    // start of a tag.
    Poco::replaceInPlace(text, std::string("&lt;"), std::string("<"));
    Poco::replaceInPlace(text, std::string("&gt;"), std::string(">"));
    // A bullet character (U+2022) becomes "-", matching the list item markers.
    Poco::replaceInPlace(text, std::string("\xE2\x80\xA2"), std::string("-"));
    Poco::trimInPlace(text);
    // The trimmed text always starts with a line break.
    return "\n" + text;
}

std::string GUITextAreaHTML::StripTags(const std::string& html)
{
    // What a global "<.*?>" substitution gives, in one pass: the lazy pattern backtracks over
    // every later character for each "<" without a ">", quadratic on hostile input.
    std::string text;
    text.reserve(html.size());
    std::size_t at = 0;
    // Example: "a<b>c<d" keeps "a", skips "<b>", then finds no ">" after the second "<" and keeps
    // "c<d", giving "ac<d".
    while (at < html.size())
    {
        const std::size_t open = html.find('<', at);
        const std::size_t close = open == std::string::npos ? std::string::npos : html.find('>', open + 1);
        if (close == std::string::npos)
        {
            text.append(html, at, std::string::npos);
            break;
        }
        text.append(html, at, open - at);
        at = close + 1;
    }
    // Cutting at tag boundaries can leave partial byte sequences, so the result is sanitized
    // again.
    return UTF8Sanitize(text);
}

void GUITextAreaHTML::SetText(const std::string& html)
{
    // An oversized document empties the area rather than showing part of it.
    if (html.size() > kMaxInput)
    {
        LogError(GetFrameworkLogger(), "HTML text of %z bytes refused: the limit is %z bytes", html.size(), kMaxInput);
        GUITextArea::SetText("");
        return;
    }
    std::string text;
    try
    {
        text = Convert(html, preformatted);
    }
    catch (const Poco::Exception& e)
    {
        LogWarning(GetFrameworkLogger(), "HTML text shown without its tags: " + e.displayText());
        // The fallback also gets the leading line break, so both paths start the same way.
        text = "\n" + Poco::trim(StripTags(html));
    }
    GUITextArea::SetText(text);
}

}
