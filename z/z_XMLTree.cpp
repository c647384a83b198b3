/*
 * Builds XMLTree's flat arrays, either from expat's callbacks or by walking a Poco DOM, and
 * answers lookups on them. Builder keeps a stack of open elements. Each start appends a Node,
 * links it after its parent's last child element and records where its text begins; each end
 * records where the text stops, so an element's text is one slice of the shared text string. The
 * constructor tries expat without namespaces, then with them when a prefix or xmlns turns up, and
 * otherwise copies the tree XMLParsedDocument builds, which throws for text it refuses. The arrays
 * are borrowed from a per-thread spare so their room survives from one tree to the next.
 */
#include "z_XMLTree.h"

#include "z_XML.h"
#include "z_XMLParsedDocument.h"

#include <Poco/AutoPtr.h>
#include <Poco/DOM/Attr.h>
#include <Poco/DOM/Element.h>
#include <Poco/DOM/NamedNodeMap.h>
#include <Poco/DOM/Node.h>

#include <expat.h>

#include <cstring>
#include <string_view>
#include <unordered_map>

namespace z
{

// Fills a tree from parser events or from a DOM; one instance per tree.
class XMLTree::Builder
{
public:
    explicit Builder(XMLTree& tree) : tree(tree) {}

    // Returns false when expat refused the text or it nested deeper than maxDepth, or, without
    // namespaces, when a name asks for them.
    bool Parse(const std::string& text, int maxDepth, bool withNamespaces)
    {
        // Kept as size_t so OnStart can compare it directly with the size of the open stack.
        depthLimit = static_cast<std::size_t>(maxDepth);
        namespaces = withNamespaces;
        // Our documents spend 20 to 40 bytes per element; growing the arrays step by step
        // would copy them again and again. Pages never written are never mapped.
        tree.nodes.reserve(text.size() / 16);
        tree.text.reserve(text.size() / 4);
        // With namespaces, the same set-up as the DOM's parser: triplets give each name's
        // prefix back. Without, expat does less per element, and a text that uses no prefix
        // and declares no namespace reads the same either way.
        XML_Parser parser = namespaces ? XML_ParserCreateNS(nullptr, '\t') : XML_ParserCreate(nullptr);
        // With no parser nothing is built, and the false return sends the constructor on to the
        // DOM parser.
        if (parser == nullptr)
            return false;
        if (namespaces)
            XML_SetReturnNSTriplet(parser, 1);
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &Builder::OnStart, &Builder::OnEnd);
        XML_SetCharacterDataHandler(parser, &Builder::OnCharacters);
        XML_SetCdataSectionHandler(parser, &Builder::OnStartCDATA, &Builder::OnEndCDATA);
        XML_SetCommentHandler(parser, &Builder::OnComment);
        XML_SetProcessingInstructionHandler(parser, &Builder::OnProcessingInstruction);
        // A document must not pull in other files.
        XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
        // Refusing every external entity makes XML_Parse fail, so such a text goes to the DOM
        // parser instead.
        XML_SetExternalEntityRefHandler(parser, &Builder::OnExternalEntity);
        // Lets OnStart stop the very parser it is running in.
        current = parser;
        // Expat copies what it is given into its own buffer: in pieces, that buffer stays small
        // and in cache instead of taking fresh pages for the whole text.
        constexpr std::size_t kPiece = 64 * 1024;
        bool parsed = true;
        std::size_t done = 0;
        // Strictly more than one piece must remain before a non-final piece is sent, so the final
        // call carries up to 64 KiB: a 150 KiB text goes as 64, 64 and then 22 KiB.
        while (parsed && text.size() - done > kPiece)
        {
            parsed = XML_Parse(parser, text.data() + done, static_cast<int>(kPiece), 0) == XML_STATUS_OK;
            done += kPiece;
        }
        if (parsed)
            parsed = XML_Parse(parser, text.data() + done, static_cast<int>(text.size() - done), 1) == XML_STATUS_OK;
        // Freed before returning on every path, so no handler runs once Parse has returned.
        XML_ParserFree(parser);
        // The flags tell the constructor why a pass was refused, and a text that produced no
        // element is refused too.
        return parsed && !tooDeep && !needsNamespaces && !tree.nodes.empty();
    }

