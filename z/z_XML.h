#pragma once
#include "z_Align.h"
#include "z_Color.h"
#include "z_GUIAlignment.h"
#include "z_GUISizeMode.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace Poco::XML
{
class Element;
class Node;
}

namespace z
{

// Helpers between Poco's XML DOM, which the framework reads with, and the plain text streams
// it writes XML to. Getters never throw: they return false and leave the out value as it was
// when the element is null or the text is missing, empty or does not parse. Numbers are read
// with Poco::NumberParser ("," as thousands separator, "." as decimal point).

// Numbers and switches in text, as the getters read them; false for empty text.
bool XMLParseBool(const std::string& text, bool& out);
bool XMLParseInt(const std::string& text, std::int32_t& out);
bool XMLParseUInt(const std::string& text, std::uint32_t& out);
bool XMLParseDouble(const std::string& text, double& out);
bool XMLParseFloat(const std::string& text, float& out);

// Attributes. A missing attribute reads as empty, which counts as absent.
bool XMLGetAttribute(const Poco::XML::Element* element, const std::string& name, std::string& out);
bool XMLGetAttributeBool(const Poco::XML::Element* element, const std::string& name, bool& out);
bool XMLGetAttributeInt(const Poco::XML::Element* element, const std::string& name, std::int32_t& out);
bool XMLGetAttributeUInt(const Poco::XML::Element* element, const std::string& name, std::uint32_t& out);
bool XMLGetAttributeDouble(const Poco::XML::Element* element, const std::string& name, double& out);
bool XMLGetAttributeFloat(const Poco::XML::Element* element, const std::string& name, float& out);

// All text below the element, CDATA included; true (and out replaced) for any non-null element.
bool XMLGetText(const Poco::XML::Element* element, std::string& out);

// The value of the element's first child node, so only a text or CDATA node placed first counts.
bool XMLGetValueBool(const Poco::XML::Element* element, bool& out);
bool XMLGetValueInt(const Poco::XML::Element* element, std::int32_t& out);
bool XMLGetValueUInt(const Poco::XML::Element* element, std::uint32_t& out);
bool XMLGetValueDouble(const Poco::XML::Element* element, double& out);
bool XMLGetValueFloat(const Poco::XML::Element* element, float& out);

// Records stored as child elements; each changes only the fields it could read and returns
// true when it read at least one.
bool XMLGetColor(const Poco::XML::Element* element, ColorRGBA& color);            // "r", "g", "b", "a"
bool XMLGetAlignment(const Poco::XML::Element* element, GUIAlignment& alignment); // "h", "v"
bool XMLGetSizeMode(const Poco::XML::Element* element, GUISizeMode& sizeMode);    // "h", "v", "hw", "vw"

// The node's direct child elements named exactly name, in document order.
std::vector<Poco::XML::Element*> XMLGetChildElements(const Poco::XML::Node* node, const std::string& name);

// "FIXED" 1, "FILL" 2, "WRAP" 3 in any case; anything else 0.
std::int32_t ParseSizeMode(const std::string& word);

// Text made safe for XML: invalid UTF-8 becomes U+FFFD and characters XML forbids (control
// characters other than tab, LF and CR; U+FFFE, U+FFFF) are dropped.
std::string XMLSanitize(const std::string& text);
// Sanitised element text with "&", "<", ">" and CR escaped, so a parser gives it back as is.
std::string XMLEscapeText(const std::string& text);
// Sanitised attribute value with quotes, tab, LF and CR escaped as well, for either quote style.
std::string XMLEscapeAttribute(const std::string& text);
// Sanitised text as CDATA sections; "]]>" and CR, which a section cannot carry, are split out
// into their own pieces, so a parser gives the text back as is.
std::string XMLCDATA(const std::string& text);

// Writers emit the element, then suffix (typically a line break); they add no indentation.
// Element names are written as given and must be XML names.

// <name>value</name>; the text is escaped, the float printed with the stream's format.
void XMLWriteElement(const std::string& name, const std::string& value, std::ostream& stream,
                     const std::string& suffix);
void XMLWriteElement(const std::string& name, float value, std::ostream& stream, const std::string& suffix);
// <name><![CDATA[text]]></name> for free text. The text is sanitised (so backspaces go);
// "]]>" and CR, which a CDATA section cannot carry, are split out into their own pieces.
void XMLWriteCDATAElement(const std::string& name, const std::string& text, std::ostream& stream,
                          const std::string& suffix);
// <name> with "r", "g", "b", "a" elements, each followed by the suffix.
void XMLWriteColor(const std::string& name, const ColorRGBA& color, std::ostream& stream, const std::string& suffix);
// <name> with "h" and "v" words ("LEFT"/"CENTER"/"RIGHT", "TOP"/"MIDDLE"/"BOTTOM", else "NONE").
void XMLWriteAlignment(const std::string& name, const GUIAlignment& alignment, std::ostream& stream,
                       const std::string& suffix);

}
