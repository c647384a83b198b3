/*
 * Reads a ZIP archive's central directory from the end of the file. The constructor scans
 * backwards through the last 22 + 65535 bytes for the end record and follows a ZIP64 locator when
 * one sits just before it. It then checks the directory's bounds, size and entry count before
 * reading the directory whole and parsing each entry into a map keyed by name. Every failure
 * throws Poco::DataFormatException through Refuse, so a constructed archive holds only entries
 * whose local header and compressed bytes lie before the directory. Find and GetEntryCount only
 * read that map afterwards.
 */
#include "BVLegacyArchive.h"

#include <Poco/Exception.h>

#include <algorithm>
#include <istream>

namespace
{

// Record signatures and fixed sizes of the ZIP format.
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kLocatorSignature = 0x07064b50;
constexpr std::uint32_t kEnd64Signature = 0x06064b50;
constexpr std::uint32_t kEntrySignature = 0x02014b50;
constexpr std::uint64_t kEndSize = 22;
constexpr std::uint64_t kLocatorSize = 20;
constexpr std::uint64_t kEnd64Size = 56;
constexpr std::uint64_t kEntrySize = 46;
constexpr std::uint64_t kLocalHeaderSize = 30;
constexpr std::uint64_t kMaxCommentSize = 0xFFFF;
constexpr std::uint16_t kZip64ExtraID = 0x0001;
constexpr std::uint32_t kZip64Marker = 0xFFFFFFFF;

// Builds the number from width bytes at offset, little-endian, taking the most significant byte
// first in the loop: the bytes 50 4B 05 06 give 0x06054b50. The caller must have checked that
// offset + width lies inside bytes.
std::uint64_t Little(const std::string& bytes, std::uint64_t offset, int width)
{
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::uint64_t>(i)]);
    return value;
}

std::uint64_t U16(const std::string& bytes, std::uint64_t offset)
{
    return Little(bytes, offset, 2);
}

std::uint64_t U32(const std::string& bytes, std::uint64_t offset)
{
    return Little(bytes, offset, 4);
}

std::uint64_t U64(const std::string& bytes, std::uint64_t offset)
{
    return Little(bytes, offset, 8);
}

[[noreturn]] void Refuse(const std::string& reason)
{
    throw Poco::DataFormatException(reason);
}

// Exactly size bytes from offset; the caller has checked that they lie inside the file.
std::string ReadAt(std::istream& stream, std::uint64_t offset, std::uint64_t size)
{
    std::string bytes(size, '\0');
    // Clears any eof or fail flag left by an earlier read or seek, so the seek below can take
    // effect.
    stream.clear();
    stream.seekg(static_cast<std::streamoff>(offset));
    stream.read(bytes.data(), static_cast<std::streamsize>(size));
    // A short read means the stream ended before size bytes, and refusing here keeps every later
    // parsed offset inside data that was really read.
    if (static_cast<std::uint64_t>(stream.gcount()) != size)
        Refuse("the archive cannot be read");
    return bytes;
}

// The 64-bit values of an entry's ZIP64 extra field, for each 32-bit field that holds the
// marker, in the format's order.
void ReadZip64Extra(const std::string& directory, std::uint64_t offset, std::uint64_t length,
                    BVLegacyArchive::Entry& entry, const std::string& name)
{
    // Walks the extra field as blocks, each a 2-byte ID and a 2-byte size; fewer than 4 trailing
    // bytes end the walk unread.
    std::uint64_t p = offset;
    const std::uint64_t end = offset + length;
    while (end - p >= 4)
    {
        const std::uint64_t id = U16(directory, p);
        const std::uint64_t size = U16(directory, p + 2);
        p += 4;
        // This check keeps every block, and so every U64 read below, inside the entry's extra
        // field.
        if (size > end - p)
            Refuse("the extra field of '" + name + "' runs past its entry");
        if (id == kZip64ExtraID)
        {
            std::uint64_t q = p;
            // Only fields still holding the 32-bit marker are replaced, each taking the next 8
            // bytes in turn: with only the offset marked, the block's first 8 bytes become
            // localHeaderOffset.
            for (std::uint64_t* field : {&entry.uncompressedSize, &entry.compressedSize, &entry.localHeaderOffset})
            {
                if (*field != kZip64Marker)
                    continue;
                // p + size - q is what remains of this block after the fields already taken.
                if (p + size - q < 8)
                    Refuse("the ZIP64 field of '" + name + "' is too short");
                *field = U64(directory, q);
                q += 8;
            }
        }
        p += size;
    }
}

}

