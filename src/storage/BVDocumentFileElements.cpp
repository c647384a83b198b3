/*
 * Writes the one-value XML elements of the document file. Each number is formatted into a stack
 * buffer with std::to_chars, which ignores the locale, and the text goes to a single raw writer
 * that adds the tags and the newline text. The rectangle writer nests four float elements inside
 * its own tags.
 */
#include "BVDocumentFileElements.h"

#include <charconv>
#include <ostream>

namespace z
{
namespace
{

void WriteRaw(const std::string& name, const char* first, const char* last, std::ostream& stream,
              const std::string& newline)
{
    stream << '<' << name << '>';
    // The content is written unescaped; the callers here pass only number text.
    stream.write(first, last - first);
    stream << "</" << name << '>' << newline;
}

template <class T>
void WriteNumber(const std::string& name, T value, std::ostream& stream, const std::string& newline)
{
    // The callers pass 32-bit integers, which need at most 11 characters (for example
    // -2147483648), so 16 is enough.
    char text[16];
    const std::to_chars_result result = std::to_chars(text, text + sizeof(text), value);
    WriteRaw(name, text, result.ptr, stream, newline);
}

}

void XMLWriteBool(const std::string& name, bool value, std::ostream& stream, const std::string& newline)
{
    // A single character, written through the same raw path as a range of length one.
    const char text = value ? '1' : '0';
    WriteRaw(name, &text, &text + 1, stream, newline);
}

void XMLWriteInt(const std::string& name, std::int32_t value, std::ostream& stream, const std::string& newline)
{
    WriteNumber(name, value, stream, newline);
}

void XMLWriteUnsigned(const std::string& name, std::uint32_t value, std::ostream& stream, const std::string& newline)
{
    WriteNumber(name, value, stream, newline);
}

std::string FormatDocumentFloat(float value)
{
    // %g with six digits, which is what an ostream does by default, without the locale.
    char text[32];
    // Six significant digits in general form, with trailing zeros dropped. For example, 0.1f gives
    // "0.1" and 1234567.0f gives "1.23457e+06".
    const std::to_chars_result result =
        std::to_chars(text, text + sizeof(text), static_cast<double>(value), std::chars_format::general, 6);
    return std::string(text, result.ptr);
}

void XMLWriteFloat(const std::string& name, float value, std::ostream& stream, const std::string& newline)
{
    const std::string text = FormatDocumentFloat(value);
    WriteRaw(name, text.data(), text.data() + text.size(), stream, newline);
}

void XMLWriteRectangle(const std::string& name, const Rectangle<float>& value, std::ostream& stream,
                       const std::string& newline)
{
    // The start tag gets its own newline, so each coordinate element sits on a line of its own.
    stream << '<' << name << '>' << newline;
    XMLWriteFloat("x", value.x, stream, newline);
    XMLWriteFloat("y", value.y, stream, newline);
    XMLWriteFloat("w", value.w, stream, newline);
    XMLWriteFloat("h", value.h, stream, newline);
    stream << "</" << name << '>' << newline;
}

}
