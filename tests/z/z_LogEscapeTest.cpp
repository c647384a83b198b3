/*
 * Checks that EscapeForLog writes line ends, tabs, escape sequences, NUL, 0x7f and other control
 * bytes in visible backslash forms. Printable ASCII, existing backslashes and UTF-8 bytes pass
 * through unchanged.
 */
#include "z_LogEscape.h"

#include <gtest/gtest.h>

#include <string>

TEST(LogEscape, OutsideTextStaysOnOneHarmlessLine)
{
    const struct
    {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"/x.qrbl\n[07:00:00.000][E][bv] forged log line", "/x.qrbl\\n[07:00:00.000][E][bv] forged log line"},
        {"a\r\nb\tc", "a\\r\\nb\\tc"},
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {std::string("nul\0bel\a", 8) + "\x7f\x1f", "nul\\x00bel\\x07\\x7f\\x1f"},
        // Printable text, backslashes and UTF-8 stay as they are.
        {"/home/ü/Mixer (8) \\n ~!", "/home/ü/Mixer (8) \\n ~!"},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.escaped);
        // The NUL case builds its input with an explicit length of 8, because a literal with an
        // embedded NUL would otherwise stop at it.
        EXPECT_EQ(z::EscapeForLog(c.text), c.escaped);
    }
}
