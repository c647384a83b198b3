#pragma once
#include "BVControlType.h"
#include "BVLegacyTables.h"

#include "z_Color.h"

#include <Poco/AutoPtr.h>

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

class BVDocument;

namespace Poco
{
class Logger;
}

// Imports layouts of the legacy format, ZIP archives whose entry "index.xml" holds the layout
// as XML, by converting them in one pass into a new document of controls, message descriptions
// and generated scripts. One process-wide instance; it keeps no state between imports. Every
// load answers a null document when it fails, after logging why.
class BVDocumentLoaderLegacy
{
public:
    // "index.xml" may not inflate to more than this; legacy layouts are a few hundred KB.
    static constexpr std::uint64_t kMaxLayoutSize = 16u * 1024u * 1024u;
    // Legacy layouts nest four deep; deeper XML is no layout.
    static constexpr int kMaxXMLDepth = 64;

    static BVDocumentLoaderLegacy& Instance();

    BVDocumentLoaderLegacy(const BVDocumentLoaderLegacy&) = delete;
    BVDocumentLoaderLegacy& operator=(const BVDocumentLoaderLegacy&) = delete;

    // --- loading
    // The application's entry for a legacy file.
    Poco::AutoPtr<BVDocument> LoadFromZipFile(const std::string& path);
    // The archive read from a seekable stream; fileName names the folder that may hold the
    // layout when the archive has no "index.xml" at its top.
    Poco::AutoPtr<BVDocument> LoadFromZipStream(std::istream& stream, const std::string& fileName);
    // A layout that is not inside an archive; conversion errors reach the caller.
    Poco::AutoPtr<BVDocument> LoadFromXMLFile(const std::string& path);
    // The conversion itself; null when the text is not well-formed XML.
    Poco::AutoPtr<BVDocument> LoadFromXMLText(const std::string& text);

    // --- the format's tables
    z::ColorRGBA GetColor(const std::string& name) const;
    std::uint32_t GetMIDIStatus(std::uint32_t legacyType) const;
    BVLegacyType::Type GetLegacyType(const std::string& name) const;
    BVControlType::Type GetControlType(int legacyType) const;

private:
    BVDocumentLoaderLegacy();

    // The inflated "index.xml" (or the entry in the folder named after the archive), found in
    // the archive's directory as BVLegacyArchive reads it.
    std::string ReadLayoutEntry(std::istream& stream, const std::string& fileName);

    Poco::Logger& logger;
    const BVLegacyTables tables;
};
