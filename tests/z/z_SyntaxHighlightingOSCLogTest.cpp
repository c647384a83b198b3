/*
 * Checks that the OSC log highlighter wraps each keyword of a log line in colour markup and leaves
 * other text as it is. Wrap builds the expected markup: an ESC, "c", the colour and an ESC open a
 * span, and ESC "c" ESC closes it. The item lambda builds a keyword followed by a bracketed value,
 * with both brackets in the W colour. Each case highlights a copy of its line in place and
 * compares the whole result.
 */
#include "z_SyntaxHighlightingOSCLog.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

const std::string kOSCEsc = "\x1B";

std::string Wrap(const std::string& colour, const std::string& text)
{
    return kOSCEsc + "c" + colour + kOSCEsc + text + kOSCEsc + "c" + kOSCEsc;
}

}

TEST(SyntaxHighlightingOSCLog, ColoursTheWordsOfALine)
{
    z::SyntaxHighlightingOSCLog highlighter;
    EXPECT_EQ("OSC", highlighter.GetName());
    const std::string G = "78C76AFF", Y = "FFFF00FF", P = "EE61C9FF", B = "66D9EFFF", W = "FFFFFF88";
    const auto item = [&](const std::string& word, const std::string& colour, const std::string& value) {
        return Wrap(colour, word) + Wrap(W, "(") + value + Wrap(W, ")");
    };
    struct Case
    {
        std::string line;
        std::string coloured;
    };
    // Case two shows a stray ")" still gets the W colour with no opening bracket before it. The
    // last case shows SEND inside SENDING and FLOAT inside FLOATS stay plain, so keywords match
    // only as whole words.
    const Case cases[] = {
        {"RECEIVE    | ENDPOINT(127.0.0.1:9000) ADDRESS(/fader1) FLOAT(0.5)",
         Wrap(G, "RECEIVE") + "    | " + item("ENDPOINT", B, "127.0.0.1:9000") + " " + item("ADDRESS", B, "/fader1") +
             " " + item("FLOAT", P, "0.5")},
        {"SEND       | STRING(a) SEND)",
         Wrap(G, "SEND") + "       | " + item("STRING", P, "a") + " " + Wrap(G, "SEND") + Wrap(W, ")")},
        {"CONNECT    | ENDPOINT([::]:8000)", Wrap(Y, "CONNECT") + "    | " + item("ENDPOINT", B, "[::]:8000")},
        {"DISCONNECT NIL INFINITUM MULTICAST",
         Wrap(Y, "DISCONNECT") + " " + Wrap(P, "NIL") + " " + Wrap(P, "INFINITUM") + " " + Wrap(B, "MULTICAST")},
        {"BOOL INT32 INT64 DOUBLE CHAR TIMETAG BLOB MIDI",
         Wrap(P, "BOOL") + " " + Wrap(P, "INT32") + " " + Wrap(P, "INT64") + " " + Wrap(P, "DOUBLE") + " " +
             Wrap(P, "CHAR") + " " + Wrap(P, "TIMETAG") + " " + Wrap(P, "BLOB") + " " + Wrap(P, "MIDI")},
        {"MARKER", Wrap(W, "MARKER")},
        {"SENDING FLOATS /midi", "SENDING FLOATS /midi"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        highlighter.Highlight(line);
        EXPECT_EQ(c.coloured, line);
    }
}
