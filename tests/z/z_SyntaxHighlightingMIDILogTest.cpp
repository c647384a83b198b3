#include "z_SyntaxHighlightingMIDILog.h"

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

TEST(SyntaxHighlightingMIDILog, ColoursTheWordsOfALine)
{
    z::SyntaxHighlightingMIDILog highlighter;
    EXPECT_EQ("MIDI", highlighter.GetName());
    const std::string G = "78C76AFF", Y = "FFFF00FF", P = "EE61C9FF", B = "66D9EFFF", W = "FFFFFF88";
    struct Case
    {
        std::string line;
        std::string coloured;
    };
    const Case cases[] = {
        {"RECEIVE    | ENDPOINT(Keys) TYPE(NOTE_ON) CHANNEL(1) DATA1(60) DATA2(100)",
         Wrap(G, "RECEIVE") + "    | " + Wrap(B, "ENDPOINT") + Wrap(W, "(") + "Keys" + Wrap(W, ")") + " " +
             Wrap(B, "TYPE") + Wrap(W, "(") + Wrap(P, "NOTE_ON") + Wrap(W, ")") + " " + Wrap(B, "CHANNEL") +
             Wrap(W, "(") + "1" + Wrap(W, ")") + " " + Wrap(B, "DATA1") + Wrap(W, "(") + "60" + Wrap(W, ")") + " " +
             Wrap(B, "DATA2") + Wrap(W, "(") + "100" + Wrap(W, ")")},
        {"CONNECT    | ENDPOINT(CLOCK)",
         Wrap(Y, "CONNECT") + "    | " + Wrap(B, "ENDPOINT") + Wrap(W, "(") + Wrap(P, "CLOCK") + Wrap(W, ")")},
        {"DISCONNECT | x", Wrap(Y, "DISCONNECT") + " | x"},
        {"WARNING    | Discarding message: DISCARDED",
         Wrap(P, "WARNING") + "    | Discarding message: " + Wrap(P, "DISCARDED")},
        {"SEND TYPE(NRPN) PARAMETER(1) VALUE(2) DATA(3)",
         Wrap(G, "SEND") + " " + Wrap(B, "TYPE") + Wrap(W, "(") + Wrap(P, "NRPN") + Wrap(W, ")") + " " +
             Wrap(B, "PARAMETER") + Wrap(W, "(") + "1" + Wrap(W, ")") + " " + Wrap(B, "VALUE") + Wrap(W, "(") + "2" +
             Wrap(W, ")") + " " + Wrap(B, "DATA") + Wrap(W, "(") + "3" + Wrap(W, ")")},
        {"MARKER", Wrap(W, "MARKER")},
        {"RECEIVED STOPPED NOTE_ONE", "RECEIVED STOPPED NOTE_ONE"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        highlighter.Highlight(line);
        EXPECT_EQ(c.coloured, line);
    }
}