    // Read by the constructor after a failed plain pass to decide whether a second pass with
    // namespaces is worth making.
    bool NeedsNamespaces() const { return needsNamespaces; }

    // Walks the subtree in document order without recursion, so a deep tree costs no stack. It
    // goes down into an element's first child; otherwise it closes finished elements while
    // climbing, until it finds a next sibling or has closed top itself. Text and CDATA go straight
    // into tree.text. Comments and instructions add nothing here, because OpenDOMElement already
    // took their value when one of them is a first child.
    void CopyDOM(const Poco::XML::Element& top)
    {
        const Poco::XML::Node* node = &top;
        while (node != nullptr)
        {
            const unsigned short type = node->nodeType();
            if (type == Poco::XML::Node::ELEMENT_NODE)
                OpenDOMElement(static_cast<const Poco::XML::Element&>(*node));
            else if (type == Poco::XML::Node::TEXT_NODE || type == Poco::XML::Node::CDATA_SECTION_NODE)
                tree.text += node->getNodeValue();
            if (type == Poco::XML::Node::ELEMENT_NODE && node->firstChild() != nullptr)
            {
                node = node->firstChild();
                continue;
            }
            while (true)
            {
                if (node->nodeType() == Poco::XML::Node::ELEMENT_NODE)
                    Close();
                // Checked after closing, so top's own textEnd is set, and before nextSibling, so
                // the walk never leaves the copied subtree.
                if (node == &top)
                {
                    node = nullptr;
                    break;
                }
                if (node->nextSibling() != nullptr)
                {
                    node = node->nextSibling();
                    break;
                }
                // All of the parent's children are done, and the next turn of this loop closes the
                // parent.
                node = node->parentNode();
            }
        }
    }

private:
    // What the DOM's builder would have made the last child node of an open element.
    enum class Last : std::uint8_t
    {
        NONE,
        TEXT,
        CDATA,
        OTHER,
    };

    // One entry per element on the open stack: the element's index in nodes, its last child
    // element for linking the next one, and the kind of child node the last event made.
    struct Open
    {
        std::uint32_t node;
        // Only elements are linked, so text or comments between two elements never break the
        // sibling chain.
        std::uint32_t lastChild = kNone;
        Last last = Last::NONE;
        // Text still going into the first child node.
        bool firstOpen = false;
    };

    // Transparent, together with std::equal_to<>, so interned can be searched with a string_view
    // without building a std::string.
    struct NameHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    static Builder& Of(void* data) { return *static_cast<Builder*>(data); }

    // Once either flag is set, every handler ignores the events that still arrive.
    bool Stopped() const { return tooDeep || needsNamespaces; }

