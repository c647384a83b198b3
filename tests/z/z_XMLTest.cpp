/*
 * Each test checks the z XML helpers on documents built by Poco's DOM parser. The attribute and
 * text getters return false on a missing, empty or unparsable value or a null element, and leave
 * the output untouched when they do. The record getters for colour, alignment and size mode read
 * named child elements. The writers' output, with its escaping, CDATA splitting and UTF-8
 * sanitizing, must read back unchanged through a real parser. The XMLTest fixture keeps the last
 * parsed document in an AutoPtr, so returned Element pointers stay valid until the next Parse.
 */
#include "z_XML.h"

#include "TemporaryDirectory.h"

#include <Poco/AutoPtr.h>
#include <Poco/DOM/DOMParser.h>
#include <Poco/DOM/Document.h>
#include <Poco/DOM/Element.h>
#include <Poco/Process.h>
#include <Poco/SAX/SAXException.h>

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace
{

using Poco::XML::Element;

class XMLTest : public ::testing::Test
{
protected:
    Element* Parse(const std::string& xml)
    {
        Poco::XML::DOMParser parser;
        // Assigning the new document releases the previous one, so elements from an earlier Parse
        // dangle after this call.
        document = parser.parseString(xml);
        return document->documentElement();
    }

    // Looks up a direct child of the current root by name, null when there is none.
    Element* Child(const std::string& name) { return document->documentElement()->getChildElement(name); }

    Poco::AutoPtr<Poco::XML::Document> document;
};

TEST_F(XMLTest, AttributeGetters)
{
    Element* e = Parse("<e empty='' word='abc' thousand='1,000' trailing='12ab' spaced=' 42' minus='-1'"
                       " half='2.5' big='1e300' yes='YES' two='2' huge='4294967296'/>");

    // Preset so that a failing getter can be seen to leave it unchanged.
    std::string text = "kept";
    // An empty attribute counts as absent.
    EXPECT_FALSE(z::XMLGetAttribute(e, "empty", text));
    EXPECT_FALSE(z::XMLGetAttribute(e, "missing", text));
    EXPECT_FALSE(z::XMLGetAttribute(nullptr, "word", text));
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(z::XMLGetAttribute(e, "word", text));
    EXPECT_EQ(text, "abc");

    // For example, '1,000' reads as 1000, so a thousands separator is accepted. '12ab' fails on
    // its trailing text, while a leading space is accepted. -1 fails only as unsigned, and
    // 4294967296 overflows both types.
    const struct
    {
        const char* name;
        bool intOk;
        std::int32_t intValue;
        bool uintOk;
        std::uint32_t uintValue;
    } ints[] = {
        {"thousand", true, 1000, true, 1000}, {"trailing", false, 0, false, 0}, {"spaced", true, 42, true, 42},
        {"minus", true, -1, false, 0},        {"empty", false, 0, false, 0},    {"huge", false, 0, false, 0},
    };
    for (const auto& c : ints)
    {
        SCOPED_TRACE(c.name);
        std::int32_t i = 77;
        EXPECT_EQ(z::XMLGetAttributeInt(e, c.name, i), c.intOk);
        // 77 marks an output the getter left untouched.
        EXPECT_EQ(i, c.intOk ? c.intValue : 77);
        std::uint32_t u = 77;
        EXPECT_EQ(z::XMLGetAttributeUInt(e, c.name, u), c.uintOk);
        EXPECT_EQ(u, c.uintOk ? c.uintValue : 77u);
    }

    double d = 0;
    EXPECT_TRUE(z::XMLGetAttributeDouble(e, "half", d));
    EXPECT_EQ(d, 2.5);
    float f = 0;
    EXPECT_TRUE(z::XMLGetAttributeFloat(e, "thousand", f));
    EXPECT_EQ(f, 1000.0f);
    // 1e300 is out of float range and reads as infinity rather than failing.
    EXPECT_TRUE(z::XMLGetAttributeFloat(e, "big", f));
    EXPECT_EQ(f, std::numeric_limits<float>::infinity());
    f = 3;
    EXPECT_FALSE(z::XMLGetAttributeFloat(e, "word", f));
    EXPECT_EQ(f, 3.0f);

    bool b = false;
    EXPECT_TRUE(z::XMLGetAttributeBool(e, "yes", b));
    EXPECT_TRUE(b);
    // Both 'YES' and '2' read as true, while 'abc' fails and leaves b alone.
    EXPECT_TRUE(z::XMLGetAttributeBool(e, "two", b));
    EXPECT_TRUE(b);
    b = false;
    EXPECT_FALSE(z::XMLGetAttributeBool(e, "word", b));
    EXPECT_FALSE(b);
}

TEST_F(XMLTest, TextAndValueGetters)
{
    Parse("<r><empty/><number>12</number><mixed><x>5</x>7</mixed><cdata><![CDATA[3.5]]></cdata>"
          "<deep>a<x>b<![CDATA[c]]></x>d</deep><off>off</off></r>");

    std::string text = "old";
    // An element with no children yields empty text and success.
    EXPECT_TRUE(z::XMLGetText(Child("empty"), text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(z::XMLGetText(Child("deep"), text));
    // Text is gathered from all descendants in document order, CDATA included: a, b, c, d.
    EXPECT_EQ(text, "abcd");
    EXPECT_FALSE(z::XMLGetText(nullptr, text));
    EXPECT_EQ(text, "abcd");

    std::int32_t i = -5;
    EXPECT_TRUE(z::XMLGetValueInt(Child("number"), i));
    EXPECT_EQ(i, 12);
    // Empty text is no number, so i keeps 12.
    EXPECT_FALSE(z::XMLGetValueInt(Child("empty"), i));
    EXPECT_FALSE(z::XMLGetValueInt(Child("mixed"), i));
    EXPECT_FALSE(z::XMLGetValueInt(nullptr, i));
    EXPECT_EQ(i, 12);

    std::uint32_t u = 0;
    EXPECT_TRUE(z::XMLGetValueUInt(Child("number"), u));
    EXPECT_EQ(u, 12u);

    // The first child is an element, so the text after it does not count.
    float f = 1.5f;
    EXPECT_FALSE(z::XMLGetValueFloat(Child("mixed"), f));
    EXPECT_EQ(f, 1.5f);
    // CDATA counts as value text.
    EXPECT_TRUE(z::XMLGetValueFloat(Child("cdata"), f));
    EXPECT_EQ(f, 3.5f);
    double d = 0;
    EXPECT_TRUE(z::XMLGetValueDouble(Child("cdata"), d));
    EXPECT_EQ(d, 3.5);

    bool b = true;
    EXPECT_TRUE(z::XMLGetValueBool(Child("off"), b));
    EXPECT_FALSE(b);
}

TEST_F(XMLTest, RecordGetters)
{
    Parse("<r>"
          "<color><r>0.5</r><g></g><b>x</b></color>"
          "<nocolor><q>1</q></nocolor>"
          "<align><h>center</h></align>"
          "<align2><h> LEFT </h><v>bottom</v></align2>"
          "<size><h>fill</h><vw>2.5</vw><hw>wide</hw></size>"
          "<size2><v>Wrap</v><h>stretch</h></size2>"
          "<bare/>"
          "</r>");

    z::ColorRGBA color(0.1f, 0.2f, 0.3f, 0.4f);
    // Only the r child parses. The empty g, the unreadable b and the missing a keep their old
    // fields, yet the call still returns true.
    EXPECT_TRUE(z::XMLGetColor(Child("color"), color));
    EXPECT_EQ(color, z::ColorRGBA(0.5f, 0.2f, 0.3f, 0.4f));
    // With none of the colour children present, for example only q, the call returns false.
    EXPECT_FALSE(z::XMLGetColor(Child("nocolor"), color));
    EXPECT_FALSE(z::XMLGetColor(Child("bare"), color));
    EXPECT_FALSE(z::XMLGetColor(nullptr, color));
    EXPECT_EQ(color, z::ColorRGBA(0.5f, 0.2f, 0.3f, 0.4f));

    z::GUIAlignment alignment{z::AlignH::RIGHT, z::AlignV::TOP};
    // Only h is given, so v keeps TOP.
    EXPECT_TRUE(z::XMLGetAlignment(Child("align"), alignment));
    EXPECT_EQ(alignment.h, z::AlignH::CENTER);
    EXPECT_EQ(alignment.v, z::AlignV::TOP);
    // Surrounding spaces make the word unknown: no alignment.
    EXPECT_TRUE(z::XMLGetAlignment(Child("align2"), alignment));
    EXPECT_EQ(alignment.h, 0);
    EXPECT_EQ(alignment.v, z::AlignV::BOTTOM);
    // Neither h nor v is present, so the call returns false.
    EXPECT_FALSE(z::XMLGetAlignment(Child("nocolor"), alignment));
    EXPECT_FALSE(z::XMLGetAlignment(Child("bare"), alignment));

    z::GUISizeMode size;
    size.heightMode = z::GUISizeMode::FIXED;
    // In this record h sets widthMode and vw sets heightWeight. 'fill' gives FILL, the missing v
    // keeps heightMode FIXED, vw gives 2.5, and widthWeight ends at 1 with the unreadable hw.
    EXPECT_TRUE(z::XMLGetSizeMode(Child("size"), size));
    EXPECT_EQ(size.widthMode, z::GUISizeMode::FILL);
    EXPECT_EQ(size.heightMode, z::GUISizeMode::FIXED);
    EXPECT_EQ(size.widthWeight, 1.0f);
    EXPECT_EQ(size.heightWeight, 2.5f);
    // 'Wrap' gives height mode 3, and the unknown 'stretch' gives width mode 0.
    EXPECT_TRUE(z::XMLGetSizeMode(Child("size2"), size));
    EXPECT_EQ(size.widthMode, 0);
    EXPECT_EQ(size.heightMode, 3);
    EXPECT_FALSE(z::XMLGetSizeMode(Child("nocolor"), size));
    EXPECT_FALSE(z::XMLGetSizeMode(nullptr, size));

    // Matching ignores case, so 'FiLL' gives 2, while 'fit' gives 0.
    EXPECT_EQ(z::ParseSizeMode("fixed"), 1);
    EXPECT_EQ(z::ParseSizeMode("FiLL"), 2);
    EXPECT_EQ(z::ParseSizeMode("fit"), 0);
}

TEST_F(XMLTest, ChildElementsByName)
{
    // Only direct children named exactly 'a' count, in document order; the nested a and the
    // upper-case A are skipped.
    Element* root = Parse("<r><a id='1'/><b/>text<a id='2'><a id='nested'/></a><A/></r>");
    const auto found = z::XMLGetChildElements(root, "a");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->getAttribute("id"), "1");
    EXPECT_EQ(found[1]->getAttribute("id"), "2");
    EXPECT_TRUE(z::XMLGetChildElements(root, "c").empty());
    EXPECT_TRUE(z::XMLGetChildElements(nullptr, "a").empty());
}

TEST(XMLWrite, ExactOutput)
{
    std::ostringstream out;
    // The last argument is written after each closing tag, and for XMLWriteColor also after its
    // opening tag.
    z::XMLWriteElement("type", "FADER", out, "\n");
    z::XMLWriteElement("w", 0.5f, out, "");
    // The backspace is dropped and the tab kept.
    z::XMLWriteCDATAElement("key", "x\by\tz", out, "\n");
    z::XMLWriteCDATAElement("empty", "", out, "\n");
    z::XMLWriteColor("color", z::ColorRGBA(1, 0.25f, 0, 1), out, "\n");
    // A vertical value of 7 has no name and is written as NONE.
    z::XMLWriteAlignment("align", z::GUIAlignment{z::AlignH::RIGHT, 7}, out, "");
    EXPECT_EQ(out.str(), "<type>FADER</type>\n"
                         "<w>0.5</w>"
                         "<key><![CDATA[xy\tz]]></key>\n"
                         "<empty><![CDATA[]]></empty>\n"
                         "<color>\n<r>1</r>\n<g>0.25</g>\n<b>0</b>\n<a>1</a>\n</color>\n"
                         "<align><h>RIGHT</h><v>NONE</v></align>");
}

TEST(XMLWrite, SpecialCharactersAreEscapedOrSplit)
{
    std::ostringstream out;
    z::XMLWriteElement("type", "a<b&c>", out, "");
    // ']]>' is split across two CDATA sections. A carriage return leaves CDATA as the reference
    // &#13;, because a parser would turn a raw one into a newline.
    z::XMLWriteCDATAElement("s", "a]]>b\rc", out, "");
    EXPECT_EQ(out.str(), "<type>a&lt;b&amp;c&gt;</type>"
                         "<s><![CDATA[a]]]]><![CDATA[>b]]>&#13;<![CDATA[c]]></s>");
    // Attribute escaping also turns tab and newline into references, which attribute-value
    // normalization would otherwise change into spaces.
    EXPECT_EQ(z::XMLEscapeAttribute("it's \"x\"\t\n"), "it&apos;s &quot;x&quot;&#9;&#10;");
}

TEST(XMLWrite, SanitizeReplacesInvalidUTF8AndDropsForbiddenCharacters)
{
    const std::string fffd = "\xEF\xBF\xBD";
    // Control characters other than tab, newline and carriage return are dropped, as are NUL and
    // the two noncharacters. Invalid sequences become fffd: two for the stray bytes before '(',
    // one for the whole encoded surrogate, and one for the cut-off tail. Valid multi-byte
    // characters and 0x7F pass through.
    const struct
    {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain \xC3\xA9 \xF0\x9F\x8E\x9B", "plain \xC3\xA9 \xF0\x9F\x8E\x9B"},
        {"\x01" "a\x08" "b\x1F\t\n\r\x7F", "ab\t\n\r\x7F"},
        {"\xFF\xC3(", fffd + fffd + "("},
        {"\xED\xA0\x80", fffd},          // an encoded surrogate
        {"x\xEF\xBF\xBEy\xEF\xBF\xBF", "xy"}, // U+FFFE and U+FFFF
        {"cut\xE2\x82", "cut" + fffd},
        {std::string("nul\0nul", 7), "nulnul"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(z::XMLSanitize(c.in), c.out);
    }
}

// The texts cover empty input, CDATA terminators, all line endings, control characters, invalid
// UTF-8, noncharacters, markup-like text and outer spaces.
const std::string kTrickyTexts[] = {
    "",
    "plain",
    "a]]>b",
    "]]]>>]]",
    "]]>",
    "line\r\nbreak\rcr\nlf\ttab",
    "\x08" "back\x01\x1F\x7F",
    "\xFF\xC3(\xED\xA0\x80\xE2\x82",
    "\xEF\xBF\xBE\xF0\x9F\x8E\x9B",
    "<tag attr=\"v\" other='w'> &amp; &#13; & ; <![CDATA[x]]>",
    "  leading and trailing  ",
};

// Writes the texts in every form the helpers offer and checks what a real parser reads back.
TEST_F(XMLTest, EverySavedTextReadsBackThroughTheParser)
{
    std::ostringstream out;
    out << "<?xml version='1.0' encoding='UTF-8'?>\n<root>\n";
    for (const std::string& text : kTrickyTexts)
    {
        // Each text is written four times: into a single-quoted attribute, a double-quoted
        // attribute, a CDATA element and an escaped element.
        out << "<item a='" << z::XMLEscapeAttribute(text) << "' b=\"" << z::XMLEscapeAttribute(text) << "\">\n";
        z::XMLWriteCDATAElement("cdata", text, out, "\n");
        z::XMLWriteElement("text", text, out, "\n");
        out << "</item>\n";
    }
    out << "</root>\n";

    Element* root = nullptr;
    // On a parse error the whole written text is printed for diagnosis.
    ASSERT_NO_THROW(root = Parse(out.str())) << out.str();
    const auto items = z::XMLGetChildElements(root, "item");
    ASSERT_EQ(items.size(), std::size(kTrickyTexts));
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        // All four forms must read back as the sanitized text, not the input, with outer spaces
        // and carriage returns surviving the parser's normalization.
        const std::string expected = z::XMLSanitize(kTrickyTexts[i]);
        SCOPED_TRACE(expected);
        std::string text = "unset";
        EXPECT_TRUE(z::XMLGetText(items[i]->getChildElement("cdata"), text));
        EXPECT_EQ(text, expected);
        EXPECT_TRUE(z::XMLGetText(items[i]->getChildElement("text"), text));
        EXPECT_EQ(text, expected);
        EXPECT_EQ(items[i]->getAttribute("a"), expected);
        EXPECT_EQ(items[i]->getAttribute("b"), expected);
    }

    // libxml2 agrees that the file is well-formed.
    quorbel::test::TemporaryDirectory dir;
    const std::string path = dir.File("saved.xml");
    quorbel::test::WriteWholeFile(path, out.str());
    // xmllint exits with 0 only for well-formed input; --noout keeps it from echoing the document.
    Poco::ProcessHandle lint = Poco::Process::launch("/usr/bin/xmllint", {"--noout", path});
    EXPECT_EQ(lint.wait(), 0);
}

TEST_F(XMLTest, RecordsRoundTrip)
{
    std::ostringstream out;
    // Nine significant digits are enough for every float, such as 1/3, to read back bit for bit.
    out.precision(9);
    out << "<r>";
    z::XMLWriteColor("color", z::ColorRGBA(0.1f, 1.0f / 3.0f, 75.0f, -0.5f), out, "\n");
    // h runs from -1 to 4 and v is 4-h, so both fields include values outside the named range.
    for (std::int32_t h = -1; h <= 4; ++h)
        z::XMLWriteAlignment("align", z::GUIAlignment{h, 4 - h}, out, "");
    out << "</r>";
    Element* root = Parse(out.str());

    z::ColorRGBA color;
    EXPECT_TRUE(z::XMLGetColor(root->getChildElement("color"), color));
    EXPECT_EQ(color, z::ColorRGBA(0.1f, 1.0f / 3.0f, 75.0f, -0.5f));

    const auto aligns = z::XMLGetChildElements(root, "align");
    ASSERT_EQ(aligns.size(), 6u);
    for (std::int32_t h = -1; h <= 4; ++h)
    {
        SCOPED_TRACE(h);
        z::GUIAlignment alignment{z::AlignH::LEFT, z::AlignV::TOP};
        EXPECT_TRUE(z::XMLGetAlignment(aligns[h + 1], alignment));
        const std::int32_t v = 4 - h;
        // Only values from 1 to 3 read back as themselves; the others come back as 0.
        EXPECT_EQ(alignment.h, (h >= 1 && h <= 3) ? h : 0);
        EXPECT_EQ(alignment.v, (v >= 1 && v <= 3) ? v : 0);
    }
}

}
