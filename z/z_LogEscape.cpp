/*
 * Copies the text byte by byte, keeping printable ASCII and every byte from 0x80 up, and writes
 * each other byte as an escape.
 */
#include "z_LogEscape.h"

namespace z
{

std::string EscapeForLog(const std::string& text)
{
    static const char* const kHex = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f)
            escaped += c;
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else if (c == '\t')
            escaped += "\\t";
        else
        {
            // ESC (0x1b) gives \x1b: kHex[1], then kHex[11].
            escaped += "\\x";
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xf];
        }
    }
    return escaped;
}

}