    static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        Builder& builder = Of(data);
        if (builder.Stopped())
            return;
        // The stack holds an element's ancestors, so an element at depth d finds d-1 open. With
        // maxDepth 2, a third nested element finds 2 open and stops the parse.
        if (builder.open.size() >= builder.depthLimit)
        {
            builder.tooDeep = true;
            XML_StopParser(builder.current, XML_FALSE);
            return;
        }
        // Without namespaces expat passes prefixed names through whole. Stopping here lets the
        // constructor rebuild with names formed by QualifiedName.
        if (!builder.namespaces && AsksForNamespaces(name, attributes))
        {
            builder.needsNamespaces = true;
            XML_StopParser(builder.current, XML_FALSE);
            return;
        }
        // The element name is interned before any attribute name is formed, because QualifiedName
        // may return a view into the shared qualified buffer, which the next call overwrites.
        const std::uint32_t node = builder.OpenElement(builder.Intern(QualifiedName(name)));
        // expat passes attributes as a null-terminated array of name and value pairs.
        for (const XML_Char** attribute = attributes; *attribute != nullptr; attribute += 2)
            builder.AddAttribute(node, QualifiedName(attribute[0]), attribute[1]);
    }

    static void XMLCALL OnEnd(void* data, const XML_Char*)
    {
        Builder& builder = Of(data);
        // A stopped parser still ends the element whose start stopped it.
        if (!builder.Stopped())
            builder.Close();
    }

    static void XMLCALL OnCharacters(void* data, const XML_Char* characters, int length)
    {
        Builder& builder = Of(data);
        // Character data that arrives with no open element has no node to join.
        if (builder.open.empty() || builder.Stopped())
            return;
        Open& top = builder.open.back();
        Node& node = builder.tree.nodes[top.node];
        std::string& text = builder.tree.text;
        const Last kind = builder.inCDATA ? Last::CDATA : Last::TEXT;
        // expat may split one run of text across several calls. Pieces of the same kind in a row
        // make a single node, as the DOM's builder merges them. Example: <a>x<![CDATA[y]]>z</a>
        // makes three nodes, the first value is x and the element's text is xyz.
        if (top.last != kind)
        {
            // A new text or CDATA node; one of the same kind just before takes the text instead.
            top.firstOpen = !node.hasChildNodes;
            if (top.firstOpen)
            {
                node.firstKind = FirstKind::TEXT;
                node.firstBegin = static_cast<std::uint32_t>(text.size());
            }
            node.hasChildNodes = true;
            top.last = kind;
        }
        text.append(characters, static_cast<std::size_t>(length));
        // While the first child node is being filled, its end moves with every piece. It is a
        // slice of tree.text, which is why FirstKind::TEXT tells FirstValue to read from text.
        if (top.firstOpen)
            node.firstEnd = static_cast<std::uint32_t>(text.size());
    }

    static void XMLCALL OnStartCDATA(void* data) { Of(data).inCDATA = true; }

    static void XMLCALL OnEndCDATA(void* data) { Of(data).inCDATA = false; }

    static void XMLCALL OnComment(void* data, const XML_Char* comment) { Of(data).OtherNode(comment); }

    static void XMLCALL OnProcessingInstruction(void* data, const XML_Char*, const XML_Char* value)
    {
        Of(data).OtherNode(value);
    }

    static int XMLCALL OnExternalEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
    {
        return XML_STATUS_ERROR;
    }

    // A prefixed name or a namespace declaration.
    static bool AsksForNamespaces(const XML_Char* name, const XML_Char** attributes)
    {
        if (std::strchr(name, ':') != nullptr)
            return true;
        for (const XML_Char** attribute = attributes; *attribute != nullptr; attribute += 2)
        {
            if (std::strchr(attribute[0], ':') != nullptr || std::strcmp(attribute[0], "xmlns") == 0)
                return true;
        }
        return false;
    }

    // "uri\tlocal\tprefix" as "prefix:local", "uri\tlocal" as "local".
    static std::string_view QualifiedName(const XML_Char* name)
    {
        const std::string_view whole(name);
        const std::size_t tab = whole.find('\t');
        if (tab == std::string_view::npos)
            return whole;
        const std::string_view rest = whole.substr(tab + 1);
        const std::size_t second = rest.find('\t');
        if (second == std::string_view::npos)
            return rest;
        // Only the prefixed case builds a new string. It lives in a thread_local buffer, so the
        // view stays valid only until the next prefixed name on this thread.
        qualified.assign(rest.substr(second + 1));
        qualified += ':';
        qualified += rest.substr(0, second);
        return qualified;
    }

    // Each distinct name is stored once in tree.names, and nodes and slots refer to it by index.
    // The map keys are their own copies, so tree.names growing does not disturb them.
    std::uint32_t Intern(std::string_view name)
    {
        auto found = interned.find(name);
        if (found != interned.end())
            return found->second;
        const auto index = static_cast<std::uint32_t>(tree.names.size());
        tree.names.emplace_back(name);
        interned.emplace(tree.names.back(), index);
        return index;
    }

    // A new child node other than text or CDATA: an element (empty value), comment or
    // processing instruction.
    void StartOtherChild(std::string_view value)
    {
        if (open.empty())
            return;
        Open& top = open.back();
        Node& parent = tree.nodes[top.node];
        // Only a parent that has no child nodes yet records a first value here. An element's empty
        // value then makes FirstValue return false, as a DOM element's empty node value does.
        if (!parent.hasChildNodes)
        {
            parent.firstKind = FirstKind::OTHER;
            parent.firstBegin = static_cast<std::uint32_t>(tree.strings.size());
            tree.strings += value;
            parent.firstEnd = static_cast<std::uint32_t>(tree.strings.size());
        }
        parent.hasChildNodes = true;
        top.last = Last::OTHER;
        // A text that follows starts a new node, and that node is not the first.
        top.firstOpen = false;
    }

    // Comments and processing instructions matter only as a parent's first child value. Those
    // outside the document element have no open parent and leave no trace.
    void OtherNode(const XML_Char* value)
    {
        if (!Stopped())
            StartOtherChild(value);
    }

    std::uint32_t OpenElement(std::uint32_t name)
    {
        // Called before the new node is pushed, so it marks the parent as having children, not the
        // new element.
        StartOtherChild(std::string_view());
        const auto index = static_cast<std::uint32_t>(tree.nodes.size());
        Node node;
        node.name = name;
        // Attributes are added right after the open and before any child, so each node's slots
        // form one contiguous range starting here.
        node.attributesBegin = node.attributesEnd = static_cast<std::uint32_t>(tree.slots.size());
        node.textBegin = static_cast<std::uint32_t>(tree.text.size());
        tree.nodes.push_back(node);
        if (!open.empty())
        {
            Open& parent = open.back();
            // The first child element is linked from the parent and later ones from the previous
            // sibling, giving a singly linked chain in document order.
            if (parent.lastChild == kNone)
                tree.nodes[parent.node].firstChild = index;
            else
                tree.nodes[parent.lastChild].nextSibling = index;
            parent.lastChild = index;
        }
        open.push_back(Open{index});
        return index;
    }

    void AddAttribute(std::uint32_t node, std::string_view name, std::string_view value)
    {
        const std::uint32_t nameIndex = Intern(name);
        const auto begin = static_cast<std::uint32_t>(tree.strings.size());
        tree.strings += value;
        tree.slots.push_back({nameIndex, begin, static_cast<std::uint32_t>(tree.strings.size())});
        tree.nodes[node].attributesEnd = static_cast<std::uint32_t>(tree.slots.size());
    }

    // Builds in the same order as the event path, but takes the first child's value straight from
    // the DOM node, so the merging of text nodes is the DOM's own.
    void OpenDOMElement(const Poco::XML::Element& element)
    {
        const std::uint32_t node = OpenElement(Intern(element.nodeName()));
        Poco::AutoPtr<Poco::XML::NamedNodeMap> map = element.attributes();
        for (unsigned long i = 0; i < map->length(); ++i)
        {
            const Poco::XML::Node* attribute = map->item(i);
            AddAttribute(node, attribute->nodeName(), attribute->getNodeValue());
        }
        // An element child has an empty node value, so FirstValue returns false for it, just as on
        // the event path.
        if (const Poco::XML::Node* first = element.firstChild())
        {
            Node& added = tree.nodes[node];
            added.hasChildNodes = true;
            added.firstKind = FirstKind::OTHER;
            added.firstBegin = static_cast<std::uint32_t>(tree.strings.size());
            tree.strings += first->getNodeValue();
            added.firstEnd = static_cast<std::uint32_t>(tree.strings.size());
        }
        // The DOM's first value is known; no event below changes it.
        open.back().last = Last::OTHER;
    }

    // Set on the way out, so the slice from textBegin to textEnd covers every descendant's text as
    // well.
    void Close()
    {
        tree.nodes[open.back().node].textEnd = static_cast<std::uint32_t>(tree.text.size());
        open.pop_back();
    }

    static thread_local std::string qualified;

    XMLTree& tree;
    XML_Parser current = nullptr;
    std::vector<Open> open;
    std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> interned;
    std::size_t depthLimit = 0;
    bool inCDATA = false;
    bool tooDeep = false;
    bool namespaces = false;
    bool needsNamespaces = false;
};

