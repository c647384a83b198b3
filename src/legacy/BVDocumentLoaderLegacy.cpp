/*
 * Loads legacy layouts into a new BVDocument, either from a ZIP archive (file or stream) or from
 * plain XML (file or text). The archive path reads one layout entry through ReadLayoutEntry, which
 * caps both its declared and its inflated size at kMaxLayoutSize. Every path ends in
 * LoadFromXMLText, which parses with a depth limit and sizes the document from the mode and
 * orientation. It then gives the conversion state (tables, logger, options, version, orientation,
 * root size) to BVLegacyPagerConverter. The file entry points log errors and return null;
 * LoadFromZipStream lets the exceptions of ReadLayoutEntry out. The lookup getters delegate to the
 * shared tables.
 */
#include "BVDocumentLoaderLegacy.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVLegacyArchive.h"
#include "BVLegacyConversion.h"
#include "BVLegacyImportOptions.h"
#include "BVLegacyPagerConverter.h"
#include "BVLegacyScripts.h"

#include "z_File.h"
#include "z_Log.h"
#include "z_Text.h"
#include "z_XML.h"
#include "z_XMLParsedDocument.h"

#include <Poco/DOM/Document.h>
#include <Poco/DOM/Element.h>
#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/FileStream.h>
#include <Poco/Format.h>
#include <Poco/Logger.h>
#include <Poco/Mutex.h>
#include <Poco/Path.h>
#include <Poco/XML/XMLException.h>
#include <Poco/Zip/SkipCallback.h>
#include <Poco/Zip/ZipLocalFileHeader.h>
#include <Poco/Zip/ZipStream.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

bool IsSaneSize(float value)
{
    // NaN and infinities fail isfinite; 0, 0.5 and 200000 fall outside the range, so a corrupt
    // custom size cannot reach SetSize.
    return std::isfinite(value) && value >= 1.0f && value <= 100000.0f;
}

}

BVDocumentLoaderLegacy& BVDocumentLoaderLegacy::Instance()
{
    static Poco::Mutex mutex;
    // Destroyed at exit, before the mutex that was built first.
    static std::unique_ptr<BVDocumentLoaderLegacy> instance;
    // The lock makes the lazy creation happen once even when first calls race.
    Poco::Mutex::ScopedLock lock(mutex);
    if (!instance)
        instance.reset(new BVDocumentLoaderLegacy());
    return *instance;
}

BVDocumentLoaderLegacy::BVDocumentLoaderLegacy() : logger(z::GetLogger("bv.DocumentLoaderLegacy"))
{
}

z::ColorRGBA BVDocumentLoaderLegacy::GetColor(const std::string& name) const
{
    return tables.GetColor(name);
}

std::uint32_t BVDocumentLoaderLegacy::GetMIDIStatus(std::uint32_t legacyType) const
{
    return tables.GetMIDIStatus(legacyType);
}

BVLegacyType::Type BVDocumentLoaderLegacy::GetLegacyType(const std::string& name) const
{
    return tables.GetLegacyType(name);
}

BVControlType::Type BVDocumentLoaderLegacy::GetControlType(int legacyType) const
{
    return tables.GetControlType(legacyType);
}

// --- archives and files

Poco::AutoPtr<BVDocument> BVDocumentLoaderLegacy::LoadFromZipFile(const std::string& path)
{
    z::LogNotice(logger, "LoadFromZipFile: '%s'", path);
    // An empty or unreadable path logs and returns null before any stream is opened.
    if (path.empty() || !z::IsReadableFile(path))
    {
        z::LogError(logger, "Cannot open file!");
        return nullptr;
    }
    try
    {
        Poco::FileInputStream stream(path, std::ios::in | std::ios::binary);
        return LoadFromZipStream(stream, Poco::Path(path).getFileName());
    }
    catch (const std::exception& error)
    {
        z::LogError(logger, "Error loading: '%s'", std::string(error.what()));
        return nullptr;
    }
}

Poco::AutoPtr<BVDocument> BVDocumentLoaderLegacy::LoadFromZipStream(std::istream& stream, const std::string& fileName)
{
    const std::string text = ReadLayoutEntry(stream, fileName);
    return LoadFromXMLText(text);
}

