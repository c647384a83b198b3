/*
 * Looks up built-in compressed layouts by file name through a map built from kStored on the first
 * Find, and lists the stored names in storage order.
 */
#include "BVStockLayouts.h"

#include <string_view>
#include <unordered_map>

namespace
{

// Keyed by views of the stored names, so a look-up hashes the name and allocates nothing.
const std::unordered_map<std::string_view, BVStockLayouts::Entry>& Map(const BVStockLayouts::Stored* stored, int count)
{
    // Built once from the first call's arguments; later arguments are ignored. On duplicate names
    // emplace keeps the earlier entry, and each size is end minus begin.
    static const std::unordered_map<std::string_view, BVStockLayouts::Entry> map = [&]
    {
        std::unordered_map<std::string_view, BVStockLayouts::Entry> entries;
        for (int i = 0; i < count; ++i)
            entries.emplace(stored[i].fileName,
                            BVStockLayouts::Entry{stored[i].begin, static_cast<std::int32_t>(stored[i].end - stored[i].begin)});
        return entries;
    }();
    return map;
}

} // namespace

BVStockLayouts::Entry BVStockLayouts::Find(const std::string& fileName)
{
    const auto& map = Map(kStored, kCount);
    const auto found = map.find(std::string_view(fileName));
    return found == map.end() ? Entry{} : found->second;
}

std::vector<std::string> BVStockLayouts::GetFileNames()
{
    std::vector<std::string> names;
    for (const Stored& stored : kStored)
        names.emplace_back(stored.fileName);
    return names;
}
