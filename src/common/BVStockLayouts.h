#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The stock layouts built into the program: each a document compressed into one zlib stream,
// found by its file name. Read-only after static initialisation; any thread may read.
class BVStockLayouts
{
public:
    static constexpr int kCount = 20;

    struct Entry
    {
        const unsigned char* data = nullptr;
        std::int32_t size = 0;
    };

    // The stream stored under exactly that file name (case and extension count); {null, 0} if none.
    static Entry Find(const std::string& fileName);

    // The layouts offered to the user, (display name, file name) in their fixed order; one of the
    // stored layouts is in no list.
    static std::vector<std::pair<std::string, std::string>> GetList();

    // Every stored file name, in storage order.
    static std::vector<std::string> GetFileNames();

    struct Stored
    {
        const char* fileName;
        const unsigned char* begin;
        const unsigned char* end;
    };

private:
    static const Stored kStored[kCount];
};
