/*
 * Tests of BVLegacyArchive's reading of a ZIP central directory from a stream. The archives are
 * built byte by byte with ZipBytes and then patched at fixed field offsets. A valid plain archive
 * and a ZIP64 archive must list their entries with correct offsets and sizes. Each inconsistent
 * record must be refused with one exact Poco::DataFormatException message.
 */
#include "BVLegacyArchive.h"

#include "ZipBytes.h"

#include <Poco/Exception.h>

#include <gtest/gtest.h>

#include <sstream>

namespace
{

using quorbel::test::LittleEndian;
using quorbel::test::ZipBytes;

// The text of the error the archive's directory raises, empty when it reads.
std::string DirectoryError(const std::string& bytes)
{
    // The archive reads its directory in the constructor, so constructing it is the whole check.
    std::istringstream stream(bytes);
    try
    {
        BVLegacyArchive archive(stream);
    }
    catch (const Poco::DataFormatException& e)
    {
        // Only DataFormatException is turned into text; any other exception propagates and fails
        // the test.
        return e.message();
    }
    return std::string();
}

std::string Replaced(std::string bytes, std::uint64_t offset, const std::string& with)
{
    // Overwrites with.size() bytes in place on a copy, so the patched archive keeps its length.
    return bytes.replace(offset, with.size(), with);
}

}

TEST(BVLegacyArchiveTest, DirectoryOfPlainAndZip64Archives)
{
    for (const bool zip64 : {false, true})
    {
        SCOPED_TRACE(zip64);
        ZipBytes zip;
        zip.entries = {{"other.xml", "<other/>"}, {"Live.quorbel/index.xml", "<layout/>"}};
        zip.zip64 = zip64;
        // The comment contains the end-record signature, so the reader must find the real end
        // record rather than a matching byte string inside the comment.
        zip.comment = "PK\x05\x06 in a comment";
        std::istringstream stream(zip.Build().bytes);
        const BVLegacyArchive archive(stream);
        EXPECT_EQ(archive.GetEntryCount(), 2u);
        // Names are matched whole: "index.xml" does not find "Live.quorbel/index.xml".
        EXPECT_FALSE(archive.Find("index.xml"));
        const BVLegacyArchive::Entry* entry = archive.Find("Live.quorbel/index.xml");
        ASSERT_TRUE(entry);
        // After the first entry's header (30 bytes and its name) and its data.
        EXPECT_EQ(entry->localHeaderOffset, 30u + 9u + 8u);
        // "<layout/>" is 9 bytes, and it is stored with equal compressed and uncompressed sizes.
        EXPECT_EQ(entry->compressedSize, 9u);
        EXPECT_EQ(entry->uncompressedSize, 9u);
    }
}

TEST(BVLegacyArchiveTest, RecordsThatDoNotFitTheFileAreRefused)
{
    ZipBytes plain;
    plain.entries = {{"index.xml", "<layout/>"}};
    const ZipBytes::Layout p = plain.Build();
    ZipBytes wide = plain;
    wide.zip64 = true;
    const ZipBytes::Layout w = wide.Build();
    // The one entry's directory record starts the directory; its fields at fixed offsets.
    const std::uint64_t entry = p.directoryOffset;

    // Each case is an archive's bytes and the exact error message its directory must raise.
    const struct
    {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"empty", "", "no end of central directory record"},
        {"text", "<layout version='16'/>", "no end of central directory record"},
        // The record Poco's own reader would fill whatever it declares: 1 GiB, and 2^62 bytes.
        {"zip64 record alone", "PK\x06\x06" + LittleEndian(1ull << 30, 8), "no end of central directory record"},
        {"zip64 record alone, huge", "PK\x06\x06" + LittleEndian(1ull << 62, 8), "no end of central directory record"},
        {"zip64 record too large", Replaced(w.bytes, w.end64Offset + 4, LittleEndian(1ull << 62, 8)),
         "the ZIP64 end of central directory record declares 4611686018427387904 bytes, more than the file holds"},
        {"zip64 record past the file", Replaced(w.bytes, w.endOffset - 20 + 8, LittleEndian(1ull << 40, 8)),
         "the ZIP64 end of central directory record at offset 1099511627776 lies outside the file"},
        {"zip64 locator to nowhere", Replaced(w.bytes, w.endOffset - 20 + 8, LittleEndian(0, 8)),
         "no ZIP64 end of central directory record where its locator points"},
        {"zip64 directory past the file", Replaced(w.bytes, w.end64Offset + 48, LittleEndian(1ull << 60, 8)),
         "the central directory of 55 bytes at offset 1152921504606846976 lies outside the file"},
        {"zip64 directory too large", Replaced(w.bytes, w.end64Offset + 40, LittleEndian(1ull << 60, 8)),
         "the central directory of 1152921504606846976 bytes at offset 48 lies outside the file"},
        {"directory past the file", Replaced(p.bytes, p.endOffset + 16, LittleEndian(0xFFFFFF00, 4)),
         "the central directory of 55 bytes at offset 4294967040 lies outside the file"},
        {"directory larger than declared entries", Replaced(p.bytes, p.endOffset + 10, LittleEndian(2, 2)),
         "the central directory declares 2 entries, more than it holds"},
        {"entry name past the directory", Replaced(p.bytes, entry + 28, LittleEndian(0xFFFF, 2)),
         "central directory entry 0 runs past the directory"},
        {"local header past the file", Replaced(p.bytes, entry + 42, LittleEndian(0x7FFFFFFF, 4)),
         "the local header of 'index.xml' lies outside the file"},
        {"compressed size past the file", Replaced(p.bytes, entry + 20, LittleEndian(0x7FFFFFFF, 4)),
         "'index.xml' declares 2147483647 compressed bytes, more than the file holds"},
        {"not a directory entry", Replaced(p.bytes, entry, "PK\x03\x04"), "bad central directory entry 0"},
    };
    // Worked numbers behind the messages: the directory holds one 46-byte record plus the 9-byte
    // name, which gives 55. It starts at 30 + 9 + 9 = 48. 2^40 is 1099511627776, 2^60 is
    // 1152921504606846976, 0xFFFFFF00 is 4294967040 and 0x7FFFFFFF is 2147483647.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DirectoryError(c.bytes), c.error);
    }
}
