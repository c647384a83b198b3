#pragma once
#include "z_KeywordTrie.h"

#include <string>
#include <vector>

namespace z
{

// A language's completion word list with the state of the latest completion. Owned by whoever
// creates it (the script editor); a text area points at it and rewrites prefix and matches
// at each completion refresh. Main thread only.
struct CodeCompletion
{
    // Copies the name; the trie starts empty (the owner inserts its words).
    explicit CodeCompletion(const std::string& name) : name(name) {}

    std::string name;
    KeywordTrie words;
    std::string prefix;
    std::vector<std::string> matches;
};

}
