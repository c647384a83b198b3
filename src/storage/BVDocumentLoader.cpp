/*
 * Turns document files into BVDocument trees and back. LoadFromXMLFile checks and reads the file,
 * LoadFromXMLBytes inflates zlib content, and LoadFromXMLText parses the XML and hands each
 * top-level node to ReadNode. ReadNode fills the shared ID table, which ResolveLocalTargets then
 * uses to wire local messages before the table is emptied for the next document. Saving runs the
 * other way: BuildText wraps each document's WriteNode output in a versioned brevml element, and
 * SaveToXML writes it compressed or plain. The ID table, control count and reading version live in
 * the single instance, so one load must finish before the next starts.
 */
#include "BVDocumentLoader.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVLocalMessageDesc.h"
#include "BVStorageLimits.h"

#include "z_Codec.h"
#include "z_File.h"
#include "z_Log.h"
#include "z_Platform.h"

#include <Poco/AutoPtr.h>
#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/Format.h>
#include <Poco/Logger.h>
#include <Poco/Mutex.h>
#include <Poco/XML/XMLException.h>

#include <memory>
#include <sstream>
#include <vector>

namespace
{

// Shown when the file's version attribute is above kVersion; the load still goes on.
const std::string kNewerVersionText =
    "This document was created with a newer version of Quorbel and might not load properly.\n\n"
    "Please update to the latest version to avoid problems.";
const std::string kSaveErrorText =
    "The document could not be saved to '%s'.\nPlease make sure the path is writeable and try again.";

// Elements per control level: "node" and "children"; below the deepest node its properties,
// values and messages take a few more, and the document element one.
constexpr int kMaxElementDepth = 2 * kMaxControlDepth + 16;

// The fallback used while no Dialogs object is set: both messages go to platform message boxes,
// titled Warning and Error.
class DesktopDialogs : public BVDocumentLoader::Dialogs
{
public:
    void ShowNewerVersionWarning(const std::string& text) override { z::ShowMessageBox("Warning", text); }

    void ShowSaveError(const std::string& text) override { z::ShowMessageBox("Error", text); }
};

}

BVDocumentLoader* BVDocumentLoader::Instance()
{
    // Function-local statics: the mutex guards the first creation, the instance lives until exit,
    // and every call takes the lock, not only the first.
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
    // Only the pointer is kept, not ownership, so the object must stay alive while it is set.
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
    // Also resets the control count, so the kMaxDocumentControls limit in ReadNode starts again
    // from zero.
    idTable.clear();
    controlsRead = 0;
}

// --- loading

std::vector<Poco::AutoPtr<BVDocument>> BVDocumentLoader::LoadFromXMLFile(const std::string& path)
{
    z::LogNotice(logger, "LoadFromXMLFile: '%s'", path);
    // An empty or unreadable path gives the empty result, the same value as a file with no
    // documents.
    if (path.empty() || !z::IsReadableFile(path))
    {
        z::LogError(logger, "Cannot open file!");
        return {};
    }

    std::string content;
    try
    {
        // The size is checked before reading, so an oversized file is never pulled into memory;
        // LoadFromXMLBytes checks again for callers that come in directly.
        if (Poco::File(path).getSize() > kMaxTextSize)
            throw Poco::DataFormatException("file larger than " + std::to_string(kMaxTextSize) + " bytes");
        content = z::ReadFile(path);
    }
    catch (const Poco::Exception& e)
    {
        z::LogError(logger, "Cannot read file: %s", e.displayText());
        return {};
    }

    std::vector<Poco::AutoPtr<BVDocument>> documents = LoadFromXMLBytes(content);
    z::LogNotice(logger, "LoadFromXMLFile: DONE!");
    return documents;
}

std::vector<Poco::AutoPtr<BVDocument>> BVDocumentLoader::LoadFromXMLBytes(const std::string& content)
{
    std::string text;
    try
    {
        if (content.size() > kMaxTextSize)
            throw Poco::DataFormatException("file larger than " + std::to_string(kMaxTextSize) + " bytes");
        // 0x78 opens a zlib stream of the default window size; anything else is plain text.
        if (!content.empty() && content[0] == 'x')
        {
            // The document's own limit, not the codec's larger one: a bomb stops there.
            text = z::DecompressString(content, kMaxTextSize);
        }
        else
        {
            text = content;
        }
    }
    catch (const Poco::Exception& e)
    {
        z::LogError(logger, "Cannot read file: %s", e.displayText());
        return {};
    }
    return LoadFromXMLText(text);
}