thread_local std::string XMLTree::Builder::qualified;

// The arrays of the thread's last tree, kept with their room: a large document otherwise has
// every page of its tree mapped afresh on each open, which costs more than the parse.
struct XMLTree::Spare
{
    std::vector<Node> nodes;
    std::vector<AttributeSlot> slots;
    std::string text;
    std::string strings;

    // What a thread keeps at most between trees.
    static constexpr std::size_t kMaxBytes = 64u * 1024u * 1024u;

    // A function-local thread_local, so each thread gets its own set, made on first use.
    static Spare& OfThread()
    {
        static thread_local Spare spare;
        return spare;
    }
};

// The tree's own empty arrays go to the spare in exchange. Clearing keeps the room that was taken
// over. names takes no part in this.
void XMLTree::TakeSpare()
{
    Spare& spare = Spare::OfThread();
    nodes.swap(spare.nodes);
    slots.swap(spare.slots);
    text.swap(spare.text);
    strings.swap(spare.strings);
    nodes.clear();
    slots.clear();
    text.clear();
    strings.clear();
}

XMLTree::~XMLTree()
{
    // Counts capacity, not size, because the room is what is worth keeping. Example: a tree
    // holding 100 MiB of room is freed outright, while one with 10 MiB replaces a 4 MiB spare,
    // whose buffers are then freed with this tree's members.
    const std::size_t bytes = nodes.capacity() * sizeof(Node) + slots.capacity() * sizeof(AttributeSlot) +
                              text.capacity() + strings.capacity();
    if (bytes > Spare::kMaxBytes)
        return;
    Spare& spare = Spare::OfThread();
    const std::size_t spareBytes = spare.nodes.capacity() * sizeof(Node) +
                                   spare.slots.capacity() * sizeof(AttributeSlot) + spare.text.capacity() +
                                   spare.strings.capacity();
    // The larger set stays; a tree alive beside another finds the spare taken and leaves its own.
    if (bytes < spareBytes)
        return;
    spare.nodes.swap(nodes);
    spare.slots.swap(slots);
    spare.text.swap(text);
    spare.strings.swap(strings);
}

