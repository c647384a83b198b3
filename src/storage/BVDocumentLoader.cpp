#include "BVDocumentLoader.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVLocalMessageDesc.h"

#include "z_Codec.h"
#include "z_File.h"
#include "z_Log.h"
#include "z_Platform.h"
#include "z_XML.h"

#include <Poco/AutoPtr.h>
#include <Poco/DOM/DOMBuilder.h>
#include <Poco/DOM/Document.h>
#include <Poco/DOM/Element.h>
#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/Format.h>
#include <Poco/Logger.h>
#include <Poco/Mutex.h>
#include <Poco/SAX/SAXException.h>
#include <Poco/SAX/SAXParser.h>
#include <Poco/SAX/XMLFilterImpl.h>
#include <Poco/SAX/XMLReader.h>
#include <Poco/XML/XMLException.h>

#include <memory>
#include <sstream>

namespace
{

const std::string kNewerVersionText =
    "This document was created with a newer version of Quorbel and might not load properly.\n\n"
    "Please update to the latest version to avoid problems.";
const std::string kSaveErrorText =
    "The document could not be saved to '%s'.\nPlease make sure the path is writeable and try again.";

// Elements per control level: node, children, and the message, value and property levels below.
constexpr int kMaxElementDepth = 4 * BVDocumentLoader::kMaxDepth + 16;

// Stops the parse at absurd nesting, so that neither the DOM nor the walks over it (which
// recurse) meet a tree deeper than the stack allows.
class DepthLimitFilter : public Poco::XML::XMLFilterImpl
{
public:
    explicit DepthLimitFilter(Poco::XML::XMLReader* parent) : Poco::XML::XMLFilterImpl(parent) {}

    void startElement(const Poco::XML::XMLString& uri, const Poco::XML::XMLString& localName,
                      const Poco::XML::XMLString& qname, const Poco::XML::Attributes& attributes) override
    {
        if (++depth > kMaxElementDepth)
            throw Poco::XML::SAXParseException("elements nested deeper than " + std::to_string(kMaxElementDepth),
                                               "", "", 0, 0);
        Poco::XML::XMLFilterImpl::startElement(uri, localName, qname, attributes);
    }

    void endElement(const Poco::XML::XMLString& uri, const Poco::XML::XMLString& localName,
                    const Poco::XML::XMLString& qname) override
    {
        --depth;
        Poco::XML::XMLFilterImpl::endElement(uri, localName, qname);
    }

private:
    int depth = 0;
};

// The DOM parser's own set-up (namespaces with their prefixes, white space kept), with the
// depth limit between the SAX parser and the DOM builder.
Poco::AutoPtr<Poco::XML::Document> ParseDocument(const std::string& text)
{
    Poco::XML::SAXParser parser;
    parser.setFeature(Poco::XML::XMLReader::FEATURE_NAMESPACES, true);
    parser.setFeature(Poco::XML::XMLReader::FEATURE_NAMESPACE_PREFIXES, true);
    DepthLimitFilter filter(&parser);
    Poco::XML::DOMBuilder builder(filter);
    return Poco::AutoPtr<Poco::XML::Document>(builder.parseMemoryNP(text.data(), text.size()));
}

class DesktopDialogs : public BVDocumentLoader::Dialogs
{
public:
    void ShowNewerVersionWarning(const std::string& text) override
    {
        z::ShowMessageBox("Warning", text);
    }

    void ShowSaveError(const std::string& text) override
    {
        z::ShowMessageBox("Error", text);
    }
};

}

BVDocumentLoader* BVDocumentLoader::Instance()
{
    static Poco::FastMutex mutex;
    static std::unique_ptr<BVDocumentLoader> instance;
    Poco::FastMutex::ScopedLock lock(mutex);
    if (!instance)
        instance.reset(new BVDocumentLoader);
    return instance.get();
}

BVDocumentLoader::BVDocumentLoader() : logger(z::GetLogger("bv.DocumentLoader"))
{
}

void BVDocumentLoader::SetDialogs(Dialogs* newDialogs)
{
    dialogs = newDialogs;
}

BVDocumentLoader::Dialogs& BVDocumentLoader::GetDialogs()
{
    static DesktopDialogs desktop;
    return dialogs != nullptr ? *dialogs : desktop;
}

int BVDocumentLoader::GetReadingVersion() const
{
    return readingVersion;
}

void BVDocumentLoader::SetReadingVersion(int version)
{
    readingVersion = version;
}

void BVDocumentLoader::ClearIDTable()
{
    idTable.clear();
}

// --- loading