std::vector<Poco::AutoPtr<BVDocument>> BVDocumentLoader::LoadFromXMLText(const std::string& text)
{
    std::vector<Poco::AutoPtr<BVDocument>> documents;
    std::unique_ptr<z::XMLTree> tree;
    try
    {
        tree = std::make_unique<z::XMLTree>(text, kMaxElementDepth);
    }
    catch (const Poco::XML::XMLException& e)
    {
        z::LogError(logger, "Error parsing XML: %s", e.message());
        return documents;
    }

    const z::XMLTree::Element root = tree->Root();
    if (root == z::XMLTree::kNone)
        return documents;
    // Reset at the start of each load; controlsRead is not reset per document, so all documents of
    // one file share the control limit.
    readingVersion = 0;
    controlsRead = 0;
    tree->GetAttributeInt(root, "version", readingVersion);
    z::LogNotice(logger, "Loading version %?d document...", readingVersion);
    // A newer file still loads after the warning: with kVersion 4, a file marked version 5 warns
    // and continues.
    if (readingVersion > kVersion)
        GetDialogs().ShowNewerVersionWarning(kNewerVersionText);

    try
    {
        for (z::XMLTree::Element node = tree->Child(root, "node"); node != z::XMLTree::kNone;
             node = tree->NextSibling(node, "node"))
        {
            // ReadNode registers every control of this node in idTable, so ResolveLocalTargets can
            // only run after it.
            Poco::AutoPtr<BVControl> control = ReadNode(*tree, node);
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
        // One failing document drops the whole file, including documents already built, and the
        // table is emptied so none of their controls stay referenced.
        ClearIDTable();
        z::LogError(logger, "Error loading document: %s", e.displayText());
        return {};
    }
    return documents;
}

void BVDocumentLoader::ResolveLocalTargets(BVControl& control)
{
    // Controls in the order the recursive walk would take, kept on the heap: trees may be deep.
    std::vector<Poco::AutoPtr<BVControl>> pending{Poco::AutoPtr<BVControl>(&control, true)};
    // Pre-order walk: a control is visited before its children, which are pushed in reverse so the
    // first child comes off the stack first.
    while (!pending.empty())
    {
        // The counted copy keeps the control alive after pop_back drops the stack's reference.
        Poco::AutoPtr<BVControl> held = pending.back();
        BVControl& current = *held;
        pending.pop_back();
        for (Poco::AutoPtr<BVLocalMessageDesc>& message : current.GetLocalMessages())
        {
            // Messages that already have a target or name no ID are left alone; an ID missing from
            // the table, such as one in another document, keeps its dstID.
            if (message->GetTarget() || message->dstID.empty())
                continue;
            auto found = idTable.find(message->dstID);
            if (found == idTable.end())
                continue;
            message->SetTarget(found->second.get());
            message->dstID.clear();
        }
        const std::vector<Poco::AutoPtr<BVControl>>& children = current.GetChildren();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back(*child);
    }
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
    // Compressed output carries no newlines; plain output with kVersion 4 opens with the XML
    // declaration, a newline and <brevml version='4'>.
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
    z::LogInformation(logger, "SaveToXML: '%s'", path);
    try
    {
        // The file is replaced by a rename, which a read-only file would not stop by itself.
        if (path.empty() || (Poco::File(path).exists() && !z::IsWritableFile(path)))
            throw Poco::FileAccessDeniedException(path);
        // The text is built before WriteFile, so an exception while writing nodes leaves the file
        // untouched.
        const std::string text = BuildText(documents, compress);
        // Written aside and renamed over the file, so a failed save leaves the old one whole.
        z::WriteFile(compress ? z::CompressString(text) : text, path);
    }
    catch (const Poco::Exception& e)
    {
        z::LogError(logger, "Cannot write to file!");
        z::LogError(logger, e.displayText());
        // Access and write failures end in the same dialog, with the path put into the message;
        // the caller sees only false.
        GetDialogs().ShowSaveError(Poco::format(kSaveErrorText, path));
        return false;
    }
    z::LogInformation(logger, "SaveToXML: DONE!");
    return true;
}

bool BVDocumentLoader::SaveToXML(const Poco::AutoPtr<BVDocument>& document, const std::string& path, bool compress)
{
    // Wraps the single document in a list, so it is saved in the same brevml wrapper as several.
    return SaveToXML(std::vector<Poco::AutoPtr<BVDocument>>{document}, path, compress);
}
