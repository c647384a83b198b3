/*
 * Checks how the loader's writer turns controls into XML text. It covers the number formats of the
 * element writers, the order and shape of a rich control's elements, and the compact form against
 * the form with line breaks. It also covers which empty texts are left out and whether hostile
 * strings survive a write followed by a parse. Write serializes one control through the loader
 * singleton into a string. ReadBack parses that text with a real DOM parser and rebuilds a
 * control, so each round trip goes through both directions of the loader.
 */
#include "BVDocumentFileElements.h"
#include "BVDocumentLoader.h"
#include "DocumentTestSupport.h"

#include <Poco/DOM/DOMParser.h>
#include <Poco/DOM/Document.h>
#include <Poco/DOM/Element.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace
{

using namespace quorbel::test;

// An empty newline gives the compact form. Passing "\n" adds one line break after each element, as
// the second test checks.
std::string Write(const BVControl& control, const std::string& newline = "")
{
    std::ostringstream stream;
    BVDocumentLoader::Instance()->WriteNode(control, stream, newline);
    return stream.str();
}

// Reads a written node back through a real parser.
Poco::AutoPtr<BVControl> ReadBack(const std::string& text)
{
    Poco::XML::DOMParser parser;
    Poco::AutoPtr<Poco::XML::Document> dom = parser.parseString(text);
    BVDocumentLoader& loader = *BVDocumentLoader::Instance();
    // The reader's layout depends on this version; at 4 it takes local messages from their
    // triggers and type/value elements instead of the older var/condition pair.
    loader.SetReadingVersion(4);
    Poco::AutoPtr<BVControl> control = loader.ReadNode(dom->documentElement());
    // The loader is a singleton whose identifier table outlives a read, so clearing it keeps one
    // test's IDs from resolving another's targets.
    loader.ClearIDTable();
    return control;
}

std::size_t Position(const std::string& text, const std::string& part)
{
    // An absent part records a non-fatal failure and returns npos, which compares greater than any
    // found offset, so the ordering checks that follow still run.
    const std::size_t at = text.find(part);
    EXPECT_NE(at, std::string::npos) << part;
    return at;
}

}

TEST(BVDocumentFileWriterTest, ElementWritersFormatNumbersLikeADefaultStream)
{
    // The expected texts follow a default stream's six significant digits: 1234567 rounds to
    // "1.23457e+06", 1000000 switches to exponent form as "1e+06", and 640 loses its trailing
    // zeros.
    const std::pair<float, const char*> floats[] = {
        {0.5f, "0.5"}, {640.0f, "640"}, {1000000.0f, "1e+06"}, {1.0f / 3.0f, "0.333333"}, {0.1f, "0.1"},
        {-2.25f, "-2.25"}, {0.0f, "0"}, {1234567.0f, "1.23457e+06"}};
    for (const auto& [value, text] : floats)
    {
        std::ostringstream stream;
        // The newline argument is appended after the closing tag, hence the "\n" in each
        // expectation.
        z::XMLWriteFloat("f", value, stream, "\n");
        EXPECT_EQ(stream.str(), std::string("<f>") + text + "</f>\n");
    }
    std::ostringstream stream;
    // The cast of -1 gives 4294967295, which must be written unsigned rather than as -1.
    z::XMLWriteUnsigned("u", static_cast<std::uint32_t>(-1), stream, "");
    z::XMLWriteInt("i", -7, stream, "");
    // Booleans are written as 1 and 0, not as words.
    z::XMLWriteBool("b", true, stream, "");
    z::XMLWriteBool("b", false, stream, "");
    // A rectangle becomes nested x, y, w and h elements in that order, each with the float format
    // above.
    z::XMLWriteRectangle("r", z::Rectangle<float>(1.0f, 2.5f, 3.0f, 4.0f), stream, "");
    EXPECT_EQ(stream.str(), "<u>4294967295</u><i>-7</i><b>1</b><b>0</b>"
                            "<r><x>1</x><y>2.5</y><w>3</w><h>4</h></r>");
}

