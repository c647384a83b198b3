/*
 * Checks the MIDI log highlighter the same way: event names, keys, parentheses and recognised
 * values in a line are wrapped in colour escapes, and other text is left as it is.
 */
#include "z_SyntaxHighlightingMIDILog.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

const std::string kMIDIEsc = "\x1B";

// Uses the same span layout as the GamePad test: ESC c, colour, ESC, text, ESC c ESC.
std::string WrapMIDI(const std::string& colour, const std::string& text)
{
    return kMIDIEsc + "c" + colour + kMIDIEsc + text + kMIDIEsc + "c" + kMIDIEsc;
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
    // Inside parentheses only known values such as NOTE_ON, CLOCK and NRPN are coloured, while
    // Keys and numbers stay plain. DISCARDED is coloured even in free text. RECEIVED and NOTE_ONE
    // stay plain although they begin with RECEIVE and NOTE_ON.
    const Case cases[] = {
        {"RECEIVE    | ENDPOINT(Keys) TYPE(NOTE_ON) CHANNEL(1) DATA1(60) DATA2(100)",
         WrapMIDI(G, "RECEIVE") + "    | " + WrapMIDI(B, "ENDPOINT") + WrapMIDI(W, "(") + "Keys" + WrapMIDI(W, ")") +
             " " + WrapMIDI(B, "TYPE") + WrapMIDI(W, "(") + WrapMIDI(P, "NOTE_ON") + WrapMIDI(W, ")") + " " +
             WrapMIDI(B, "CHANNEL") + WrapMIDI(W, "(") + "1" + WrapMIDI(W, ")") + " " + WrapMIDI(B, "DATA1") +
             WrapMIDI(W, "(") + "60" + WrapMIDI(W, ")") + " " + WrapMIDI(B, "DATA2") + WrapMIDI(W, "(") + "100" +
             WrapMIDI(W, ")")},
        {"CONNECT    | ENDPOINT(CLOCK)", WrapMIDI(Y, "CONNECT") + "    | " + WrapMIDI(B, "ENDPOINT") +
                                             WrapMIDI(W, "(") + WrapMIDI(P, "CLOCK") + WrapMIDI(W, ")")},
        {"DISCONNECT | x", WrapMIDI(Y, "DISCONNECT") + " | x"},
        {"WARNING    | Discarding message: DISCARDED",
         WrapMIDI(P, "WARNING") + "    | Discarding message: " + WrapMIDI(P, "DISCARDED")},
        {"SEND TYPE(NRPN) PARAMETER(1) VALUE(2) DATA(3)",
         WrapMIDI(G, "SEND") + " " + WrapMIDI(B, "TYPE") + WrapMIDI(W, "(") + WrapMIDI(P, "NRPN") + WrapMIDI(W, ")") +
             " " + WrapMIDI(B, "PARAMETER") + WrapMIDI(W, "(") + "1" + WrapMIDI(W, ")") + " " + WrapMIDI(B, "VALUE") +
             WrapMIDI(W, "(") + "2" + WrapMIDI(W, ")") + " " + WrapMIDI(B, "DATA") + WrapMIDI(W, "(") + "3" +
             WrapMIDI(W, ")")},
        {"MARKER", WrapMIDI(W, "MARKER")},
        {"RECEIVED STOPPED NOTE_ONE", "RECEIVED STOPPED NOTE_ONE"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // Highlight rewrites its argument in place, so each case works on a copy.
        std::string line = c.line;
        highlighter.Highlight(line);
        EXPECT_EQ(c.coloured, line);
    }
}
