/*
 * Checks that the GamePad log highlighter wraps recognised words of a log line in colour escapes,
 * covering event names, keys, parentheses and some values. Text it does not recognise is left
 * untouched.
 */
#include "z_SyntaxHighlightingGamePadLog.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

const std::string kGamePadEsc = "\x1B";

// A coloured span is ESC c, the colour, ESC, the text, then ESC c ESC with no colour to close it.
std::string WrapGamePad(const std::string& colour, const std::string& text)
{
    return kGamePadEsc + "c" + colour + kGamePadEsc + text + kGamePadEsc + "c" + kGamePadEsc;
}

}

TEST(SyntaxHighlightingGamePadLog, ColoursTheWordsOfALine)
{
    z::SyntaxHighlightingGamePadLog highlighter;
    EXPECT_EQ("GamePad", highlighter.GetName());
    const std::string G = "78C76AFF", Y = "FFFF00FF", P = "EE61C9FF", B = "66D9EFFF", W = "FFFFFF88";
    // Builds a key in its colour followed by its value between coloured parentheses; callers pass
    // the value already coloured where the highlighter colours it.
    const auto item = [&](const std::string& word, const std::string& value) {
        return WrapGamePad(B, word) + WrapGamePad(W, "(") + value + WrapGamePad(W, ")");
    };
    struct Case
    {
        std::string line;
        std::string coloured;
    };
    // Only the leading word inside TYPE is coloured. WARNING takes the value colour and keeps its
    // message plain, and INPUTS and BUTTONS stay plain because only whole words match.
    const Case cases[] = {
        {"INPUT      | ENDPOINT(Pad) TYPE(BUTTON 3) VALUE(1)",
         WrapGamePad(G, "INPUT") + "      | " + item("ENDPOINT", "Pad") + " " +
             item("TYPE", WrapGamePad(P, "BUTTON") + " 3") + " " + item("VALUE", "1")},
        {"INPUT | TYPE(BUTTON_A) TYPE(AXIS 0) TYPE(BUMPER_RIGHT)",
         WrapGamePad(G, "INPUT") + " | " + item("TYPE", WrapGamePad(P, "BUTTON_A")) + " " +
             item("TYPE", WrapGamePad(P, "AXIS") + " 0") + " " + item("TYPE", WrapGamePad(P, "BUMPER_RIGHT"))},
        {"CONNECT    | ENDPOINT(X) WARNING(No controller mapping found for GUID 'g')",
         WrapGamePad(Y, "CONNECT") + "    | " + item("ENDPOINT", "X") + " " + WrapGamePad(P, "WARNING") +
             WrapGamePad(W, "(") + "No controller mapping found for GUID 'g'" + WrapGamePad(W, ")")},
        {"DISCONNECT MARKER", WrapGamePad(Y, "DISCONNECT") + " " + WrapGamePad(W, "MARKER")},
        {"INPUTS BUTTONS", "INPUTS BUTTONS"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        highlighter.Highlight(line);
        EXPECT_EQ(c.coloured, line);
    }
}
