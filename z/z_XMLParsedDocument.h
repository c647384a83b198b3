#pragma once
#include <Poco/AutoPtr.h>

#include <string>

namespace Poco::XML
{
class Document;
class Element;
}

namespace z
{

// A DOM document parsed from text, with the framework's set-up of Poco's parser (namespaces
// with their prefixes, white space kept, no external entities) and a limit on how deep
// elements nest. The text is checked whole (well-formed, not too deep) before the DOM is
// built, and the DOM is taken apart leaves first when this goes: Poco builds a tree of any
// depth without recursion but releases one by recursing once per level, so a deep document
// would otherwise exhaust the stack. One thread at a time.
class XMLParsedDocument
{
public:
    // Throws Poco::XML::XMLException for text that is not well-formed, and
    // Poco::XML::SAXException "elements nested deeper than N" when an element lies deeper than
    // maxDepth (the document element is at depth 1).
    XMLParsedDocument(const std::string& text, int maxDepth);
    ~XMLParsedDocument();

    XMLParsedDocument(const XMLParsedDocument&) = delete;
    XMLParsedDocument& operator=(const XMLParsedDocument&) = delete;

    Poco::XML::Document& GetDocument();
    Poco::XML::Element* GetDocumentElement();

private:
    Poco::AutoPtr<Poco::XML::Document> document;
};

}
