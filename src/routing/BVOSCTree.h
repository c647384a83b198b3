#pragma once
#include "BVOSCMessageDesc.h"

#include "z_RefCounted.h"

#include <Poco/AutoPtr.h>
#include <Poco/RegularExpression.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class BVControl;

// One node of the OSC receive tree: the descriptions filed at exactly this address and one
// child per next address segment. Destroying a node unfiles the descriptions it holds.
class BVOSCTreeNode : public z::RefCounted
{
public:
    using Entry = std::pair<BVControl*, Poco::AutoPtr<BVOSCMessageDesc>>;

    BVOSCTreeNode();
    ~BVOSCTreeNode() override;
    BVOSCTreeNode(const BVOSCTreeNode&) = delete;
    BVOSCTreeNode& operator=(const BVOSCTreeNode&) = delete;

    // The control pointers do not own.
    std::vector<Entry> entries;
    std::unordered_map<std::string, Poco::AutoPtr<BVOSCTreeNode>> children;
    // Filings made through this node and not yet removed.
    int count;
};

// A document's index from OSC address to the (control, description) pairs that receive it.
// Descriptions are filed under the address their control would send now; incoming addresses
// may hold wildcards. Owned by the document's router; main thread only, no lock.
class BVOSCTree
{
public:
    using Entry = BVOSCTreeNode::Entry;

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
    // Logs the tree on "z" (diagnostics).
    void Dump() const;
    // Every filed pair, depth first (diagnostics).
    std::vector<Entry> GetEntries() const;

    // True when the text holds "*", "?" or "[" and no line break.
    bool HasWildcard(const std::string& text) const;

private:
    static void CollectEntries(const BVOSCTreeNode& node, std::vector<Entry>& result);
    static void DumpNode(const BVOSCTreeNode& node, int depth);

    Poco::AutoPtr<BVOSCTreeNode> root;
    Poco::RegularExpression wildcardTest;
};