// Makes up to three attempts, each on cleared arrays: plain expat, then expat with namespaces when
// the plain pass met a prefix or declaration, and finally the DOM parser. An expat pass that fails
// for any other reason goes straight to the DOM parser.
XMLTree::XMLTree(const std::string& text, int maxDepth)
{
    TakeSpare();
    Builder plain(*this);
    if (plain.Parse(text, maxDepth, false))
        return;
    if (plain.NeedsNamespaces())
    {
        // Clear keeps the room, so the second pass reuses what the first one grew. names is
        // emptied too, because name indices restart.
        Clear();
        if (Builder(*this).Parse(text, maxDepth, true))
            return;
    }
    // Refused text throws here, with the DOM parser's own message; what it reads after all
    // is copied from its tree.
    Clear();
    XMLParsedDocument document(text, maxDepth);
    // With no document element the tree stays empty and Root gives kNone.
    if (const Poco::XML::Element* root = document.GetDocumentElement())
        Builder(*this).CopyDOM(*root);
}

void XMLTree::Clear()
{
    nodes.clear();
    slots.clear();
    names.clear();
    text.clear();
    strings.clear();
}

// Takes no spare: its arrays start empty, and they can still become the spare when this tree is
// destroyed.
XMLTree::XMLTree(const Poco::XML::Element& element)
{
    Builder(*this).CopyDOM(element);
}

XMLTree::Element XMLTree::Root() const
{
    // The document element is the first node opened on both paths, so it sits at index 0.
    return nodes.empty() ? kNone : 0;
}

std::string_view XMLTree::Name(Element element) const
{
    return names[nodes[element].name];
}

// A linear walk of the sibling chain comparing interned names. A kNone parent is accepted, so
// results can be chained.
XMLTree::Element XMLTree::Child(Element parent, std::string_view name) const
{
    if (parent == kNone)
        return kNone;
    Element child = nodes[parent].firstChild;
    while (child != kNone && names[nodes[child].name] != name)
        child = nodes[child].nextSibling;
    return child;
}

// Unlike Child, this needs a valid element, because kNone is used as an index without a check.
XMLTree::Element XMLTree::NextSibling(Element element, std::string_view name) const
{
    Element next = nodes[element].nextSibling;
    while (next != kNone && names[nodes[next].name] != name)
        next = nodes[next].nextSibling;
    return next;
}

