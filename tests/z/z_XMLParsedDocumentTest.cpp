#include "z_XMLParsedDocument.h"

#include "z_XML.h"

#include "TemporaryDirectory.h"

#include <Poco/DOM/Document.h>
#include <Poco/DOM/Element.h>
#include <Poco/SAX/SAXException.h>
#include <Poco/XML/XMLException.h>

#include <gtest/gtest.h>

namespace
{

std::string Nested(int levels, const std::string& inner = "x")
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<e>";
    text += inner;
    for (int i = 0; i < levels; ++i)
        text += "</e>";
    return text;
}

// The parse error of the text, empty when it parses.
std::string ParseError(const std::string& text, int maxDepth)
{
    try
    {
        z::XMLParsedDocument document(text, maxDepth);
    }
    catch (const Poco::XML::XMLException& e)
    {
        return e.message().empty() ? e.displayText() : e.message();
    }
    return std::string();
}

}

TEST(XMLParsedDocumentTest, ParsesAsTheDOMParserDoes)
{
    z::XMLParsedDocument document("<?xml version='1.0'?><r xmlns:q='urn:q'>\n  <q:a k='v'>one<![CDATA[<two>]]></q:a>"
                                  "<!-- note --></r>",
                                  8);
    Poco::XML::Element* root = document.GetDocumentElement();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->nodeName(), "r");
    // White space between elements stays, as a text node.
    EXPECT_EQ(root->firstChild()->nodeType(), Poco::XML::Node::TEXT_NODE);
    Poco::XML::Element* a = root->getChildElement("q:a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getAttribute("k"), "v");
    std::string text;
    EXPECT_TRUE(z::XMLGetText(a, text));
    EXPECT_EQ(text, "one<two>");
    EXPECT_EQ(&document.GetDocument(), root->ownerDocument());
}

TEST(XMLParsedDocumentTest, DepthLimitAndBadText)
{
    EXPECT_EQ(ParseError(Nested(10), 10), "");
    // Poco adds where the parse stopped.
    EXPECT_EQ(ParseError(Nested(11), 10), "elements nested deeper than 10 in line 1 column 30");
    EXPECT_NE(ParseError("<r><e></r>", 10), "");
    EXPECT_NE(ParseError("", 10), "");

    // External entities are not fetched.
    quorbel::test::TemporaryDirectory directory;
    const std::string secret = directory.File("secret.txt");
    quorbel::test::WriteWholeFile(secret, "SECRET");
    try
    {
        z::XMLParsedDocument document("<!DOCTYPE r [<!ENTITY s SYSTEM \"file://" + secret + "\">]><r>&s;</r>", 4);
        std::string text;
        z::XMLGetText(document.GetDocumentElement(), text);
        EXPECT_EQ(text.find("SECRET"), std::string::npos);
    }
    catch (const Poco::XML::XMLException&)
    {
        // Refusing the reference is as good as leaving it out.
    }
}

TEST(XMLParsedDocumentTest, AnyDepthWithinTheLimitCostsNoStack)
{
    // Far deeper than recursion over the tree could go on the stack.
    const int levels = 1000000;
    {
        z::XMLParsedDocument document(Nested(levels, "a<![CDATA[b]]>"), levels);
        std::string text;
        EXPECT_TRUE(z::XMLGetText(document.GetDocumentElement(), text));
        EXPECT_EQ(text, "ab");
    }
    // Refused deep inside, and cut off deep inside.
    EXPECT_EQ(ParseError(Nested(levels), levels - 1).rfind("elements nested deeper than 999999 in line 1", 0), 0u);
    EXPECT_NE(ParseError(Nested(levels).substr(0, 3 * levels + 1) + "<", levels), "");
}

TEST(XMLParsedDocumentTest, OnePassFailuresAtTheDeepestLimitReleaseTheirTree)
{
    // Refused or cut off at the deepest level that the one pass builds before it fails.
    const int levels = z::XMLParsedDocument::kOnePassDepth;
    EXPECT_EQ(ParseError(Nested(levels + 1), levels).rfind("elements nested deeper than 10000 in line 1", 0), 0u);
    EXPECT_NE(ParseError(Nested(levels).substr(0, 3 * levels) + "<", levels), "");
    EXPECT_EQ(ParseError(Nested(levels), levels), "");
}
