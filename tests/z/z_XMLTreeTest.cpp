/*
 * Checks that z::XMLTree reads and refuses XML exactly as z::XMLParsedDocument's DOM does, by
 * rendering both to text and comparing. Describe walks a tree depth first and writes each
 * element's name, attributes, text, first value and child state on one line, indented by its
 * depth. DescribeDOM builds a z::XMLTree over the DOM's document element, so both parses go
 * through the same walk and any difference shows as unequal strings. ParseError turns a failed
 * parse into the exception's display text, so the two parsers' error messages can be compared as
 * well.
 */
#include "z_XMLTree.h"

#include "z_XMLParsedDocument.h"

#include <Poco/DOM/Element.h>
#include <Poco/XML/XMLException.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

// Everything a tree holds, element by element in document order.
std::string Describe(const z::XMLTree& tree)
{
    // Explicit stack of (element, depth) pairs instead of recursion; the last pushed pair is
    // handled next.
    std::string out;
    std::vector<std::pair<z::XMLTree::Element, int>> pending;
    if (tree.Root() != z::XMLTree::kNone)
        pending.emplace_back(tree.Root(), 0);
    while (!pending.empty())
    {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        // One space per level of depth, so a child of the root starts with a single space, as in
        // the expected string of the ReadsWhatTheDOMReads test.
        out += std::string(static_cast<std::size_t>(depth), ' ') + "<" + std::string(tree.Name(element));
        for (const auto& [name, value] : tree.Attributes(element))
            out += " " + std::string(name) + "=[" + std::string(value) + "]";
        std::string_view first;
        out += "> text=[" + std::string(tree.Text(element)) + "]";
        // FirstValue reports through its return whether there is a first value and writes it into
        // first only then.
        out += tree.FirstValue(element, first) ? " first=[" + std::string(first) + "]" : " no first";
        out += tree.HasChildNodes(element) ? " children\n" : " empty\n";
        std::vector<z::XMLTree::Element> children;
        for (auto child = tree.FirstChildElement(element); child != z::XMLTree::kNone;
             child = tree.NextSiblingElement(child))
            children.push_back(child);
        // Children are pushed last to first so the first child is popped next, which gives
        // document order: for <a><b/><c/></a> the stack holds c then b, and b is written before c.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.emplace_back(*child, depth + 1);
    }
    return out;
}

// The tree of the text as the DOM parser gives it.
std::string DescribeDOM(const std::string& text, int maxDepth)
{
    z::XMLParsedDocument document(text, maxDepth);
    // The same Describe renders the DOM's tree, so only the parse itself differs between the two
    // sides.
    return Describe(z::XMLTree(*document.GetDocumentElement()));
}

// tree picks z::XMLTree (true) or the DOM (false); the result is the XMLException's display text,
// or "parsed" when nothing was thrown. Other exception types are not caught here and fail the
// test.
std::string ParseError(const std::string& text, int maxDepth, bool tree)
{
    try
    {
        // The parsed object is dropped at once: only whether construction throws matters.
        if (tree)
            z::XMLTree parsed(text, maxDepth);
        else
            z::XMLParsedDocument parsed(text, maxDepth);
    }
    catch (const Poco::XML::XMLException& e)
    {
        return e.displayText();
    }
    return "parsed";
}

}

TEST(XMLTreeTest, ReadsWhatTheDOMReads)
{
    // Cases cover comments and processing instructions between text, empty and split CDATA,
    // character and entity references, non-UTF-8 encodings, DOCTYPE entities and attribute
    // defaults, namespaces and whitespace in attribute values.
    const char* const texts[] = {
        "<a/>",
        "<a x='1' y=\"two\"><b>text</b><b>more</b><c/></a>",
        "<a>\n  <b> 1 </b>\n</a>",
        "<a>one<!-- note -->two<b/>three</a>",
        "<a><!-- first -->1</a>",
        "<a><!---->1</a>",
        "<a><?pi data?>1</a>",
        "<a><![CDATA[x]]><![CDATA[y]]>z</a>",
        "<a>1<![CDATA[]]>2</a>",
        "<a><![CDATA[<b>]]>&amp;&#13;&lt;<![CDATA[]]]]><![CDATA[>]]></a>",
        "<a>&#x1F600;&#233;\r\nline</a>",
        "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9</a>",
        "<?xml version='1.0' encoding='windows-1252'?><a v='\x80'>\x80</a>",
        "<!DOCTYPE a [<!ENTITY e 'entity text'><!ATTLIST b d CDATA 'default'>]><a>&e;<b/></a>",
        "<!-- before --><a/><!-- after -->",
        "<a xmlns='urn:d' xmlns:p='urn:p'><p:b p:x='1' y='2'/><b/></a>",
        "<p:a xmlns:p='urn:p'><b xmlns='urn:q'>in</b></p:a>",
        "<a x='tab&#9;newline&#10;' y='  spaced\n out  '/>",
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        // ASSERT stops at the first text that differs; the trace names it.
        ASSERT_EQ(Describe(z::XMLTree(text, 64)), DescribeDOM(text, 64));
    }
    // Longer than the pieces the parser is fed, with names and text across their edges.
    std::string large = "<r>";
    // 20000 elements, each with an attribute, text and CDATA, so the input crosses many piece
    // boundaries.
    for (int i = 0; i < 20000; ++i)
        large += "<e n='" + std::to_string(i) + "'>text " + std::to_string(i) + "<![CDATA[<c>]]></e>";
    large += "</r>";
    EXPECT_EQ(Describe(z::XMLTree(large, 64)), DescribeDOM(large, 64));
    // Worked case: a has x=1, text t, first value t and a child; b sits at depth 1 with no text,
    // no first value and no children.
    EXPECT_EQ(Describe(z::XMLTree("<a x='1'>t<b/></a>", 64)),
              "<a x=[1]> text=[t] first=[t] children\n <b> text=[] no first empty\n");
}