TEST(BVDocumentFileWriterTest, WritesElementsInTheirOrder)
{
    Poco::AutoPtr<BVDocument> document = MakeRichDocument();
    const BVControl& fader = *document->root->GetChildren().front();
    // The first child of the rich document's root is its fader, which has a fixed ID and no
    // children of its own.
    const std::string text = Write(fader);

    // rfind at position 0 checks that the text begins with the node tag, with single-quoted
    // attributes and ID before type.
    EXPECT_EQ(text.rfind("<node ID='11111111-2222-3333-4444-555555555555' type='FADER'>", 0), 0u);
    // These checks pin the order: property keys color, frame, name; then the properties, values
    // and messages sections; and message kinds midi, osc, local, gamepad.
    EXPECT_LT(Position(text, "<![CDATA[color]]>"), Position(text, "<![CDATA[frame]]>"));
    EXPECT_LT(Position(text, "<![CDATA[frame]]>"), Position(text, "<![CDATA[name]]>"));
    EXPECT_LT(Position(text, "<properties>"), Position(text, "<values>"));
    EXPECT_LT(Position(text, "<values>"), Position(text, "<messages>"));
    EXPECT_LT(Position(text, "<key><![CDATA[x]]></key>"), Position(text, "<key><![CDATA[touch]]></key>"));
    EXPECT_LT(Position(text, "<midi>"), Position(text, "<osc>"));
    EXPECT_LT(Position(text, "<osc>"), Position(text, "<local>"));
    EXPECT_LT(Position(text, "<local>"), Position(text, "<gamepad>"));
    // A control with no children writes no children element at all.
    EXPECT_EQ(text.find("<children>"), std::string::npos);

    EXPECT_NE(text.find("<property type='c'><key><![CDATA[custom.color]]></key><value><r>1</r><g>0.5</g>"
                        "<b>0.25</b><a>0.125</a></value></property>"),
              std::string::npos);
    // The custom rectangle reuses the float format, so 1000000 appears as "1e+06" and 0.1f as
    // "0.1".
    EXPECT_NE(text.find("<property type='r'><key><![CDATA[custom.rect]]></key><value><x>1.5</x><y>2</y>"
                        "<w>1e+06</w><h>0.1</h></value></property>"),
              std::string::npos);
    // A value entry writes its lock flags as 1, its default as CDATA text and defaultPull as a
    // plain integer.
    EXPECT_NE(text.find("<value><key><![CDATA[x]]></key><locked>1</locked><lockedDefaultCurrent>1"
                        "</lockedDefaultCurrent><default><![CDATA[0.75]]></default><defaultPull>40</defaultPull>"),
              std::string::npos);
    // Connections are written before triggers, and the trigger on touch comes before the one on x.
    EXPECT_NE(text.find("<connections>10001</connections><triggers><trigger><var><![CDATA[touch]]></var>"
                        "<condition>FALL</condition></trigger><trigger><var><![CDATA[x]]></var><condition>RISE"),
              std::string::npos);
    EXPECT_NE(text.find("<message><type>NOTE_ON</type><channel>3</channel><data1>60</data1><data2>100</data2>"),
              std::string::npos);
    // A MIDI scale bound of all ones is written as the unsigned 4294967295.
    EXPECT_NE(text.find("<scaleMax>4294967295</scaleMax>"), std::string::npos);
    // System-exclusive data is written as hex digits inside a sysex element.
    EXPECT_NE(text.find("<message><type>SYSTEMEXCLUSIVE</type><sysex>F07E01F7</sysex></message>"),
              std::string::npos);
    EXPECT_NE(text.find("<connections>00001</connections>"), std::string::npos);
    EXPECT_NE(text.find("<dstID><![CDATA[aaaaaaaa-0000-0000-0000-000000000001]]></dstID>"), std::string::npos);
    // Gamepad connections take four digits where MIDI's "10001" and the local "00001" take five.
    EXPECT_NE(text.find("<gamepad><enabled>1</enabled><connections>0110</connections><type>STICK_RIGHT_Y</type>"
                        "<conversion>INTEGER</conversion><scaleMin>-5</scaleMin><scaleMax>5</scaleMax>"
                        "<targetType>PROPERTY</targetType><targetVar><![CDATA[frame.x]]></targetVar></gamepad>"),
              std::string::npos);
}