std::string BVDocumentLoaderLegacy::ReadLayoutEntry(std::istream& stream, const std::string& fileName)
{
    std::unique_ptr<BVLegacyArchive> archive;
    try
    {
        archive = std::make_unique<BVLegacyArchive>(stream);
    }
    catch (const Poco::DataFormatException& error)
    {
        z::LogError(logger, "Not a readable archive: %s", error.message());
        // Logged, then rethrown for the caller to handle.
        throw;
    }
    std::string name = "index.xml";
    const BVLegacyArchive::Entry* found = archive->Find(name);
    if (found == nullptr)
    {
        // Fallback for archives that keep the layout in a folder named after the file, for example
        // "a.zip/index.xml".
        name = fileName + "/index.xml";
        z::LogError(logger, "Couldn't find 'index.xml', trying: '%s'", name);
        found = archive->Find(name);
        if (found == nullptr)
            throw Poco::NotFoundException("no layout in the archive", name);
    }

    // Reading the archive directory may leave eof or fail bits set; they must be cleared before
    // seekg will work.
    stream.clear();
    stream.seekg(static_cast<std::streamoff>(found->localHeaderOffset));
    Poco::Zip::SkipCallback skip;
    const Poco::Zip::ZipLocalFileHeader header(stream, false, skip);

    // A ZIP bomb is refused by what it declares and, should it lie, by what it inflates to.
    const std::uint64_t declared = std::max<std::uint64_t>(header.getUncompressedSize(), found->uncompressedSize);
    if (declared > kMaxLayoutSize)
    {
        z::LogError(logger, "'%s' declares %s bytes, more than the %s a layout may have", name,
                    std::to_string(declared), std::to_string(kMaxLayoutSize));
        throw Poco::DataFormatException("layout too large", name);
    }

    // Clears any flags the header read left before inflating.
    stream.clear();
    Poco::Zip::ZipInputStream entry(stream, header);
    std::string text;
    char buffer[8192];
    while (entry)
    {
        entry.read(buffer, sizeof(buffer));
        const std::streamsize count = entry.gcount();
        if (count <= 0)
            break;
        // Checked before appending, so text never exceeds the limit: with text at kMaxLayoutSize -
        // 100, a full 8192-byte chunk throws.
        if (text.size() + static_cast<std::size_t>(count) > kMaxLayoutSize)
        {
            z::LogError(logger, "'%s' inflates to more than %s bytes", name, std::to_string(kMaxLayoutSize));
            throw Poco::DataFormatException("layout too large", name);
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
}

Poco::AutoPtr<BVDocument> BVDocumentLoaderLegacy::LoadFromXMLFile(const std::string& path)
{
    z::LogNotice(logger, "LoadFromXMLFile: '%s'", path);
    if (path.empty() || !z::IsReadableFile(path))
    {
        z::LogError(logger, "Cannot open file!");
        return nullptr;
    }
    // The size is checked before reading, so an oversized file is refused without loading it.
    if (Poco::File(path).getSize() > kMaxLayoutSize)
    {
        z::LogError(logger, "'%s' is larger than the %s bytes a layout may have", path, std::to_string(kMaxLayoutSize));
        return nullptr;
    }
    return LoadFromXMLText(z::ReadFileText(path));
}

// --- the conversion

Poco::AutoPtr<BVDocument> BVDocumentLoaderLegacy::LoadFromXMLText(const std::string& text)
{
    BVLegacyConversion conversion{tables, logger, BVLegacyImportOptions::Read()};

    std::unique_ptr<z::XMLParsedDocument> xml;
    try
    {
        // Parse errors return null; any other exception passes to the caller.
        xml = std::make_unique<z::XMLParsedDocument>(text, kMaxXMLDepth);
    }
    catch (const Poco::XML::XMLException& error)
    {
        z::LogError(logger, "Error parsing XML: %s", error.message().empty() ? error.displayText() : error.message());
        return nullptr;
    }
    const Poco::XML::Element* layout = xml->GetDocumentElement();

    Poco::AutoPtr<BVDocument> document = new BVDocument();
    // The root script is added only when ping or accelerometer is turned on.
    if (conversion.options.ping || conversion.options.accelerometer)
        BVLegacyScripts::AppendScript(*document->root, BVLegacyScripts::RootUpdateScript(
                                                           conversion.options.ping, conversion.options.accelerometer));

    std::int32_t version = 0;
    std::string orientation;
    // Defaults apply when the attribute is absent: version 0 and mode 1 (1024 x 768).
    std::int32_t mode = 1;
    z::XMLGetAttributeInt(layout, "version", version);
    z::XMLGetAttribute(layout, "orientation", orientation);
    z::XMLGetAttributeInt(layout, "mode", mode);
    conversion.version = version;

    switch (mode)
    {
    case 0:
        document->SetSize(480.0f, 320.0f);
        break;
    case 1:
        document->SetSize(1024.0f, 768.0f);
        break;
    case 2:
        document->SetSize(568.0f, 320.0f);
        break;
    case 3:
    {
        // Custom sizes are stored for the portrait screen: width and height cross over. A
        // missing one keeps the new document's size.
        const z::Rectangle<float> frame = document->root->GetFrame();
        float width = frame.w;
        float height = frame.h;
        z::XMLGetAttributeFloat(layout, "h", width);
        z::XMLGetAttributeFloat(layout, "w", height);
        if (IsSaneSize(width) && IsSaneSize(height))
            document->SetSize(width, height);
        else
            z::LogWarning(logger, "Ignoring the layout size %hf x %hf", width, height);
        break;
    }
    // An unknown mode keeps the new document's size.
    default:
        break;
    }

    // Any orientation other than "horizontal", including a missing one, counts as vertical.
    // Horizontal swaps the root's width and height, so mode 1 becomes 768 x 1024.
    conversion.vertical = orientation != "horizontal";
    if (!conversion.vertical)
    {
        const z::Rectangle<float> frame = document->root->GetFrame();
        document->SetSize(frame.h, frame.w);
    }
    const z::Rectangle<float> root = document->root->GetFrame();
    // The root size is taken after the swap, so the conversion sees the final size.
    conversion.rootWidth = root.w;
    conversion.rootHeight = root.h;

    BVLegacyPagerConverter::ConvertLegacyPager(xml->GetDocument(), *document, conversion);

    z::LogNotice(logger, "Done Loading");
    // Runs after the pager conversion has filled the document.
    document->RebuildRoutes();
    return document;
}
