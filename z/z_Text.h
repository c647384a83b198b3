#pragma once
#include <Poco/UTFString.h>

#include <utf8.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Poco
{
class RegularExpression;
}

// UTF-8 text by code point, UTF-16 conversion, small byte-string helpers and text files.
// Positions and counts are code points unless bytes are named. Free functions without shared
// state, safe on any thread; those that change a text in place need the caller to own it.
namespace z
{

// ---- Code points ----

// 0 when the text is not valid UTF-8.
std::int64_t UTF8Length(const std::string& text);
// UTF8Length as a position or size.
std::size_t UTF8Count(const std::string& text);

// Checked iterators over the whole text.
utf8::iterator<std::string::iterator> UTF8Begin(std::string& text);
utf8::iterator<std::string::iterator> UTF8End(std::string& text);
utf8::iterator<std::string::const_iterator> UTF8Begin(const std::string& text);
utf8::iterator<std::string::const_iterator> UTF8End(const std::string& text);

// count code points from start on, or the rest when count is -1 or at least the whole length;
// empty when a position lies outside the text or the walk meets invalid UTF-8.
std::string UTF8Substring(const std::string& text, std::int64_t start, std::int64_t count);
// Inserts before code point index (index == length appends); out-of-range indices change nothing.
void UTF8Insert(std::string& text, const std::string& insertion, std::int64_t index);
// Erases count code points from index on (-1: the rest); out-of-range positions change nothing.
void UTF8Erase(std::string& text, std::int64_t index, std::int64_t count);
// Throws the utf8-cpp exception for invalid text of two bytes or more.
std::string UTF8Reverse(const std::string& text);
// Every invalid sequence replaced by U+FFFD.
std::string UTF8Sanitize(const std::string& text);
// The code points below U+0080, up to the first invalid sequence.
std::string UTF8ToASCII(const std::string& text);

// Invalid UTF-8 gives the unit 0xFFFF; invalid UTF-16 gives "?".
Poco::UTF16String UTF8ToUTF16(const std::string& text);
std::string UTF16ToUTF8(const Poco::UTF16String& text);

// ---- Word patterns of the text widgets ----

// Compiled once, UTF-8 mode without the check: the widgets hold only text made valid on entry.
// \w is ASCII letters, digits and underscore.
const Poco::RegularExpression& UTF8WordPattern();      // \w+
const Poco::RegularExpression& UTF8WordCharOrEnd();    // \w|$
const Poco::RegularExpression& UTF8NonWordCharOrEnd(); // \W|$

// ---- Byte strings ----

// Two upper-case hexadecimal digits per byte.
std::string HexEncode(const std::string& bytes);
// Tabs to spaces up to the next stop; startColumn applies to the first line only.
std::string ExpandTabs(const std::string& text, int tabWidth, int startColumn);
// Pads to width bytes with fill, after the text when atEnd, before it otherwise.
std::string PadString(const std::string& text, char fill, std::size_t width, bool atEnd);
void PadStringInPlace(std::string& text, char fill, std::size_t width, bool atEnd);
// Pieces of n bytes, the shorter remainder last; none for an empty text or n 0.
std::vector<std::string> SplitFixed(const std::string& text, std::size_t n);
// The key hash of the render back ends' state caches.
std::uint64_t HashCombine5(const std::array<std::int32_t, 5>& values);

// ---- Line endings and text files ----

// CR LF, CR and LF each become one LF.
std::string NormalizeLineEndings(const std::string& text);
// CR LF, CR and LF each become the platform's line ending (LF here).
std::string ToPlatformLineEndings(const std::string& text);
// Whole text files through ReadFile/WriteFile; on this platform the bytes pass unchanged.
std::string ReadFileText(const std::string& path);
void WriteFileText(const std::string& text, const std::string& path);

}
