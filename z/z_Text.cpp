/*
 * Implements the code point operations over std::string with utf8-cpp, and the UTF-16 conversions
 * and line ending handling with Poco. Walk is the shared step: the position-based functions turn
 * code point positions into byte offsets through it, and when it fails they change nothing. Each
 * function catches utf8-cpp exceptions itself, except UTF8Reverse, so invalid text mostly yields
 * 0, an empty string or a prefix. Text files go through ReadFile and WriteFile, and their line
 * endings are converted only when the platform's default ending is not LF.
 */
#include "z_Text.h"

#include "z_File.h"
#include "z_Log.h"

#include <Poco/LineEndingConverter.h>
#include <Poco/Logger.h>
#include <Poco/NumberFormatter.h>
#include <Poco/RegularExpression.h>
#include <Poco/StreamCopier.h>
#include <Poco/UnicodeConverter.h>

#include <iterator>
#include <sstream>

namespace z
{
namespace
{

// Steps count code points on from pos; false when the text ends first or holds invalid UTF-8.
bool Walk(const std::string& text, std::size_t& pos, std::int64_t count)
{
    // A negative count cannot be walked, so a negative start or index fails in every caller.
    if (count < 0)
        return false;
    auto it = text.begin() + static_cast<std::ptrdiff_t>(pos);
    try
    {
        for (std::int64_t i = 0; i < count; ++i)
        {
            // Reaching the end before count steps fails, but walking exactly to the end succeeds:
            // "ab" from 0 with count 2 ends at byte 2.
            if (it == text.end())
                return false;
            // next throws on a malformed or truncated sequence, and the catch turns that into
            // failure.
            utf8::next(it, text.end());
        }
    }
    catch (const utf8::exception&)
    {
        return false;
    }
    // pos is written only here, on success, so a failed walk leaves the caller's position as it
    // was.
    pos = static_cast<std::size_t>(it - text.begin());
    return true;
}

// Copies the whole stream into a string in 8192-byte chunks; when the source is a converter
// stream, the conversion happens during this read.
std::string ConvertLineEndings(std::istream& source)
{
    std::ostringstream out;
    Poco::StreamCopier::copyStream(source, out, 8192);
    return out.str();
}

// True when Poco's default line ending for this build is a lone LF, which lets the file functions
// skip conversion.
bool PlatformUsesLF()
{
    return Poco::LineEnding::NEWLINE_DEFAULT == Poco::LineEnding::NEWLINE_LF;
}

}

// distance throws on any invalid sequence, so a text with even one bad byte counts as 0 code
// points, the same as an empty one.
std::int64_t UTF8Length(const std::string& text)
{
    try
    {
        return static_cast<std::int64_t>(utf8::distance(text.begin(), text.end()));
    }
    catch (const utf8::exception&)
    {
        return 0;
    }
}

std::size_t UTF8Count(const std::string& text)
{
    return static_cast<std::size_t>(UTF8Length(text));
}

namespace
{
// RE_NO_UTF8_CHECK skips PCRE's validity check of the subject, so these patterns must only ever
// see valid UTF-8.
constexpr int kWordPatternOptions = Poco::RegularExpression::RE_UTF8 | Poco::RegularExpression::RE_NO_UTF8_CHECK;
}

const Poco::RegularExpression& UTF8WordPattern()
{
    // A function-local static is built once, on the first call, and studied because of the true
    // argument; every later call shares it.
    static const Poco::RegularExpression pattern("\\w+", kWordPatternOptions, true);
    return pattern;
}

const Poco::RegularExpression& UTF8WordCharOrEnd()
{
    // One word character or the end position, so a search from an offset inside the text finds a
    // match at its end at the latest.
    static const Poco::RegularExpression pattern("\\w|$", kWordPatternOptions, true);
    return pattern;
}

const Poco::RegularExpression& UTF8NonWordCharOrEnd()
{
    static const Poco::RegularExpression pattern("\\W|$", kWordPatternOptions, true);
    return pattern;
}

utf8::iterator<std::string::iterator> UTF8Begin(std::string& text)
{
    // utf8::iterator takes the current position plus the range bounds it checks against while
    // stepping; begin and end differ only in the starting position.
    return utf8::iterator<std::string::iterator>(text.begin(), text.begin(), text.end());
}

utf8::iterator<std::string::iterator> UTF8End(std::string& text)
{
    return utf8::iterator<std::string::iterator>(text.end(), text.begin(), text.end());
}

utf8::iterator<std::string::const_iterator> UTF8Begin(const std::string& text)
{
    return utf8::iterator<std::string::const_iterator>(text.begin(), text.begin(), text.end());
}

utf8::iterator<std::string::const_iterator> UTF8End(const std::string& text)
{
    return utf8::iterator<std::string::const_iterator>(text.end(), text.begin(), text.end());
}

std::string UTF8Substring(const std::string& text, std::int64_t start, std::int64_t count)
{
    std::size_t from = 0;
    // A start past the end or inside invalid text gives an empty result; a start equal to the
    // length walks to the end and also yields an empty string.
    if (!Walk(text, from, start))
        return std::string();
    // Any other negative count is a huge unsigned number and so takes the rest.
    if (count == -1 || static_cast<std::uint64_t>(count) >= static_cast<std::uint64_t>(UTF8Length(text)))
        return text.substr(from);
    std::size_t to = from;
    // Reached only when count is below the full length, so this walk fails just when the rest
    // holds fewer code points or meets invalid bytes.
    if (!Walk(text, to, count))
        return std::string();
    // Example: "héllo" with start 1 and count 2 gives from 1, then 'é' (two bytes) and 'l' take it
    // to 4, so the result is "él".
    return text.substr(from, to - from);
}

void UTF8Insert(std::string& text, const std::string& insertion, std::int64_t index)
{
    // Index 0 inserts at the front without walking.
    if (index == 0)
    {
        text.insert(0, insertion);
        return;
    }
    std::size_t pos = 0;
    // Walking exactly length steps lands on the end, so index == length appends; a larger or
    // negative index fails and nothing is inserted.
    if (Walk(text, pos, index))
        text.insert(pos, insertion);
}

void UTF8Erase(std::string& text, std::int64_t index, std::int64_t count)
{
    std::size_t from = 0;
    // A count below -1 or an index beyond the text changes nothing.
    if (count < -1 || !Walk(text, from, index))
        return;
    if (count == -1)
    {
        text.erase(from);
        return;
    }
    std::size_t to = from;
    // Unlike UTF8Substring, a count running past the end is not clamped: "abc" with index 1 and
    // count 5 fails the walk and stays "abc".
    if (Walk(text, to, count))
        text.erase(from, to - from);
}

std::string UTF8Reverse(const std::string& text)
{
    // Texts under two bytes come back unchanged without decoding, so a lone invalid byte never
    // throws here.
    if (text.size() < 2)
        return text;
    std::string result;
    result.reserve(text.size());
    auto it = text.end();
    // prior steps back one code point and throws on a malformed one; each code point is appended
    // in reverse order with its bytes kept, so "aé" becomes "éa".
    while (it != text.begin())
        utf8::append(utf8::prior(it, text.begin()), std::back_inserter(result));
    return result;
}

std::string UTF8Sanitize(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    // replace_invalid copies each valid sequence as it is and writes U+FFFD in place of each
    // invalid one.
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(result), 0xFFFD);
    return result;
}

