/*
 * Converts between Poco's XML DOM and the framework's values, and writes XML text to streams.
 * Readers copy into the out value only after a successful read, so a failed read leaves it
 * untouched; the record readers build on the single-value readers and the anonymous helpers.
 * Writers pass value text through XMLSanitize, by way of XMLEscapeText or XMLCDATA, before it
 * reaches the stream, while element names go out as given.
 */
#include "z_XML.h"

#include "z_Numeric.h"

#include <Poco/DOM/Element.h>
#include <Poco/DOM/Node.h>
#include <Poco/NumberParser.h>
#include <Poco/String.h>

#include <utf8.h>

#include <iterator>
#include <ostream>
#include <utility>

namespace z
{
namespace
{

const std::string& AttributeText(const Poco::XML::Element* element, const std::string& name)
{
    return element->getAttribute(name);
}

// The node value of the element's first child, or null when there is none.
const std::string* FirstChildValue(const Poco::XML::Element* element)
{
    // Null is accepted so callers can pass getChildElement's result straight in, which is null
    // when no such child exists.
    if (element == nullptr)
        return nullptr;
    const Poco::XML::Node* child = element->firstChild();
    // An empty value counts as none: a child element has an empty node value, so <v><b/>5</v>
    // reads as having no value even though 5 follows.
    if (child == nullptr || child->getNodeValue().empty())
        return nullptr;
    // The pointer lives as long as the child node; every caller parses it at once.
    return &child->getNodeValue();
}

bool ReadChildFloat(const Poco::XML::Element* element, const std::string& name, float& out)
{
    // Writes out only when the child exists and parses, so a missing channel keeps its old value.
    const std::string* value = FirstChildValue(element->getChildElement(name));
    return value != nullptr && XMLParseFloat(*value, out);
}

// Upper-cased text of the named child, or false when there is no such child.
bool ReadChildWord(const Poco::XML::Element* element, const std::string& name, std::string& word)
{
    const Poco::XML::Element* child = element->getChildElement(name);
    if (child == nullptr)
        return false;
    // XMLGetText cannot fail on a non-null child; an empty child yields an empty word, which
    // matches no table entry.
    XMLGetText(child, word);
    // Upper-casing lets "left" and "Left" match the upper-case words that WordToCode is given.
    Poco::toUpperInPlace(word);
    return true;
}

// Exact, case-sensitive comparison, so callers upper-case first; a word matching none of the
// three, "NONE" included, gives 0.
std::int32_t WordToCode(const std::string& word, const char* one, const char* two, const char* three)
{
    if (word == one)
        return 1;
    if (word == two)
        return 2;
    if (word == three)
        return 3;
    return 0;
}

// Inverse of WordToCode: any code outside 1 to 3 is written as "NONE", which reads back as 0.
const char* CodeToWord(std::int32_t code, const char* one, const char* two, const char* three)
{
    switch (code)
    {
    case 1:
        return one;
    case 2:
        return two;
    case 3:
        return three;
    default:
        return "NONE";
    }
}

bool IsXMLChar(std::uint32_t cp)
{
    // Below 0x20 XML allows only tab, LF and CR; every other code point passes except U+FFFE and
    // U+FFFF.
    if (cp < 0x20)
        return cp == 0x09 || cp == 0x0A || cp == 0x0D;
    return cp != 0xFFFE && cp != 0xFFFF;
}

}

bool XMLParseBool(const std::string& text, bool& out)
{
    // Parsed into a local and copied only on success, so a failed parse leaves out as it was.
    bool value = false;
    if (text.empty() || !Poco::NumberParser::tryParseBool(text, value))
        return false;
    out = value;
    return true;
}

bool XMLParseInt(const std::string& text, std::int32_t& out)
{
    int value = 0;
    // ',' is the thousands separator, so "1,024" reads as 1024.
    if (text.empty() || !Poco::NumberParser::tryParse(text, value, ','))
        return false;
    out = value;
    return true;
}

bool XMLParseUInt(const std::string& text, std::uint32_t& out)
{
    unsigned value = 0;
    if (text.empty() || !Poco::NumberParser::tryParseUnsigned(text, value, ','))
        return false;
    out = value;
    return true;
}

bool XMLParseDouble(const std::string& text, double& out)
{
    double value = 0.0;
    // '.' is the decimal point and ',' groups thousands, so "1,234.5" reads as 1234.5.
    if (text.empty() || !Poco::NumberParser::tryParseFloat(text, value, '.', ','))
        return false;
    out = value;
    return true;
}

bool XMLParseFloat(const std::string& text, float& out)
{
    double value = 0.0;
    if (!XMLParseDouble(text, value))
        return false;
    // Parsed at double precision, then narrowed by NarrowToFloat.
    out = NarrowToFloat(value);
    return true;
}

bool XMLGetAttribute(const Poco::XML::Element* element, const std::string& name, std::string& out)
{
    if (element == nullptr)
        return false;
    const std::string& text = AttributeText(element, name);
    // An attribute present with an empty value also returns false and leaves out unchanged.
    if (text.empty())
        return false;
    out = text;
    return true;
}

bool XMLGetAttributeBool(const Poco::XML::Element* element, const std::string& name, bool& out)
{
    // Null is checked first because AttributeText dereferences the element.
    return element != nullptr && XMLParseBool(AttributeText(element, name), out);
}

bool XMLGetAttributeInt(const Poco::XML::Element* element, const std::string& name, std::int32_t& out)
{
    return element != nullptr && XMLParseInt(AttributeText(element, name), out);
}

bool XMLGetAttributeUInt(const Poco::XML::Element* element, const std::string& name, std::uint32_t& out)
{
    return element != nullptr && XMLParseUInt(AttributeText(element, name), out);
}

bool XMLGetAttributeDouble(const Poco::XML::Element* element, const std::string& name, double& out)
{
    return element != nullptr && XMLParseDouble(AttributeText(element, name), out);
}

bool XMLGetAttributeFloat(const Poco::XML::Element* element, const std::string& name, float& out)
{
    return element != nullptr && XMLParseFloat(AttributeText(element, name), out);
}

bool XMLGetText(const Poco::XML::Element* element, std::string& out)
{
    if (element == nullptr)
        return false;
    // Poco's innerText, the text and CDATA nodes below the element in document order, gathered
    // without recursion: the element may hold a subtree of any depth.
    std::string text;
    // Walks the subtree depth first, starting below the element, so the element's own node value
    // is never added.
    const Poco::XML::Node* node = element->firstChild();
    while (node != nullptr)
    {
        const unsigned short type = node->nodeType();
        // Only text and CDATA values are collected; other nodes add nothing but are still
        // descended into.
        if (type == Poco::XML::Node::TEXT_NODE || type == Poco::XML::Node::CDATA_SECTION_NODE)
            text += node->getNodeValue();
        // Descend first: for <a>x<b>y</b>z</a> this takes x, then y inside b, then z, giving
        // "xyz".
        if (const Poco::XML::Node* child = node->firstChild())
        {
            node = child;
            continue;
        }
        // With no child, climb until a node has a next sibling or the climb reaches the element;
        // after y above it climbs to b and moves on to z.
        while (node != element && node->nextSibling() == nullptr)
            node = node->parentNode();
        // Reaching the element means the subtree is done, so the element's own siblings are never
        // visited.
        node = node == element ? nullptr : node->nextSibling();
    }
    // Replaced even when nothing was found, so an element without text gives an empty string and
    // true.
    out = std::move(text);
    return true;
}

bool XMLGetValueBool(const Poco::XML::Element* element, bool& out)
{
    const std::string* value = FirstChildValue(element);
    return value != nullptr && XMLParseBool(*value, out);
}

bool XMLGetValueInt(const Poco::XML::Element* element, std::int32_t& out)
{
    const std::string* value = FirstChildValue(element);
    return value != nullptr && XMLParseInt(*value, out);
}

bool XMLGetValueUInt(const Poco::XML::Element* element, std::uint32_t& out)
{
    const std::string* value = FirstChildValue(element);
    return value != nullptr && XMLParseUInt(*value, out);
}

bool XMLGetValueDouble(const Poco::XML::Element* element, double& out)
{
    const std::string* value = FirstChildValue(element);
    return value != nullptr && XMLParseDouble(*value, out);
}

bool XMLGetValueFloat(const Poco::XML::Element* element, float& out)
{
    const std::string* value = FirstChildValue(element);
    return value != nullptr && XMLParseFloat(*value, out);
}

bool XMLGetColor(const Poco::XML::Element* element, ColorRGBA& color)
{
    // An element with no children at all is rejected before any child lookup.
    if (element == nullptr || element->firstChild() == nullptr)
        return false;
    bool any = false;
    // |= evaluates every read, unlike ||, so all four channels are tried even after one succeeds.
    any |= ReadChildFloat(element, "r", color.r);
    any |= ReadChildFloat(element, "g", color.g);
    any |= ReadChildFloat(element, "b", color.b);
    any |= ReadChildFloat(element, "a", color.a);
    return any;
}

bool XMLGetAlignment(const Poco::XML::Element* element, GUIAlignment& alignment)
{
    if (element == nullptr || element->firstChild() == nullptr)
        return false;
    bool any = false;
    std::string word;
    if (ReadChildWord(element, "h", word))
    {
        // A word matching none of the three still counts as read and sets the code to 0.
        alignment.h = WordToCode(word, "LEFT", "CENTER", "RIGHT");
        any = true;
    }
    if (ReadChildWord(element, "v", word))
    {
        alignment.v = WordToCode(word, "TOP", "MIDDLE", "BOTTOM");
        any = true;
    }
    return any;
}

bool XMLGetSizeMode(const Poco::XML::Element* element, GUISizeMode& sizeMode)
{
    if (element == nullptr || element->firstChild() == nullptr)
        return false;
    bool any = false;
    std::string word;
    if (ReadChildWord(element, "h", word))
    {
        // ParseSizeMode upper-cases again, so the word matches in any case; an unknown word sets 0
        // and still counts.
        sizeMode.widthMode = ParseSizeMode(word);
        any = true;
    }
    if (ReadChildWord(element, "v", word))
    {
        sizeMode.heightMode = ParseSizeMode(word);
        any = true;
    }
    // Each weight counts towards the result on its own, even when neither mode word is present.
    any |= ReadChildFloat(element, "hw", sizeMode.widthWeight);
    any |= ReadChildFloat(element, "vw", sizeMode.heightWeight);
    return any;
}

std::vector<Poco::XML::Element*> XMLGetChildElements(const Poco::XML::Node* node, const std::string& name)
{
    std::vector<Poco::XML::Element*> elements;
    if (node == nullptr)
        return elements;
    // Only direct children are examined; nodeName is the qualified name, so a prefixed element
    // such as "p:item" matches only "p:item". The returned pointers belong to the DOM.
    for (Poco::XML::Node* child = node->firstChild(); child != nullptr; child = child->nextSibling())
    {
        if (child->nodeType() == Poco::XML::Node::ELEMENT_NODE && child->nodeName() == name)
            elements.push_back(static_cast<Poco::XML::Element*>(child));
    }
    return elements;
}

std::int32_t ParseSizeMode(const std::string& word)
{
    return WordToCode(Poco::toUpper(word), "FIXED", "FILL", "WRAP");
}

std::string XMLSanitize(const std::string& text)
{
    std::string valid;
    valid.reserve(text.size());
    // First pass: every invalid UTF-8 sequence becomes U+FFFD, so the unchecked decoder below
    // always gets well-formed input; a lone byte 0xFF becomes the three bytes EF BF BD.
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));

    std::string out;
    out.reserve(valid.size());
    for (auto it = valid.begin(); it != valid.end();)
    {
        const auto start = it;
        // next advances it past one whole code point, so start to it spans exactly that
        // character's bytes; they are copied only when XML allows the character, so "a", 0x01, "b"
        // gives "ab".
        const std::uint32_t cp = utf8::unchecked::next(it);
        if (IsXMLChar(cp))
            out.append(start, it);
    }
    return out;
}

