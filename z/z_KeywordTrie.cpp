/*
 * Stores words as paths of characters from a root node, with wordEnd marking where a word stops;
 * FindWords walks down the prefix and Collect gathers every marked node below it.
 */
#include "z_KeywordTrie.h"

namespace z
{

KeywordTrie::KeywordTrie()
    : root(std::make_unique<Node>())
{
}

void KeywordTrie::Insert(const std::string& word)
{
    Node* node = root.get();
    for (const char c : word)
    {
        // operator[] creates an empty slot for a new character, filled at once with a fresh node.
        std::unique_ptr<Node>& child = node->children[c];
        if (!child)
        {
            child = std::make_unique<Node>();
            child->character = c;
        }
        node = child.get();
    }
    node->wordEnd = true;
}

void KeywordTrie::Clear()
{
    root = std::make_unique<Node>();
}

void KeywordTrie::FindWords(const std::string& prefix, std::vector<std::string>& words) const
{
    const Node* node = root.get();
    for (const char c : prefix)
    {
        const auto it = node->children.find(c);
        // An unknown prefix leaves words unchanged.
        if (it == node->children.end())
            return;
        node = it->second.get();
    }
    std::string word = prefix;
    Collect(*node, word, words);
}

void KeywordTrie::Collect(const Node& node, std::string& word, std::vector<std::string>& words)
{
    if (node.wordEnd)
        words.push_back(word);
    // Siblings come in unordered_map order, so words under one node follow no alphabetical order.
    for (const auto& [c, child] : node.children)
    {
        word.push_back(c);
        Collect(*child, word, words);
        word.pop_back();
    }
}

}
