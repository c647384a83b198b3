#pragma once
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>

// The directory of a legacy layout archive (a ZIP file), read from the end of the file and
// checked against the file's length before any entry is touched: every record's sizes and
// offsets, ZIP64 records included, must lie inside the file. Poco's own archive reader walks
// the file from its start and allocates whatever a ZIP64 record declares, so it is not used
// for the directory; an entry found here is read with Poco's ZIP streams. Main thread only.
class BVLegacyArchive
{
public:
    struct Entry
    {
        std::uint64_t localHeaderOffset = 0;
        std::uint64_t compressedSize = 0;
        std::uint64_t uncompressedSize = 0;
    };

    // A directory larger than this is no layout archive; legacy archives hold one entry or two.
    static constexpr std::uint64_t kMaxDirectorySize = 16u * 1024u * 1024u;

    // Reads the directory of the archive in the seekable stream. A stream that holds no ZIP
    // directory, or one whose records do not fit the file, raises Poco::DataFormatException
    // naming the record.
    explicit BVLegacyArchive(std::istream& stream);

    // The entry of that exact name; null when there is none.
    const Entry* Find(const std::string& name) const;
    std::size_t GetEntryCount() const;

private:
    std::map<std::string, Entry> entries;
};
