#include "z_XMLParsedDocument.h"

#include <Poco/DOM/DOMBuilder.h>
#include <Poco/DOM/Document.h>
#include <Poco/DOM/Element.h>
#include <Poco/DOM/Node.h>
#include <Poco/Format.h>
#include <Poco/SAX/DefaultHandler.h>
#include <Poco/SAX/SAXException.h>
#include <Poco/SAX/SAXParser.h>
#include <Poco/SAX/XMLReader.h>

namespace z
{
namespace
{

// Counts how deep elements nest and stops the parse past the limit.
class DepthCheck : public Poco::XML::DefaultHandler
{
public:
    explicit DepthCheck(int maxDepth) : maxDepth(maxDepth) {}

    void startElement(const Poco::XML::XMLString&, const Poco::XML::XMLString&, const Poco::XML::XMLString&,
                      const Poco::XML::Attributes&) override
    {
        if (++depth > maxDepth)
            throw Poco::XML::SAXException(Poco::format("elements nested deeper than %d", maxDepth));
    }

    void endElement(const Poco::XML::XMLString&, const Poco::XML::XMLString&, const Poco::XML::XMLString&) override
    {
        --depth;
    }

private:
    int maxDepth;
    int depth = 0;
};

void SetUp(Poco::XML::SAXParser& parser)
{
    parser.setFeature(Poco::XML::XMLReader::FEATURE_NAMESPACES, true);
    parser.setFeature(Poco::XML::XMLReader::FEATURE_NAMESPACE_PREFIXES, true);
    // A document must not pull in other files.
    parser.setFeature(Poco::XML::XMLReader::FEATURE_EXTERNAL_GENERAL_ENTITIES, false);
    parser.setFeature(Poco::XML::XMLReader::FEATURE_EXTERNAL_PARAMETER_ENTITIES, false);
}

// Removes every node from its parent, first children first, each once it has no children
// left, so that no release below has a subtree to recurse into. Events stay off: a removal
// event would travel up through every ancestor.
void TakeApart(Poco::XML::Document& document)
{
    document.suspendEvents();
    Poco::XML::Node* node = &document;
    while (true)
    {
        if (Poco::XML::Node* child = node->firstChild())
        {
            node = child;
            continue;
        }
        if (node == &document)
            break;
        Poco::XML::Node* parent = node->parentNode();
        parent->removeChild(node);
        node = parent;
    }
    // The removed nodes wait in the document's release pool, each alone.
    document.collectGarbage();
}

}

XMLParsedDocument::XMLParsedDocument(const std::string& text, int maxDepth)
{
    // A failure while the DOM is built would make Poco release the half-built tree by
    // recursion, so the text is checked first and the build cannot fail on it.
    {
        Poco::XML::SAXParser parser;
        SetUp(parser);
        DepthCheck check(maxDepth);
        parser.setContentHandler(&check);
        parser.parseMemoryNP(text.data(), text.size());
    }
    Poco::XML::SAXParser parser;
    SetUp(parser);
    Poco::XML::DOMBuilder builder(parser);
    document = builder.parseMemoryNP(text.data(), text.size());
}

XMLParsedDocument::~XMLParsedDocument()
{
    TakeApart(*document);
}

Poco::XML::Document& XMLParsedDocument::GetDocument()
{
    return *document;
}

Poco::XML::Element* XMLParsedDocument::GetDocumentElement()
{
    return document->documentElement();
}

}
