#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace z
{

// A character trie of words for completion. Owns its nodes; main thread only.
class KeywordTrie
{
public:
    struct Node
    {
        char character = 0;
        bool wordEnd = false;
        std::unordered_map<char, std::unique_ptr<Node>> children;
    };

    KeywordTrie();
    KeywordTrie(const KeywordTrie&) = delete;
    KeywordTrie& operator=(const KeywordTrie&) = delete;

    // Inserting a word twice changes nothing; the empty word marks the root.
    void Insert(const std::string& word);
    // Appends (without emptying the list) every word beginning with prefix, depth first: a
    // node's own word before the words below it.
    void FindWords(const std::string& prefix, std::vector<std::string>& words) const;
    // The text views' name for FindWords.
    void Find(const std::string& prefix, std::vector<std::string>& results) const { FindWords(prefix, results); }
    // Drops every word; the trie is empty again.
    void Clear();

    const Node& GetRoot() const { return *root; }

private:
    static void Collect(const Node& node, std::string& word, std::vector<std::string>& words);

    std::unique_ptr<Node> root;
};

}
