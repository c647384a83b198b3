#pragma once
#include "BVMIDIMessageDesc.h"

#include "z_RefCounted.h"

#include <Poco/AutoPtr.h>

#include <unordered_map>
#include <utility>
#include <vector>

class BVControl;

// One node of the MIDI receive tree, one level per key (type, channel, data1, data2); the key
// -1 stands for any number. Destroying a node unfiles the descriptions it holds.
class BVMIDITreeNode : public z::RefCounted
{
public:
    using Entry = std::pair<BVControl*, Poco::AutoPtr<BVMIDIMessageDesc>>;

    BVMIDITreeNode();
    ~BVMIDITreeNode() override;
    BVMIDITreeNode(const BVMIDITreeNode&) = delete;
    BVMIDITreeNode& operator=(const BVMIDITreeNode&) = delete;

    // The control pointers do not own.
    std::vector<Entry> entries;
    std::unordered_map<int, Poco::AutoPtr<BVMIDITreeNode>> children;
    // Filings made through this node and not yet removed.
    int count;
};

// A document's index from incoming MIDI messages to the (control, description) pairs that
// receive them. A description is filed under the keys of the message its control would send
// now, with the value field as "any". Owned by the document's router; main thread only.
class BVMIDITree
{
public:
    using Entry = BVMIDITreeNode::Entry;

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
    static void Visit(const BVMIDITreeNode& node, const int keys[4], int levels, int depth,
                      std::vector<Entry>& result);
    static void CollectEntries(const BVMIDITreeNode& node, std::vector<Entry>& result);
    static void DumpNode(const BVMIDITreeNode& node, int depth);

    Poco::AutoPtr<BVMIDITreeNode> root;
};