BVLegacyArchive::BVLegacyArchive(std::istream& stream)
{
    // The length comes from seeking to the end, so the stream must be seekable; a failed tellg
    // gives -1 and is refused.
    stream.clear();
    stream.seekg(0, std::ios::end);
    const std::streamoff end = stream.tellg();
    if (end < 0)
        Refuse("the archive cannot be read");
    const auto length = static_cast<std::uint64_t>(end);
    if (length < kEndSize)
        Refuse("no end of central directory record");

    // The end record comes last, followed only by a comment of up to 64 KiB.
    const std::uint64_t tailStart = length - std::min(length, kEndSize + kMaxCommentSize);
    // For a 100-byte file the tail is the whole file; for a large one it is the last 65557 bytes.
    const std::string tail = ReadAt(stream, tailStart, length - tailStart);
    // Because of the post-decrement, the first offset tested is tail.size() - 22, the last place a
    // record can begin, and the scan moves toward the front. After offset 0 fails, at wraps to the
    // largest uint64, which the test below reads as not found.
    std::uint64_t at = tail.size() - kEndSize + 1;
    while (at-- > 0)
    {
        // A signature counts only when the comment length at +20 fits in the tail, so signature
        // bytes that fall inside a comment are passed over.
        if (U32(tail, at) == kEndSignature && at + kEndSize + U16(tail, at + 20) <= tail.size())
            break;
    }
    if (at > tail.size())
        Refuse("no end of central directory record");
    const std::uint64_t endOffset = tailStart + at;

    // The total entry count, the directory size and the directory offset sit at +10, +12 and +16
    // of the end record.
    std::uint64_t count = U16(tail, at + 10);
    std::uint64_t directorySize = U32(tail, at + 12);
    std::uint64_t directoryOffset = U32(tail, at + 16);
    // Without ZIP64 the directory must end before the end record.
    std::uint64_t directoryEnd = endOffset;

    // A ZIP64 locator just before the end record points at the ZIP64 end record, which holds
    // the directory's true count, size and offset.
    if (endOffset >= kLocatorSize)
    {
        const std::uint64_t locatorOffset = endOffset - kLocatorSize;
        const std::string locator = ReadAt(stream, locatorOffset, kLocatorSize);
        if (U32(locator, 0) == kLocatorSignature)
        {
            const std::uint64_t end64Offset = U64(locator, 8);
            // The ZIP64 end record needs its 56 fixed bytes between its offset and the locator.
            // The first test also catches offsets past the locator, so the subtraction cannot
            // wrap.
            if (end64Offset > locatorOffset || locatorOffset - end64Offset < kEnd64Size)
                Refuse("the ZIP64 end of central directory record at offset " + std::to_string(end64Offset) +
                       " lies outside the file");
            const std::string end64 = ReadAt(stream, end64Offset, kEnd64Size);
            if (U32(end64, 0) != kEnd64Signature)
                Refuse("no ZIP64 end of central directory record where its locator points");
            // The size counts the bytes after its own field; the record ends at the locator.
            const std::uint64_t recordSize = U64(end64, 4);
            // The declared size must cover at least the 44 fixed bytes after the size field, and
            // must not reach past the locator.
            if (recordSize < kEnd64Size - 12 || recordSize > locatorOffset - end64Offset - 12)
                Refuse("the ZIP64 end of central directory record declares " + std::to_string(recordSize) +
                       " bytes, more than the file holds");
            count = U64(end64, 32);
            directorySize = U64(end64, 40);
            directoryOffset = U64(end64, 48);
            // With ZIP64 the directory must instead end before the ZIP64 end record.
            directoryEnd = end64Offset;
        }
    }

    // The test is written as subtractions, so no sum of offset and size can overflow.
    if (directoryOffset > directoryEnd || directorySize > directoryEnd - directoryOffset)
        Refuse("the central directory of " + std::to_string(directorySize) + " bytes at offset " +
               std::to_string(directoryOffset) + " lies outside the file");
    if (directorySize > kMaxDirectorySize)
        Refuse("the central directory has " + std::to_string(directorySize) + " bytes, more than " +
               std::to_string(kMaxDirectorySize));
    // Each entry takes at least 46 bytes, so a count above directorySize / 46 cannot fit: 92 bytes
    // hold at most 2 entries.
    if (count > directorySize / kEntrySize)
        Refuse("the central directory declares " + std::to_string(count) + " entries, more than it holds");

    const std::string directory = ReadAt(stream, directoryOffset, directorySize);
    std::uint64_t p = 0;
    for (std::uint64_t i = 0; i < count; ++i)
    {
        // directory.size() - p never wraps, because p only advances by lengths already checked to
        // fit.
        if (directory.size() - p < kEntrySize || U32(directory, p) != kEntrySignature)
            Refuse("bad central directory entry " + std::to_string(i));
        const std::uint64_t nameLength = U16(directory, p + 28);
        const std::uint64_t extraLength = U16(directory, p + 30);
        const std::uint64_t commentLength = U16(directory, p + 32);
        // The name, extra field and comment must fit in what remains after the fixed 46 bytes.
        if (directory.size() - p - kEntrySize < nameLength + extraLength + commentLength)
            Refuse("central directory entry " + std::to_string(i) + " runs past the directory");
        const std::string name = directory.substr(p + kEntrySize, nameLength);
        Entry entry;
        entry.compressedSize = U32(directory, p + 20);
        entry.uncompressedSize = U32(directory, p + 24);
        entry.localHeaderOffset = U32(directory, p + 42);
        // ZIP64 values replace the marked 32-bit fields before the bounds checks below, so those
        // checks see the true sizes and offsets.
        ReadZip64Extra(directory, p + kEntrySize + nameLength, extraLength, entry, name);

        // Entries lie before the directory.
        if (entry.localHeaderOffset > directoryOffset || directoryOffset - entry.localHeaderOffset < kLocalHeaderSize)
            Refuse("the local header of '" + name + "' lies outside the file");
        // The compressed bytes must fit between the local header's fixed 30 bytes and the
        // directory: with a header at 0 and the directory at 100, at most 70 bytes are allowed.
        if (entry.compressedSize > directoryOffset - entry.localHeaderOffset - kLocalHeaderSize)
            Refuse("'" + name + "' declares " + std::to_string(entry.compressedSize) +
                   " compressed bytes, more than the file holds");
        // Duplicate names are refused, so Find has exactly one answer for each name.
        if (!entries.emplace(name, entry).second)
            Refuse("two entries are named '" + name + "'");
        p += kEntrySize + nameLength + extraLength + commentLength;
    }
}

// The pointer stays valid as long as the archive does, since the map is not changed after
// construction.
const BVLegacyArchive::Entry* BVLegacyArchive::Find(const std::string& name) const
{
    const auto found = entries.find(name);
    return found == entries.end() ? nullptr : &found->second;
}

std::size_t BVLegacyArchive::GetEntryCount() const
{
    return entries.size();
}