// Gives kNone when the element has no child element; parent must be valid.
XMLTree::Element XMLTree::FirstChildElement(Element parent) const
{
    return nodes[parent].firstChild;
}

XMLTree::Element XMLTree::NextSiblingElement(Element element) const
{
    return nodes[element].nextSibling;
}

// The first attribute with the name wins, and a missing attribute and an empty one both give an
// empty view. Views point into strings and stay valid as long as the tree lives.
std::string_view XMLTree::Attribute(Element element, std::string_view name) const
{
    const Node& node = nodes[element];
    for (std::uint32_t i = node.attributesBegin; i < node.attributesEnd; ++i)
    {
        const AttributeSlot& attribute = slots[i];
        if (names[attribute.name] == name)
            return std::string_view(strings).substr(attribute.valueBegin, attribute.valueEnd - attribute.valueBegin);
    }
    return std::string_view();
}

std::vector<std::pair<std::string_view, std::string_view>> XMLTree::Attributes(Element element) const
{
    std::vector<std::pair<std::string_view, std::string_view>> all;
    const Node& node = nodes[element];
    for (std::uint32_t i = node.attributesBegin; i < node.attributesEnd; ++i)
    {
        const AttributeSlot& attribute = slots[i];
        all.emplace_back(names[attribute.name], std::string_view(strings).substr(
                                                    attribute.valueBegin, attribute.valueEnd - attribute.valueBegin));
    }
    return all;
}

// Includes the text of all descendants. Example: <a>x<b>y</b>z</a> gives a the text xyz and b the
// text y.
std::string_view XMLTree::Text(Element element) const
{
    const Node& node = nodes[element];
    return std::string_view(text).substr(node.textBegin, node.textEnd - node.textBegin);
}

// Text first children live in text and other kinds in strings. An empty value counts as none, so
// the value getters fail on it.
bool XMLTree::FirstValue(Element element, std::string_view& value) const
{
    if (element == kNone)
        return false;
    const Node& node = nodes[element];
    if (node.firstKind == FirstKind::NONE || node.firstEnd == node.firstBegin)
        return false;
    const std::string& source = node.firstKind == FirstKind::TEXT ? text : strings;
    value = std::string_view(source).substr(node.firstBegin, node.firstEnd - node.firstBegin);
    return true;
}

bool XMLTree::HasChildNodes(Element element) const
{
    return element != kNone && nodes[element].hasChildNodes;
}

bool XMLTree::GetText(Element element, std::string& out) const
{
    if (element == kNone)
        return false;
    out.assign(Text(element));
    return true;
}

bool XMLTree::GetValueBool(Element element, bool& out) const
{
    std::string_view value;
    // Copied into a std::string for XMLParseBool. A kNone element fails in FirstValue, so a result
    // from Child can be passed straight in.
    return FirstValue(element, value) && XMLParseBool(std::string(value), out);
}

bool XMLTree::GetValueInt(Element element, std::int32_t& out) const
{
    std::string_view value;
    return FirstValue(element, value) && XMLParseInt(std::string(value), out);
}

bool XMLTree::GetValueUInt(Element element, std::uint32_t& out) const
{
    std::string_view value;
    return FirstValue(element, value) && XMLParseUInt(std::string(value), out);
}

bool XMLTree::GetValueFloat(Element element, float& out) const
{
    std::string_view value;
    return FirstValue(element, value) && XMLParseFloat(std::string(value), out);
}

bool XMLTree::GetAttributeInt(Element element, std::string_view name, std::int32_t& out) const
{
    // A missing attribute reaches XMLParseInt as an empty string.
    return element != kNone && XMLParseInt(std::string(Attribute(element, name)), out);
}

bool XMLTree::GetColor(Element element, ColorRGBA& color) const
{
    if (!HasChildNodes(element))
        return false;
    // Uses |= rather than || so every component is tried. A component with no child or no value
    // leaves its field as it was, and the result is true if any one component was read.
    bool any = false;
    any |= GetValueFloat(Child(element, "r"), color.r);
    any |= GetValueFloat(Child(element, "g"), color.g);
    any |= GetValueFloat(Child(element, "b"), color.b);
    any |= GetValueFloat(Child(element, "a"), color.a);
    return any;
}

}
