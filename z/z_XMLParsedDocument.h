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
// elements nest, checked in the same pass that builds the DOM (for limits up to kOnePassDepth;
// deeper limits have the whole text checked first). Poco builds a tree of any depth without
// recursion but releases one by recursing once per level, so a DOM parsed under a deeper
// limit is taken apart leaves first when this goes. One thread at a time.
class XMLParsedDocument
{
public:
    // The deepest limit whose half-built tree Poco may release by recursion: a few hundred KiB
    // of stack.
    static constexpr int kOnePassDepth = 10000;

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
    bool deep;
    Poco::AutoPtr<Poco::XML::Document> document;
};

}