std::string UTF8ToASCII(const std::string& text)
{
    std::string result;
    // The reservation is the code point count, which is 0 for invalid text; the string still grows
    // as needed.
    result.reserve(static_cast<std::size_t>(UTF8Length(text)));
    auto it = text.begin();
    try
    {
        // next throws at the first invalid sequence, and the empty catch keeps the ASCII gathered
        // so far, so "ab\xFFc" gives "ab".
        while (it != text.end())
        {
            const std::uint32_t codePoint = utf8::next(it, text.end());
            // Non-ASCII code points are dropped, so "héllo" gives "hllo".
            if (codePoint < 0x80)
                result.push_back(static_cast<char>(codePoint));
        }
    }
    catch (const utf8::exception&)
    {
    }
    return result;
}

Poco::UTF16String UTF8ToUTF16(const std::string& text)
{
    Poco::UTF16String result;
    Poco::UnicodeConverter::convert(text, result);
    return result;
}

std::string UTF16ToUTF8(const Poco::UTF16String& text)
{
    // The converter turns a lone low surrogate into invalid UTF-8 and lets a lone high one
    // swallow the unit after it; each lone surrogate becomes "?" first.
    Poco::UTF16String checked = text;
    // Example: {0xD800, 'A', 0xD83D, 0xDE00} becomes {'?', 'A', 0xD83D, 0xDE00}, because the first
    // high surrogate has no low one after it and the valid pair is stepped over together.
    for (std::size_t i = 0; i < checked.size(); ++i)
    {
        const bool high = checked[i] >= 0xD800 && checked[i] <= 0xDBFF;
        const bool low = checked[i] >= 0xDC00 && checked[i] <= 0xDFFF;
        // ++i steps past the low half of a valid pair, so it is never taken for a lone low
        // surrogate.
        if (high && i + 1 < checked.size() && checked[i + 1] >= 0xDC00 && checked[i + 1] <= 0xDFFF)
            ++i;
        else if (high || low)
            checked[i] = '?';
    }
    std::string result;
    Poco::UnicodeConverter::convert(checked, result);
    return result;
}