std::vector<Poco::AutoPtr<BVDocument>> BVDocumentLoader::LoadFromXMLFile(const std::string& path)
{
    logger.notice("LoadFromXMLFile: '%s'", path);
    if (path.empty() || !z::IsReadableFile(path))
    {
        logger.error("Cannot open file!");
        return {};
    }

    std::string text;
    try
    {
        if (Poco::File(path).getSize() > kMaxTextSize)
            throw Poco::DataFormatException("file larger than " + std::to_string(kMaxTextSize) + " bytes");
        text = z::ReadFile(path);
        // 0x78 opens a zlib stream of the default window size; anything else is plain text.
        if (!text.empty() && text[0] == 'x')
        {
            text = z::DecompressString(text);
            if (text.size() > kMaxTextSize)
                throw Poco::DataFormatException("document inflates to more than " + std::to_string(kMaxTextSize) +
                                                " bytes");
        }
    }
    catch (const Poco::Exception& e)
    {
        logger.error("Cannot read file: %s", e.displayText());
        return {};
    }

    std::vector<Poco::AutoPtr<BVDocument>> documents = LoadFromXMLText(text);
    logger.notice("LoadFromXMLFile: DONE!");
    return documents;
}

std::vector<Poco::AutoPtr<BVDocument>> BVDocumentLoader::LoadFromXMLText(const std::string& text)
{
    std::vector<Poco::AutoPtr<BVDocument>> documents;
    Poco::AutoPtr<Poco::XML::Document> dom;
    try
    {
        dom = ParseDocument(text);
    }
    catch (const Poco::XML::XMLException& e)
    {
        logger.error("Error parsing XML: %s", e.message());
        return documents;
    }

    const Poco::XML::Element* root = dom->documentElement();
    if (root == nullptr)
        return documents;
    readingVersion = 0;
    z::XMLGetAttributeInt(root, "version", readingVersion);
    logger.notice("Loading version %?d document...", readingVersion);
    if (readingVersion > kVersion)
        GetDialogs().ShowNewerVersionWarning(kNewerVersionText);

    try
    {
        for (const Poco::XML::Element* node : z::XMLGetChildElements(root, "node"))
        {
            Poco::AutoPtr<BVControl> control = ReadNode(node);
            ResolveLocalTargets(*control);
            // Local messages reach only controls of their own document.
            idTable.clear();

            Poco::AutoPtr<BVDocument> document(new BVDocument);
            document->SetRoot(control);
            document->RebuildRoutes();
            documents.push_back(document);
        }
    }
    catch (const Poco::Exception& e)
    {
        idTable.clear();
        logger.error("Error loading document: %s", e.displayText());
        return {};
    }
    return documents;
}

void BVDocumentLoader::ResolveLocalTargets(BVControl& control)
{
    for (Poco::AutoPtr<BVLocalMessageDesc>& message : control.GetLocalMessages())
    {
        if (message->GetTarget() || message->dstID.empty())
            continue;
        auto found = idTable.find(message->dstID);
        if (found == idTable.end())
            continue;
        message->SetTarget(found->second.get());
        message->dstID.clear();
    }
    for (Poco::AutoPtr<BVControl> child : control.GetChildren())
        ResolveLocalTargets(*child);
}

// --- saving

std::string BVDocumentLoader::WriteDocumentNode(const BVDocument& document, bool compact)
{
    std::ostringstream stream;
    WriteNode(*document.root, stream, compact ? std::string() : std::string("\n"));
    return stream.str();
}

std::string BVDocumentLoader::BuildText(const std::vector<Poco::AutoPtr<BVDocument>>& documents, bool compress)
{
    const std::string newline = compress ? "" : "\n";
    std::string text = "<?xml version='1.0' encoding='UTF-8'?>" + newline + "<brevml version='" +
                       std::to_string(kVersion) + "'>" + newline;
    for (const Poco::AutoPtr<BVDocument>& document : documents)
        text += WriteDocumentNode(*document, compress);
    text += "</brevml>" + newline;
    return text;
}

bool BVDocumentLoader::SaveToXML(const std::vector<Poco::AutoPtr<BVDocument>>& documents, const std::string& path,
                                 bool compress)
{
    logger.information("SaveToXML: '%s'", path);
    try
    {
        // The file is replaced by a rename, which a read-only file would not stop by itself.
        if (path.empty() || (Poco::File(path).exists() && !z::IsWritableFile(path)))
            throw Poco::FileAccessDeniedException(path);
        const std::string text = BuildText(documents, compress);
        // Written aside and renamed over the file, so a failed save leaves the old one whole.
        z::WriteFile(compress ? z::CompressString(text) : text, path);
    }
    catch (const Poco::Exception& e)
    {
        logger.error("Cannot write to file!");
        logger.error(e.displayText());
        GetDialogs().ShowSaveError(Poco::format(kSaveErrorText, path));
        return false;
    }
    logger.information("SaveToXML: DONE!");
    return true;
}

bool BVDocumentLoader::SaveToXML(const Poco::AutoPtr<BVDocument>& document, const std::string& path, bool compress)
{
    return SaveToXML(std::vector<Poco::AutoPtr<BVDocument>>{document}, path, compress);
}
