#pragma once
#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quorbel::test
{

// Little-endian bytes of the value, width bytes long.
inline std::string LittleEndian(std::uint64_t value, int width)
{
    std::string bytes;
    for (int i = 0; i < width; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A ZIP archive of stored (uncompressed) entries, built byte by byte so that tests can make
// every record of it say what they need.
struct ZipBytes
{
    std::vector<std::pair<std::string, std::string>> entries;
    // Write the directory's count, size and offset only in a ZIP64 end record.
    bool zip64 = false;
    std::string comment;

    struct Layout
    {
        std::string bytes;
        std::uint64_t directoryOffset = 0;
        std::uint64_t directorySize = 0;
        // Where the ZIP64 end record starts (zip64 only) and where the end record starts.
        std::uint64_t end64Offset = 0;
        std::uint64_t endOffset = 0;
    };

    Layout Build() const
    {
        // 1 January 2020, so that the local header's date is a real one.
        const std::string dosTimeDate = LittleEndian(0, 2) + LittleEndian(((2020 - 1980) << 9) | (1 << 5) | 1, 2);
        Layout layout;
        std::string directory;
        for (const auto& [name, data] : entries)
        {
            const auto crc = static_cast<std::uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
            const std::string sizes = LittleEndian(crc, 4) + LittleEndian(data.size(), 4) + LittleEndian(data.size(), 4);
            const std::uint64_t offset = layout.bytes.size();
            layout.bytes += "PK\x03\x04" + LittleEndian(20, 2) + LittleEndian(0, 2) + LittleEndian(0, 2) + dosTimeDate +
                            sizes + LittleEndian(name.size(), 2) + LittleEndian(0, 2) + name + data;
            directory += "PK\x01\x02" + LittleEndian(20, 2) + LittleEndian(20, 2) + LittleEndian(0, 2) +
                         LittleEndian(0, 2) + dosTimeDate + sizes + LittleEndian(name.size(), 2) + LittleEndian(0, 2) +
                         LittleEndian(0, 2) + LittleEndian(0, 2) + LittleEndian(0, 2) + LittleEndian(0, 4) +
                         LittleEndian(offset, 4) + name;
        }
        layout.directoryOffset = layout.bytes.size();
        layout.directorySize = directory.size();
        layout.bytes += directory;
        std::uint64_t count = entries.size();
        std::uint64_t size = layout.directorySize;
        std::uint64_t offset = layout.directoryOffset;
        if (zip64)
        {
            layout.end64Offset = layout.bytes.size();
            layout.bytes += "PK\x06\x06" + LittleEndian(44, 8) + LittleEndian(45, 2) + LittleEndian(45, 2) +
                            LittleEndian(0, 4) + LittleEndian(0, 4) + LittleEndian(count, 8) + LittleEndian(count, 8) +
                            LittleEndian(size, 8) + LittleEndian(offset, 8);
            layout.bytes += "PK\x06\x07" + LittleEndian(0, 4) + LittleEndian(layout.end64Offset, 8) + LittleEndian(1, 4);
            count = 0xFFFF;
            size = 0xFFFFFFFF;
            offset = 0xFFFFFFFF;
        }
        layout.endOffset = layout.bytes.size();
        layout.bytes += "PK\x05\x06" + LittleEndian(0, 2) + LittleEndian(0, 2) + LittleEndian(count, 2) +
                        LittleEndian(count, 2) + LittleEndian(size, 4) + LittleEndian(offset, 4) +
                        LittleEndian(comment.size(), 2) + comment;
        return layout;
    }
};

}
