#pragma once
#include "z_RefCounted.h"

#include <Poco/AutoPtr.h>

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

class BVControl;

// The bookkeeping the OSC and MIDI receive trees share: a trie with one level per key whose
// nodes hold the (control, description) pairs filed at exactly their place and count the filings
// made through them, so a branch goes with its last filing. Each description remembers where it
// is filed in its filing key (Filing, a member of D with clear()); a node that dies clears the
// filing keys of what it holds, so they can be filed again. Owned by its tree; main thread only.
template <class Key, class D, auto Filing, class Hash = std::hash<Key>, class Equal = std::equal_to<Key>>
class BVReceiveTrie
{
public:
    using Entry = std::pair<BVControl*, Poco::AutoPtr<D>>;

    class Node : public z::RefCounted
    {
    public:
        Node() = default;
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;

        ~Node() override
        {
            for (Entry& entry : entries)
            {
                if (entry.second)
                    ((*entry.second).*Filing).clear();
            }
        }

        // The control pointers do not own.
        std::vector<Entry> entries;
        std::unordered_map<Key, Poco::AutoPtr<Node>, Hash, Equal> children;
        // Filings made through this node and not yet removed.
        int count = 1;
    };

    BVReceiveTrie() : root(new Node)
    {
    }

    BVReceiveTrie(const BVReceiveTrie&) = delete;
    BVReceiveTrie& operator=(const BVReceiveTrie&) = delete;

    const Node& GetRoot() const
    {
        return *root;
    }

    // Unfiles everything.
    void Clear()
    {
        // Swapped out first so the node destructors run on a trie that is already empty.
        std::unordered_map<Key, Poco::AutoPtr<Node>, Hash, Equal> children;
        std::vector<Entry> entries;
        children.swap(root->children);
        entries.swap(root->entries);
    }

    // Counts a filing along the keys and files the pair at their end; with no keys it is
    // counted nowhere and never found.
    void File(const std::vector<Key>& keys, const Entry& entry)
    {
        Node* node = root.get();
        for (const Key& key : keys)
        {
            auto found = node->children.find(key);
            if (found != node->children.end())
            {
                node = found->second.get();
                ++node->count;
            }
            else
            {
                Poco::AutoPtr<Node> child(new Node);
                node->children.emplace(key, child);
                node = child.get();
            }
        }
        if (!keys.empty())
            node->entries.push_back(entry);
    }

    // Takes out one filing of the description made along the keys.
    void Unfile(const std::vector<Key>& keys, const D* description)
    {
        Node* node = root.get();
        for (const Key& key : keys)
        {
            auto found = node->children.find(key);
            if (found == node->children.end())
                return;
            if (found->second->count-- == 1)
            {
                // The last filing through this branch: the whole branch goes.
                node->children.erase(found);
                return;
            }
            node = found->second.get();
        }
        if (node == root.get())
            return;
        auto entry = std::find_if(node->entries.begin(), node->entries.end(),
                                  [&](const Entry& e) { return e.second.get() == description; });
        if (entry != node->entries.end())
            node->entries.erase(entry);
    }

    // Every filed pair, depth first.
    std::vector<Entry> GetEntries() const
    {
        std::vector<Entry> result;
        Collect(*root, result);
        return result;
    }

private:
    static void Collect(const Node& node, std::vector<Entry>& result)
    {
        result.insert(result.end(), node.entries.begin(), node.entries.end());
        for (const auto& child : node.children)
            Collect(*child.second, result);
    }

    Poco::AutoPtr<Node> root;
};
