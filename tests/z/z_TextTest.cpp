/*
 * Tests the text helpers: code point counting, and substring, insert, erase and reverse by code
 * point index. It also covers replacing invalid bytes, UTF-16 conversion, tab expansion, padding,
 * fixed-size splitting, hash combining, line endings and whole-file reads and writes. The tables
 * show how each helper treats indexes past the end, negative counts and invalid bytes.
 */
#include "z_Text.h"

#include "TemporaryDirectory.h"

#include <Poco/Exception.h>

#include <gtest/gtest.h>

namespace
{

const std::string kMixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; // a, é, €, 😀

TEST(Text, LengthCountsValidCodePointsOnly)
{
    // Any invalid sequence makes the whole length 0: a lone continuation byte, an overlong C0 80,
    // an encoded surrogate or a truncated lead byte, even after valid text as in "ab\xC3".
    const struct
    {
        std::string text;
        std::int64_t length;
    } cases[] = {
        {"", 0}, {kMixed, 4}, {"\x80", 0}, {"\xC0\x80", 0}, {"\xED\xA0\x80", 0}, {"hello", 5}, {"ab\xC3", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(z::UTF8Length(c.text), c.length) << z::HexEncode(c.text);
}

TEST(Text, IteratorsWalkCodePoints)
{
    const std::string text = kMixed;
    std::vector<std::uint32_t> codePoints(z::UTF8Begin(text), z::UTF8End(text));
    EXPECT_EQ(codePoints, (std::vector<std::uint32_t>{0x61, 0xE9, 0x20AC, 0x1F600}));
    std::string modifiable = kMixed;
    // UTF8End on a non-const string gives an iterator that steps back over the four-byte last
    // character.
    auto it = z::UTF8End(modifiable);
    --it;
    EXPECT_EQ(*it, 0x1F600u);
}

TEST(Text, Substring)
{
    // A negative count takes the rest, as {2, -7} gives "llo". A start at or past the length of 5,
    // or below 0, gives "".
    const struct
    {
        std::int64_t start;
        std::int64_t count;
        std::string expected;
    } cases[] = {
        {1, 3, "ell"}, {3, -1, "lo"}, {3, 4, ""}, {3, 5, "lo"}, {6, 0, ""}, {6, -1, ""},
        {5, -1, ""},   {5, 1, ""},    {0, 0, ""}, {-1, 2, ""},  {2, -7, "llo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(z::UTF8Substring("hello", c.start, c.count), c.expected) << c.start << " " << c.count;

    // Indexes count code points, so start 1 with count 2 takes the two- and three-byte characters
    // after "a".
    EXPECT_EQ(z::UTF8Substring(kMixed, 1, 2), "\xC3\xA9\xE2\x82\xAC");
    // Invalid bytes after the start: the length is 0, so every count takes the rest.
    EXPECT_EQ(z::UTF8Substring("ab\xFF", 1, 0), "b\xFF");
    EXPECT_EQ(z::UTF8Substring("\xFF" "ab", 1, 1), "");
}

TEST(Text, InsertAndErase)
{
    const struct
    {
        std::int64_t index;
        std::string expected;
    } inserts[] = {{5, "helloXY"}, {6, "hello"}, {-1, "hello"}, {0, "XYhello"}, {2, "heXYllo"}};
    for (const auto& c : inserts)
    {
        std::string text = "hello";
        z::UTF8Insert(text, "XY", c.index);
        EXPECT_EQ(text, c.expected) << c.index;
    }
    std::string mixed = kMixed;
    z::UTF8Insert(mixed, "-", 2);
    EXPECT_EQ(mixed, "a\xC3\xA9-\xE2\x82\xAC\xF0\x9F\x98\x80");
    std::string invalid = "\xFF" "abc";
    z::UTF8Insert(invalid, "x", 1);
    // Text with an invalid byte is left unchanged by an insert.
    EXPECT_EQ(invalid, "\xFF" "abc");

    const struct
    {
        std::int64_t index;
        std::int64_t count;
        std::string expected;
    } erases[] = {{0, -1, ""}, {1, 2, "hlo"}, {4, 2, "hello"}, {5, -1, "hello"}, {2, 0, "hello"},
                  {-1, 1, "hello"}, {6, -1, "hello"}, {3, -2, "hello"}};
    for (const auto& c : erases)
    {
        std::string text = "hello";
        z::UTF8Erase(text, c.index, c.count);
        EXPECT_EQ(text, c.expected) << c.index << " " << c.count;
    }
    mixed = kMixed;
    z::UTF8Erase(mixed, 1, 2);
    // Erasing code points 1 and 2 removes the two- and three-byte characters, leaving "a" and the
    // four-byte one.
    EXPECT_EQ(mixed, "a\xF0\x9F\x98\x80");
}

TEST(Text, ReverseSanitizeAndASCII)
{
    // A lone continuation byte comes back unchanged, while "a\xFF" throws utf8::exception.
    EXPECT_EQ(z::UTF8Reverse("\x80"), "\x80");
    // Reversal keeps the bytes of each multi-byte character in their order.
    EXPECT_EQ(z::UTF8Reverse("a\xC3\xA9z"), "z\xC3\xA9" "a");
    EXPECT_EQ(z::UTF8Reverse(kMixed), "\xF0\x9F\x98\x80\xE2\x82\xAC\xC3\xA9" "a");
    EXPECT_THROW(z::UTF8Reverse("a\xFF"), utf8::exception);

    // Each invalid sequence becomes one U+FFFD, bytes EF BF BD. A truncated "\xE2\x82" gives one
    // replacement, not two, and the letter after it survives.
    const struct
    {
        std::string text;
        std::string expected;
    } sanitize[] = {
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"}, {"\xC3", "\xEF\xBF\xBD"}, {"\xE2\x82" "A", "\xEF\xBF\xBD" "A"},
        {"\xC0\x80", "\xEF\xBF\xBD"},       {kMixed, kMixed},        {"", ""},
    };
    for (const auto& c : sanitize)
        EXPECT_EQ(z::UTF8Sanitize(c.text), c.expected) << z::HexEncode(c.text);

    // Characters outside ASCII are dropped, and conversion stops at the first invalid byte, so
    // "ab\xFF" "cd" gives "ab".
    EXPECT_EQ(z::UTF8ToASCII("a\xC3\xA9" "b\xE2\x82\xAC" "c"), "abc");
    EXPECT_EQ(z::UTF8ToASCII("ab\xFF" "cd"), "ab");
}

TEST(Text, UTF16Conversion)
{
    const Poco::UTF16String utf16 = z::UTF8ToUTF16(kMixed);
    // U+1F600, above U+FFFF, becomes the surrogate pair D83D DE00.
    EXPECT_EQ(utf16, (Poco::UTF16String{0x61, 0xE9, 0x20AC, 0xD83D, 0xDE00}));
    EXPECT_EQ(z::UTF16ToUTF8(utf16), kMixed);
    // An invalid UTF-8 byte becomes 0xFFFF. Lone surrogates going back to UTF-8 become "?", and a
    // valid pair after one still decodes.
    EXPECT_EQ(z::UTF8ToUTF16("a\xFF" "b"), (Poco::UTF16String{0x61, 0xFFFF, 0x62}));
    EXPECT_EQ(z::UTF16ToUTF8(Poco::UTF16String{0x61, 0xDE00, 0x62}), "a?b");
    EXPECT_EQ(z::UTF16ToUTF8(Poco::UTF16String{0x61, 0xD83D}), "a?");
    EXPECT_EQ(z::UTF16ToUTF8(Poco::UTF16String{0x61, 0xD83D, 0x62, 0xD83D, 0xDE00}), "a?b\xF0\x9F\x98\x80");
}

TEST(Text, ByteStringHelpers)
{
    EXPECT_EQ(z::HexEncode(std::string("\x00\xAB\xFF", 3)), "00ABFF");
    EXPECT_EQ(z::HexEncode(""), "");

    // The third argument is the starting column. From 0, "a" reaches column 1 and the tab pads to
    // 4 with three spaces; from 2, "a" reaches 3 and one space does.
    EXPECT_EQ(z::ExpandTabs("a\tb", 4, 0), "a   b");
    EXPECT_EQ(z::ExpandTabs("a\tb", 4, 2), "a b");
    // A newline resets the column to 0 before the tab.
    EXPECT_EQ(z::ExpandTabs("ab\n\tc", 4, 2), "ab\n    c");
    // Columns count bytes: "é" takes two, so the tab adds two spaces to reach 4.
    EXPECT_EQ(z::ExpandTabs("\xC3\xA9\t", 4, 0), "\xC3\xA9  ");
    // A tab width of 0 gives a single space.
    EXPECT_EQ(z::ExpandTabs("a\tb", 0, 0), "a b");

    // true pads on the right and false on the left; a width not above the length leaves the text
    // as it is.
    EXPECT_EQ(z::PadString("ab", ' ', 5, true), "ab   ");
    EXPECT_EQ(z::PadString("ab", ' ', 5, false), "   ab");
    EXPECT_EQ(z::PadString("ab", ' ', 2, true), "ab");
    std::string padded = "7";
    z::PadStringInPlace(padded, '0', 3, false);
    EXPECT_EQ(padded, "007");

    // The last piece keeps what is left over; size 0 or an empty text gives no pieces.
    EXPECT_EQ(z::SplitFixed("abcdefg", 3), (std::vector<std::string>{"abc", "def", "g"}));
    EXPECT_EQ(z::SplitFixed("abcdef", 3), (std::vector<std::string>{"abc", "def"}));
    EXPECT_TRUE(z::SplitFixed("abcdefg", 0).empty());
    EXPECT_TRUE(z::SplitFixed("", 3).empty());

    EXPECT_EQ(z::HashCombine5({0, 0, 0, 0, 0}), 0x00A3B7D46BDE6AA5ull);
    EXPECT_EQ(z::HashCombine5({1, 2, 3, 4, 5}), 0x0146C0BF25C20C69ull);
    // Flipping the sign of one input changes the combined hash.
    EXPECT_NE(z::HashCombine5({-1, 2, 3, 4, 5}), z::HashCombine5({1, 2, 3, 4, 5}));
}

TEST(Text, LineEndingsAndTextFiles)
{
    // CRLF and a lone CR both become LF, and the platform variant gives LF here too.
    EXPECT_EQ(z::NormalizeLineEndings("a\r\nb\rc\n"), "a\nb\nc\n");
    EXPECT_EQ(z::ToPlatformLineEndings("a\r\nb\rc\n"), "a\nb\nc\n");
    const std::string big(20000, 'x');
    // The long input checks a CRLF that lies after the first 20000 bytes.
    EXPECT_EQ(z::NormalizeLineEndings(big + "\r\n" + big), big + "\n" + big);

    quorbel::test::TemporaryDirectory dir;
    const std::string path = dir.File("text.txt");
    // Bytes pass through unchanged on this platform, CR included.
    z::WriteFileText("one\r\ntwo\n", path);
    EXPECT_EQ(quorbel::test::ReadWholeFile(path), "one\r\ntwo\n");
    EXPECT_EQ(z::ReadFileText(path), "one\r\ntwo\n");
    // A missing file throws Poco::FileNotFoundException instead of giving an empty string.
    EXPECT_THROW(z::ReadFileText(dir.File("missing.txt")), Poco::FileNotFoundException);
}

}
