#include "z_SyntaxHighlightingGamePadLog.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

const std::string ESC = "\x1B";

std::string Wrap(const std::string& colour, const std::string& text)
{
    return ESC + "c" + colour + ESC + text + ESC + "c" + ESC;
}

}

TEST(SyntaxHighlightingGamePadLog, ColoursTheWordsOfALine)
{
    z::SyntaxHighlightingGamePadLog highlighter;
    EXPECT_EQ("GamePad", highlighter.GetName());
    const std::string G = "78C76AFF", Y = "FFFF00FF", P = "EE61C9FF", B = "66D9EFFF", W = "FFFFFF88";
    const auto item = [&](const std::string& word, const std::string& value) {
        return Wrap(B, word) + Wrap(W, "(") + value + Wrap(W, ")");
    };
    struct Case
    {
        std::string line;
        std::string coloured;
    };
    const Case cases[] = {
        {"INPUT      | ENDPOINT(Pad) TYPE(BUTTON 3) VALUE(1)", Wrap(G, "INPUT") + "      | " + item("ENDPOINT", "Pad") +
                                                                   " " + item("TYPE", Wrap(P, "BUTTON") + " 3") + " " +
                                                                   item("VALUE", "1")},
        {"INPUT | TYPE(BUTTON_A) TYPE(AXIS 0) TYPE(BUMPER_RIGHT)",
         Wrap(G, "INPUT") + " | " + item("TYPE", Wrap(P, "BUTTON_A")) + " " + item("TYPE", Wrap(P, "AXIS") + " 0") +
             " " + item("TYPE", Wrap(P, "BUMPER_RIGHT"))},
        {"CONNECT    | ENDPOINT(X) WARNING(No controller mapping found for GUID 'g')",
         Wrap(Y, "CONNECT") + "    | " + item("ENDPOINT", "X") + " " + Wrap(P, "WARNING") + Wrap(W, "(") +
             "No controller mapping found for GUID 'g'" + Wrap(W, ")")},
        {"DISCONNECT MARKER", Wrap(Y, "DISCONNECT") + " " + Wrap(W, "MARKER")},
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
