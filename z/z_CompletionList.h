#pragma once
#include "z_CodeCompletion.h"

#include <memory>
#include <string>

namespace z
{

// The text views' completion word list: a z::CodeCompletion (name = language, words = trie,
// matches = results) with the framework's ready-made word lists. Owned by its creator; a text
// area only points at it. Main thread only.
struct CompletionList : CodeCompletion
{
    using CodeCompletion::CodeCompletion;

    // A list for the language filled with the framework's words: the GLSL words for any name
    // beginning with "GL", the Lua words for exactly "Lua", none for any other name.
    static std::unique_ptr<CompletionList> CreateBuiltIn(const std::string& language);
};

}
