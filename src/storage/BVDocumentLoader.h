#pragma once
#include "z_XMLTree.h"

#include <Poco/AutoPtr.h>

#include <cstddef>
#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

namespace Poco
{
class Logger;
namespace XML
{
class Element;
}
}

class BVControl;
class BVDocument;

// Reads and writes document files: XML with the root "brevml", saved as one zlib stream or
// exported as plain text. One instance per process; every call runs on the main thread and a
// load is not re-entrant (the ID table and the reading version are the instance's own).
// The two messages it shows go through a Dialogs object so that they need no GUI here.
class BVDocumentLoader
{
public:
    // Where the loader's two fixed messages go; the application supplies the GUI's.
    class Dialogs
    {
    public:
        virtual ~Dialogs() = default;
        virtual void ShowNewerVersionWarning(const std::string& text) = 0;
        virtual void ShowSaveError(const std::string& text) = 0;
    };

    static constexpr int kVersion = 4;
    // A document of thousands of controls inflates to a few MiB; more is no document of ours.
    static constexpr std::size_t kMaxTextSize = 64u * 1024u * 1024u;

    static BVDocumentLoader* Instance();

    BVDocumentLoader(const BVDocumentLoader&) = delete;
    BVDocumentLoader& operator=(const BVDocumentLoader&) = delete;

    // Null restores the default, which shows desktop message boxes.
    void SetDialogs(Dialogs* dialogs);

    // --- loading: one document per top-level "node"; empty when nothing could be read
    std::vector<Poco::AutoPtr<BVDocument>> LoadFromXMLFile(const std::string& path);
    // A document file's content held in memory, compressed or plain; what LoadFromXMLFile
    // does once it has read the file.
    std::vector<Poco::AutoPtr<BVDocument>> LoadFromXMLBytes(const std::string& content);
    std::vector<Poco::AutoPtr<BVDocument>> LoadFromXMLText(const std::string& text);

    // --- saving: compressed (one zlib stream) or plain; false when the file was not written,
    // in which case any earlier file at the path is left as it was
    bool SaveToXML(const std::vector<Poco::AutoPtr<BVDocument>>& documents, const std::string& path, bool compress);
    bool SaveToXML(const Poco::AutoPtr<BVDocument>& document, const std::string& path, bool compress);
    std::string WriteDocumentNode(const BVDocument& document, bool compact);

    // --- nodes
    // The "node" element of the control and its subtree; newline is "\n" or empty.
    void WriteNode(const BVControl& control, std::ostream& stream, const std::string& newline);
    // What is missing or unreadable keeps the constructor's state; controls nested deeper than
    // kMaxControlDepth, or more than kMaxDocumentControls read since the load (or the last
    // ClearIDTable) began, refuse the whole node (Poco::DataFormatException). Only within a load,
    // which empties the ID table afterwards.
    Poco::AutoPtr<BVControl> ReadNode(const Poco::XML::Element* element);
    Poco::AutoPtr<BVControl> ReadNode(const z::XMLTree& tree, z::XMLTree::Element element);
    // Points the local messages of the tree at the controls their dstID names in the ID table.
    void ResolveLocalTargets(BVControl& control);

    // --- load state, exposed for the reader's callers and tests
    int GetReadingVersion() const;
    void SetReadingVersion(int version);
    void ClearIDTable();

private:
    BVDocumentLoader();

    std::string BuildText(const std::vector<Poco::AutoPtr<BVDocument>>& documents, bool compress);
    Dialogs& GetDialogs();

    Poco::Logger& logger;
    Dialogs* dialogs = nullptr;
    std::unordered_map<std::string, Poco::AutoPtr<BVControl>> idTable;
    // Controls of the file read so far: the limit holds for a file's documents together.
    std::size_t controlsRead = 0;
    int readingVersion = 0;
};
