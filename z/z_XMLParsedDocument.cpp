#include "z_XMLParsedDocument.h"

#include <Poco/DOM/DOMBuilder.h>
#include <Poco/DOM/Document.h>
#include <Poco/DOM/Element.h>
#include <Poco/DOM/Node.h>
#include <Poco/Format.h>
#include <Poco/SAX/DefaultHandler.h>
#include <Poco/SAX/SAXException.h>
#include <Poco/SAX/SAXParser.h>
#include <Poco/SAX/XMLFilterImpl.h>
#include <Poco/SAX/XMLReader.h>

namespace z
{
namespace
{

// Counts how deep elements nest on their way to the DOM builder and stops the parse past the
// limit, so that no tree deeper than that is ever built.
class DepthCheck : public Poco::XML::XMLFilterImpl
{
public:
    DepthCheck(Poco::XML::XMLReader& parser, int maxDepth) : Poco::XML::XMLFilterImpl(&parser), maxDepth(maxDepth) {}

    void startElement(const Poco::XML::XMLString& uri, const Poco::XML::XMLString& localName,
                      const Poco::XML::XMLString& qname, const Poco::XML::Attributes& attributes) override
    {
        if (++depth > maxDepth)
            throw Poco::XML::SAXException(Poco::format("elements nested deeper than %d", maxDepth));
        Poco::XML::XMLFilterImpl::startElement(uri, localName, qname, attributes);
    }

    void endElement(const Poco::XML::XMLString& uri, const Poco::XML::XMLString& localName,
                    const Poco::XML::XMLString& qname) override
    {
        --depth;
        Poco::XML::XMLFilterImpl::endElement(uri, localName, qname);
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

XMLParsedDocument::XMLParsedDocument(const std::string& text, int maxDepth) : deep(maxDepth > kOnePassDepth)
{
    // A parse that fails releases its half-built tree by recursion, and that tree is never
    // deeper than maxDepth. Up to kOnePassDepth levels the stack bears that, and the depth is
    // checked as the DOM grows; a deeper limit has the whole text checked before the build,
    // which then cannot fail.
    if (deep)
    {
        Poco::XML::SAXParser parser;
        SetUp(parser);
        Poco::XML::DefaultHandler ignore;
        DepthCheck check(parser, maxDepth);
        check.setContentHandler(&ignore);
        check.parseMemoryNP(text.data(), text.size());
    }
    Poco::XML::SAXParser parser;
    SetUp(parser);
    DepthCheck check(parser, maxDepth);
    Poco::XML::DOMBuilder builder(check);
    document = builder.parseMemoryNP(text.data(), text.size());
}

XMLParsedDocument::~XMLParsedDocument()
{
    // A tree within kOnePassDepth levels goes the quicker way, by Poco's recursion.
    if (deep)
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
