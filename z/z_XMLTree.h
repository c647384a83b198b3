#pragma once
#include "z_Color.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Poco::XML
{
class Element;
}

namespace z
{

// A read-only element tree in a few flat arrays, for reading large documents: what the
// framework's DOM reads (XMLParsedDocument with z_XML's getters) without a node object per
// element, text run and attribute. Elements, their names and attributes, the text and CDATA
// below each element, and the value of each element's first child node are kept; nothing
// else is. Parsed with expat directly, set up as the DOM's parser is (namespaces with their
// prefixes, no external entities); text that expat refuses, or that nests deeper than the
// limit, goes through the DOM's parser instead, so that errors read exactly as its own and an
// encoding only the DOM's parser knows still reads.
class XMLTree
{
public:
    using Element = std::uint32_t;
    static constexpr Element kNone = 0xFFFFFFFFu;

    // Throws what XMLParsedDocument(text, maxDepth) throws, for the same texts.
    XMLTree(const std::string& text, int maxDepth);
    // A copy of a DOM element's subtree, which becomes this tree's root.
    explicit XMLTree(const Poco::XML::Element& element);

    ~XMLTree();

    XMLTree(const XMLTree&) = delete;
    XMLTree& operator=(const XMLTree&) = delete;

    // The document element; kNone only for an empty tree.
    Element Root() const;
    std::string_view Name(Element element) const;
    // The first child element named exactly name, or kNone (also for a kNone parent).
    Element Child(Element parent, std::string_view name) const;
    // The next sibling element after element named exactly name, or kNone.
    Element NextSibling(Element element, std::string_view name) const;
    // The attribute's value; a missing attribute reads as empty.
    std::string_view Attribute(Element element, std::string_view name) const;
    // All text and CDATA below the element in document order.
    std::string_view Text(Element element) const;
    // The value of the element's first child node (a text, CDATA, comment or processing
    // instruction; an element's is empty), or false when it has none or it is empty.
    bool FirstValue(Element element, std::string_view& value) const;
    bool HasChildNodes(Element element) const;

    // z_XML's getters on this tree: the same results for the same element.
    bool GetText(Element element, std::string& out) const;
    bool GetValueBool(Element element, bool& out) const;
    bool GetValueInt(Element element, std::int32_t& out) const;
    bool GetValueUInt(Element element, std::uint32_t& out) const;
    bool GetValueFloat(Element element, float& out) const;
    bool GetAttributeInt(Element element, std::string_view name, std::int32_t& out) const;
    bool GetColor(Element element, ColorRGBA& color) const;

    // Every child element in order, and the attributes as the document gives them.
    Element FirstChildElement(Element parent) const;
    Element NextSiblingElement(Element element) const;
    std::vector<std::pair<std::string_view, std::string_view>> Attributes(Element element) const;

    class Builder;

private:
    // A first child node whose value is no text of the tree is kept in strings.
    enum class FirstKind : std::uint8_t
    {
        NONE,
        TEXT,
        OTHER,
    };

    struct Node
    {
        std::uint32_t name;
        std::uint32_t firstChild = kNone;
        std::uint32_t nextSibling = kNone;
        std::uint32_t attributesBegin;
        std::uint32_t attributesEnd;
        std::uint32_t textBegin;
        std::uint32_t textEnd = 0;
        std::uint32_t firstBegin = 0;
        std::uint32_t firstEnd = 0;
        FirstKind firstKind = FirstKind::NONE;
        bool hasChildNodes = false;
    };

    struct AttributeSlot
    {
        std::uint32_t name;
        std::uint32_t valueBegin;
        std::uint32_t valueEnd;
    };

    struct Spare;
    // Takes the thread's spare arrays, cleared, with their room.
    void TakeSpare();
    void Clear();

    std::vector<Node> nodes;
    std::vector<AttributeSlot> slots;
    // Interned element and attribute names.
    std::vector<std::string> names;
    std::string text;
    // Attribute values and first child values other than text.
    std::string strings;
};

}