TEST(XMLTreeTest, RefusesWhatTheDOMRefusesWithItsMessage)
{
    // 70 nested open tags, past the depth limit of 64 used below.
    std::string deep;
    for (int i = 0; i < 70; ++i)
        deep += "<e>";
    const std::string texts[] = {
        "",
        "words",
        "<a>",
        "<a></b>",
        "<a x='1' x='2'/>",
        "<a/><b/>",
        "<p:a/>",
        "<a xmlns:p='urn:p' xmlns:q='urn:p' p:x='1' q:x='2'/>",
        "<a xmlns:p=''/>",
        "<a><b xmlns:xml='urn:not-xml'/></a>",
        "<a>&undefined;</a>",
        "<!DOCTYPE a [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><a>&e;</a>",
        "<?xml version='1.0' encoding='no-such-encoding'?><a/>",
        deep,
    };
    for (const std::string& text : texts)
    {
        SCOPED_TRACE(text);
        // The DOM's message is the reference; the check after it proves the DOM really refuses the
        // text.
        const std::string expected = ParseError(text, 64, false);
        EXPECT_NE(expected, "parsed");
        EXPECT_EQ(ParseError(text, 64, true), expected);
    }
    // With a limit of 70 the depth is allowed, but 69 elements stay unclosed, so both parsers
    // still fail and must give the same message.
    EXPECT_EQ(ParseError(deep + "</e>", 70, true), ParseError(deep + "</e>", 70, false));
    // Past the first piece the parser is fed.
    const std::string late = "<r>" + std::string(200000, ' ') + deep + "</r>";
    EXPECT_EQ(ParseError(late, 64, true), ParseError(late, 64, false));
    // Cut at 150000 the text ends inside the spaces after <r>, so the failure is the unclosed
    // document rather than the depth.
    EXPECT_EQ(ParseError(late.substr(0, 150000), 64, true), ParseError(late.substr(0, 150000), 64, false));
}

TEST(XMLTreeTest, GettersReadAsTheDOMGettersDo)
{
    // One child per getter; e is empty and n holds text that is not a number.
    const z::XMLTree tree("<v><f>1.5</f><i>-3</i><u>7</u><b>true</b>"
                          "<c><r>0.5</r><a>1</a></c><e></e><n>x</n></v>",
                          64);
    const z::XMLTree::Element root = tree.Root();
    float f = 0.0f;
    std::int32_t i = 0;
    std::uint32_t u = 0;
    bool b = false;
    EXPECT_TRUE(tree.GetValueFloat(tree.Child(root, "f"), f));
    EXPECT_TRUE(tree.GetValueInt(tree.Child(root, "i"), i));
    EXPECT_TRUE(tree.GetValueUInt(tree.Child(root, "u"), u));
    EXPECT_TRUE(tree.GetValueBool(tree.Child(root, "b"), b));
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(i, -3);
    EXPECT_EQ(u, 7u);
    EXPECT_TRUE(b);
    // What does not parse, or is not there, leaves the value as it was.
    EXPECT_FALSE(tree.GetValueInt(tree.Child(root, "n"), i));
    EXPECT_FALSE(tree.GetValueInt(tree.Child(root, "e"), i));
    EXPECT_FALSE(tree.GetValueInt(tree.Child(root, "missing"), i));
    EXPECT_EQ(i, -3);
    z::ColorRGBA color(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_TRUE(tree.GetColor(tree.Child(root, "c"), color));
    // Only the r and a children are present: red becomes 0.5 and alpha 1, while green and blue
    // keep 0.2 and 0.3 from before the call.
    EXPECT_EQ(color, z::ColorRGBA(0.5f, 0.2f, 0.3f, 1.0f));
    // An element with no colour children gives false.
    EXPECT_FALSE(tree.GetColor(tree.Child(root, "e"), color));
}