TEST(BVDocumentFileWriterTest, CompactFormHasNoLineBreakAndPlainFormOneAfterEveryElement)
{
    Poco::AutoPtr<BVDocument> document = MakeRichDocument();
    BVControl& root = *document->root;
    // No text of the tree holds a line break of its own.
    Poco::AutoPtr<BVControl> fader = root.GetChildren().front();
    // The rich document's script holds line breaks of its own; replacing it means any '\n' found
    // in the output must come from the writer.
    fader->SetProperty("script", std::string("a = 1"));
    const std::string compact = Write(root);
    EXPECT_TRUE(compact.find('\n') == std::string::npos);

    const std::string plain = Write(root, "\n");
    std::string joined = plain;
    // Stripping every '\n' from the plain form must give exactly the compact form, so the newline
    // argument adds breaks and changes nothing else.
    joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
    EXPECT_TRUE(joined == compact);
    std::istringstream lines(plain);
    std::string line;
    // Every line starts with '<' and ends with '>', so breaks fall only between tags and never
    // inside a text.
    while (std::getline(lines, line))
    {
        EXPECT_EQ(line.front(), '<') << line;
        EXPECT_EQ(line.back(), '>') << line;
    }
}

TEST(BVDocumentFileWriterTest, EmptyTextsAndMissingTargetsAreLeftOut)
{
    Poco::AutoPtr<BVControl> fader = NewControl(BVControlType::FADER);
    fader->SetName("");
    Poco::AutoPtr<BVLocalMessageDesc> local(new BVLocalMessageDesc);
    local->dstID = "pending-id";
    fader->GetLocalMessages().push_back(local);
    // Message type 0 is written as UNKNOWN.
    Poco::AutoPtr<BVMIDIMessageDesc> unknown(new BVMIDIMessageDesc(0));
    fader->GetMIDIMessages().push_back(unknown);

    const std::string text = Write(*fader);
    EXPECT_EQ(text.find("<![CDATA[name]]>"), std::string::npos);
    // The written dstID is empty even though dstID holds "pending-id", because no target is set on
    // this message.
    EXPECT_NE(text.find("<dstID><![CDATA[]]></dstID>"), std::string::npos);
    EXPECT_NE(text.find("<type>UNKNOWN</type>"), std::string::npos);

    Poco::AutoPtr<BVControl> back = ReadBack(text);
    // The name left out on writing comes back as "fader", the name a fresh fader is given.
    EXPECT_EQ(back->GetProperty("name").GetValue().toString(), "fader");
}

TEST(BVDocumentFileWriterTest, HostileTextsAlwaysReadBack)
{
    // Quotes, a CDATA terminator, a CR, control bytes and invalid UTF-8 in every free text.
    const std::string hostile = std::string("a'b\"c]]>d<e>&f\r\ng\x08h\x01i\xFFj\xC3") + "é";
    // In the expected text the two control bytes are gone and each invalid UTF-8 sequence is a
    // replacement character, while quotes, "]]>", markup characters and CR LF are kept.
    const std::string clean = "a'b\"c]]>d<e>&f\r\nghi\xEF\xBF\xBDj\xEF\xBF\xBD" "é";
    // The hostile text becomes the control's ID here, its name next, then a property key and
    // value, then an OSC path constant and a trigger key.
    Poco::AutoPtr<BVControl> label = NewControl(BVControlType::LABEL, hostile);
    label->SetName(hostile);
    label->SetProperty(hostile, hostile);
    Poco::AutoPtr<BVOSCMessageDesc> osc(new BVOSCMessageDesc);
    osc->triggers[hostile] = BVTriggerCondition::RISE;
    osc->path = {BVMessagePartial{BVMessagePartial::CONSTANT, hostile, BVProperty::STRING, 0.0f, 1.0f}};
    label->GetOSCMessages().push_back(osc);

    // Both forms must read back the same, so the line breaks of the plain form never enter a text.
    for (const std::string newline : {"", "\n"})
    {
        Poco::AutoPtr<BVControl> back = ReadBack(Write(*label, newline));
        EXPECT_EQ(back->GetID(), clean);
        std::string name;
        back->GetProperty("name").GetString(name);
        EXPECT_EQ(name, clean);
        ASSERT_EQ(back->GetProperties().count(clean), 1u);
        ASSERT_EQ(back->GetOSCMessages().size(), 1u);
        EXPECT_EQ(back->GetOSCMessages()[0]->path[0].value, clean);
        EXPECT_EQ(back->GetOSCMessages()[0]->triggers.count(clean), 1u);
    }
}
