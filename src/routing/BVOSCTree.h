#pragma once
#include "BVOSCMessageDesc.h"
#include "BVReceiveTrie.h"

#include <Poco/AutoPtr.h>
#include <Poco/RegularExpression.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A document's index from OSC address to the (control, description) pairs that receive it.
// Descriptions are filed under the address their control would send now; incoming addresses
// may hold wildcards. Owned by the document's router; main thread only, no lock.
class BVOSCTree
{
public:
    // Segments are looked up as views into the incoming address, without copying them.
    struct SegmentHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };

    // One level per address segment; a description's filing key is the whole address.
    using Trie =
        BVReceiveTrie<std::string, BVOSCMessageDesc, &BVOSCMessageDesc::insertPath, SegmentHash, std::equal_to<>>;
    using Entry = Trie::Entry;

    BVOSCTree();
    BVOSCTree(const BVOSCTree&) = delete;
    BVOSCTree& operator=(const BVOSCTree&) = delete;

    // Unfiles everything.
    void Clear();
    // A description already filed, or whose address holds a wildcard, is refused with a log line.
    void Insert(const Poco::AutoPtr<BVOSCMessageDesc>& description, BVControl* control);
    // Takes out exactly this description's filing.
    void Remove(const Poco::AutoPtr<BVOSCMessageDesc>& description, BVControl* control);
    // Every pair filed under an address the incoming one matches, in tree order. A malformed
    // wildcard segment matches nothing; never throws for any input text.
    std::vector<Entry> Match(const std::string& address) const;
    // The same pairs appended to result; an address without wildcards allocates nothing
    // beyond what result must grow by.
    void Match(std::string_view address, std::vector<Entry>& result) const;
    // Logs the tree on "z" (diagnostics).
    void Dump() const;
    // Every filed pair, depth first (diagnostics).
    std::vector<Entry> GetEntries() const;

    // True when the text holds "*", "?" or "[" and no line break.
    bool HasWildcard(const std::string& text) const;

private:
    static void DumpNode(const Trie::Node& node, int depth);

    Trie trie;
    Poco::RegularExpression wildcardTest;
};
