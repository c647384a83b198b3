/*
 * Checks the Lua highlighter's exact output line by line. Each coloured span is an escape byte,
 * "c", a colour code and another escape byte, then the text, then escape, "c", escape. Colored
 * builds that markup so each case can state its expected line as plain pieces around coloured
 * ones.
 */
#include "BVSyntaxHighlightingLua.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

const std::string E = "\x1b";

std::string Colored(const std::string& colour, const std::string& text)
{
    // The closing "c" has no colour code, which ends the span before the following plain text.
    return E + "c" + colour + E + text + E + "c" + E;
}

struct Case
{
    const char* name;
    std::string line;
    std::string expected;
};

}

TEST(BVSyntaxHighlightingLua, ColoursEachRuleWithExactMarkup)
{
    // Each case is a source line and the marked-up line it must become. A built-in name is
    // coloured only before a parenthesis, so "print" on its own stays plain while "print(1)" is
    // coloured.
    const Case cases[] = {
        {"number then comment", "x = 10 -- set", "x = " + Colored("AE81FFFF", "10") + " " + Colored("78c76aff", "-- set")},
        {"decimal number", "y = 1.5", "y = " + Colored("AE81FFFF", "1.5")},
        // No word boundary before a leading point: only the digits after it count.
        {"leading point", "y = .5", "y = ." + Colored("AE81FFFF", "5")},
        {"keyword and constant", "local t = true",
         Colored("ffff00ff", "local") + " t = " + Colored("ee61c9ff", "true")},
        {"API type", "c = Colors.red", "c = " + Colored("ee61c9ff", "Colors") + ".red"},
        {"string keeps its words", "s = \"end 5\"", "s = " + Colored("78c76aff", "\"end 5\"")},
        {"dashes inside a string start a comment", "s = 'a--b'", "s = 'a" + Colored("78c76aff", "--b'")},
        {"table function before a parenthesis", "v = math.floor(x)",
         "v = " + Colored("66D9EFFF", "math.floor") + "(x)"},
        {"built-in at the end of the line", "print", "print"},
        {"built-in call", "print(1)", Colored("66D9EFFF", "print") + "(" + Colored("AE81FFFF", "1") + ")"},
        {"plain text", "abc_def", "abc_def"},
    };
    // One highlighter runs every case, so the expected lines also assume nothing carries over from
    // one line to the next.
    BVSyntaxHighlightingLua highlighter;
    EXPECT_EQ(highlighter.GetName(), "Lua");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Highlight rewrites its argument in place, so the input is copied first.
        std::string line = c.line;
        highlighter.Highlight(line);
        EXPECT_EQ(line, c.expected);
    }
}
