#pragma once
#include "BVMIDIMessageDesc.h"
#include "BVReceiveTrie.h"

#include <Poco/AutoPtr.h>

#include <utility>
#include <vector>

// A document's index from incoming MIDI messages to the (control, description) pairs that
// receive them. A description is filed under the keys of the message its control would send
// now, with the value field as "any". Owned by the document's router; main thread only.
class BVMIDITree
{
public:
    // One level per key (type, channel, data1, data2); the key -1 stands for any number.
    using Trie = BVReceiveTrie<int, BVMIDIMessageDesc, &BVMIDIMessageDesc::insertKeys>;
    using Entry = Trie::Entry;

    BVMIDITree();
    BVMIDITree(const BVMIDITree&) = delete;
    BVMIDITree& operator=(const BVMIDITree&) = delete;

    // Unfiles everything.
    void Clear();
    // A description already filed is refused with a log line; types without levels (system
    // messages other than song select) are left unfiled.
    void Insert(const Poco::AutoPtr<BVMIDIMessageDesc>& description, BVControl* control);
    // Takes out exactly this description's filing.
    void Remove(const Poco::AutoPtr<BVMIDIMessageDesc>& description, BVControl* control);
    // Exact keys first, then "any", at every level.
    std::vector<Entry> Match(const z::MIDIMessage& message) const;
    // Logs the tree on "z" (diagnostics).
    void Dump() const;
    // Every filed pair, depth first (diagnostics).
    std::vector<Entry> GetEntries() const;

    // The four keys of a message and how many of them select it (0 when it is never filed).
    static int GetKeys(const z::MIDIMessage& message, int keys[4]);

private:
    static void Visit(const Trie::Node& node, const int keys[4], int levels, int depth, std::vector<Entry>& result);
    static void DumpNode(const Trie::Node& node, int depth);

    Trie trie;
};