std::string HexEncode(const std::string& bytes)
{
    std::string result;
    result.reserve(bytes.size() * 2);
    // Reading each byte as unsigned char keeps bytes of 0x80 and above from sign-extending, and
    // appendHex pads each to two digits, so 0x0A becomes "0A".
    for (unsigned char byte : bytes)
        Poco::NumberFormatter::appendHex(result, static_cast<unsigned>(byte), 2);
    return result;
}

std::string ExpandTabs(const std::string& text, int tabWidth, int startColumn)
{
    // A width below 1 would divide by zero; treat it as 1.
    const int width = tabWidth < 1 ? 1 : tabWidth;
    std::string result;
    result.reserve(text.size());
    // A negative start column counts as 0.
    int column = startColumn < 0 ? 0 : startColumn;
    for (char c : text)
    {
        if (c == '\t')
        {
            // Adds spaces up to the next multiple of width: with width 4 at column 6, 4 - 6 % 4 =
            // 2 spaces move the column to 8; at column 8, a full 4 are added.
            const int spaces = width - column % width;
            result.append(static_cast<std::size_t>(spaces), ' ');
            column += spaces;
        }
        else if (c == '\n')
        {
            result.push_back(c);
            column = 0;
        }
        else
        {
            result.push_back(c);
            // Every other byte counts as one column, so a multi-byte UTF-8 character moves the
            // column on by its byte count.
            ++column;
        }
    }
    return result;
}

std::string PadString(const std::string& text, char fill, std::size_t width, bool atEnd)
{
    std::string result = text;
    PadStringInPlace(result, fill, width, atEnd);
    return result;
}

void PadStringInPlace(std::string& text, char fill, std::size_t width, bool atEnd)
{
    // A text already at or over width is left as it is and is never truncated.
    if (text.size() >= width)
        return;
    const std::size_t missing = width - text.size();
    // Example: "7" padded to width 3 with '0' before it gives "007".
    if (atEnd)
        text.append(missing, fill);
    else
        text.insert(0, missing, fill);
}

std::vector<std::string> SplitFixed(const std::string& text, std::size_t n)
{
    std::vector<std::string> pieces;
    // An n of 0 would never move pos on, so it returns no pieces.
    if (n == 0)
        return pieces;
    // substr clips the last piece at the end: "abcde" with n 2 gives "ab", "cd", "e".
    for (std::size_t pos = 0; pos < text.size(); pos += n)
        pieces.push_back(text.substr(pos, n));
    return pieces;
}

std::uint64_t HashCombine5(const std::array<std::int32_t, 5>& values)
{
    std::uint64_t seed = 0;
    for (std::int32_t value : values)
    {
        // Each value is sign-extended to 64 bits before the multiply, and the unsigned arithmetic
        // wraps modulo 2^64.
        const std::uint64_t h = static_cast<std::uint64_t>(static_cast<std::int64_t>(value)) * 2654435761ull;
        // The seed feeds back through its shifts, so the same five values in another order give a
        // different hash.
        seed ^= h + 0x9E3779B9ull + (seed << 6) + (seed >> 2);
    }
    return seed;
}

std::string NormalizeLineEndings(const std::string& text)
{
    std::istringstream in(text);
    // The input converter rewrites endings as the bytes are read, so ConvertLineEndings receives
    // them already as LF.
    Poco::InputLineEndingConverter converter(in, Poco::LineEnding::NEWLINE_LF);
    return ConvertLineEndings(converter);
}

std::string ToPlatformLineEndings(const std::string& text)
{
    std::ostringstream out;
    Poco::OutputLineEndingConverter converter(out, Poco::LineEnding::NEWLINE_DEFAULT);
    converter << text;
    // Flushing pushes the converter's buffered output into out; without it, str() could miss the
    // tail.
    converter.flush();
    return out.str();
}

std::string ReadFileText(const std::string& path)
{
    std::string content = ReadFile(path);
    // On an LF platform the bytes pass unchanged; on any other platform, every ending becomes LF
    // in memory.
    if (PlatformUsesLF())
        return content;
    LogDebug(GetFrameworkLogger(), "z::ReadFileText: Converting line endings");
    return NormalizeLineEndings(content);
}

void WriteFileText(const std::string& text, const std::string& path)
{
    // Mirrors ReadFileText: text with LF endings in memory is written out with the platform's
    // ending when that ending is different.
    if (PlatformUsesLF())
    {
        WriteFile(text, path);
        return;
    }
    LogDebug(GetFrameworkLogger(), "z::WriteFileText: Converting line endings");
    WriteFile(ToPlatformLineEndings(text), path);
}

}