std::string XMLEscapeText(const std::string& text)
{
    std::string out;
    // Escapes byte by byte: bytes of multi-byte UTF-8 sequences are all 0x80 or above and pass
    // unchanged. Tab and LF stay literal because element text keeps them, and escaping > keeps
    // "]]>" out of the output.
    for (const char c : XMLSanitize(text))
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\r':
            // A parser turns a literal CR into LF.
            out += "&#13;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string XMLEscapeAttribute(const std::string& text)
{
    std::string out;
    // Works on already escaped text, so & has become &amp; and CR &#13; exactly once, and the
    // references added here are not scanned again: a"b followed by LF gives a&quot;b&#10;.
    for (const char c : XMLEscapeText(text))
    {
        switch (c)
        {
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        // A parser turns literal white space in attribute values into spaces.
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

void XMLWriteElement(const std::string& name, const std::string& value, std::ostream& stream, const std::string& suffix)
{
    // Only the value goes through XMLEscapeText; the name is written unescaped.
    stream << '<' << name << '>' << XMLEscapeText(value) << "</" << name << '>' << suffix;
}

void XMLWriteElement(const std::string& name, float value, std::ostream& stream, const std::string& suffix)
{
    stream << '<' << name << '>' << value << "</" << name << '>' << suffix;
}

std::string XMLCDATA(const std::string& text)
{
    const std::string clean = XMLSanitize(text);
    std::string body = "<![CDATA[";
    // The extra 12 bytes cover the 9-byte opener and the 3-byte closing "]]>"; splits may still
    // grow the string past this.
    body.reserve(clean.size() + 12);
    for (std::size_t i = 0; i < clean.size(); ++i)
    {
        if (clean[i] == '\r')
        {
            // CDATA cannot hold a CR that survives parsing: step out for a character reference.
            body += "]]>&#13;<![CDATA[";
        }
        else if (clean.compare(i, 3, "]]>") == 0)
        {
            // End one section between "]]" and ">" so neither holds the terminator.
            body += "]]]]><![CDATA[>";
            // Together with the loop's ++, this skips all three bytes of "]]>": "a]]>b" becomes
            // <![CDATA[a]]]]><![CDATA[>b]]>, which parses back as "a]]" plus ">b".
            i += 2;
        }
        else
        {
            body += clean[i];
        }
    }
    // Empty text still gives one empty section, <![CDATA[]]>.
    body += "]]>";
    return body;
}

void XMLWriteCDATAElement(const std::string& name, const std::string& text, std::ostream& stream,
                          const std::string& suffix)
{
    stream << '<' << name << '>' << XMLCDATA(text) << "</" << name << '>' << suffix;
}

void XMLWriteColor(const std::string& name, const ColorRGBA& color, std::ostream& stream, const std::string& suffix)
{
    // The suffix follows the opening tag as well as each channel and the closing tag, so with a
    // line break every tag sits on its own line.
    stream << '<' << name << '>' << suffix;
    XMLWriteElement("r", color.r, stream, suffix);
    XMLWriteElement("g", color.g, stream, suffix);
    XMLWriteElement("b", color.b, stream, suffix);
    XMLWriteElement("a", color.a, stream, suffix);
    stream << "</" << name << '>' << suffix;
}

void XMLWriteAlignment(const std::string& name, const GUIAlignment& alignment, std::ostream& stream,
                       const std::string& suffix)
{
    stream << '<' << name << '>' << suffix;
    // The word tables are the same ones XMLGetAlignment reads with, so a written alignment reads
    // back to the same codes.
    XMLWriteElement("h", CodeToWord(alignment.h, "LEFT", "CENTER", "RIGHT"), stream, suffix);
    XMLWriteElement("v", CodeToWord(alignment.v, "TOP", "MIDDLE", "BOTTOM"), stream, suffix);
    stream << "</" << name << '>' << suffix;
}

}
