/*
 * Checks the completion word lists: the built-in lists chosen by name, and the prefix search,
 * insertion, duplicate handling and clearing of the word store that Find wraps.
 */
#include "z_CompletionList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Returns a fresh vector so each call shows only its own matches; the store's Find appends to the
// vector it is given, as the last test shows.
std::vector<std::string> Find(const z::CompletionList& list, const std::string& prefix)
{
    std::vector<std::string> results;
    list.words.Find(prefix, results);
    return results;
}

// Takes its argument by value and sorts the copy, so matches can be compared whatever order the
// store gives them in.
std::vector<std::string> Sorted(std::vector<std::string> words)
{
    std::sort(words.begin(), words.end());
    return words;
}

TEST(CompletionList, BuiltInLuaWords)
{
    const auto lua = z::CompletionList::CreateBuiltIn("Lua");
    EXPECT_EQ(lua->name, "Lua");
    EXPECT_EQ(Find(*lua, "tab"), std::vector<std::string>{"table."});
    EXPECT_EQ(Find(*lua, "math."), std::vector<std::string>{"math."});
    // Library functions are stored bare, not under their library.
    EXPECT_EQ(Find(*lua, "ab"), std::vector<std::string>{"abs"});
    // An empty prefix matches every stored word, so this is the size of the whole list.
    EXPECT_EQ(Find(*lua, "").size(), 84u);
}

TEST(CompletionList, BuiltInGLSLWordsAreCaseSensitive)
{
    const auto glsl = z::CompletionList::CreateBuiltIn("GLSL");
    EXPECT_EQ(Find(*glsl, "atan"), (std::vector<std::string>{"atan", "atanh"}));
    // Matching is case sensitive: an upper-case prefix finds nothing.
    EXPECT_TRUE(Find(*glsl, "Tex").empty());
    const auto tex = Find(*glsl, "tex");
    EXPECT_NE(std::find(tex.begin(), tex.end(), "texelFetch"), tex.end());
    EXPECT_NE(std::find(tex.begin(), tex.end(), "textureGatherOffsets"), tex.end());
    EXPECT_EQ(Find(*glsl, "").size(), 225u);
}

TEST(CompletionList, BuiltInNamesSelectTheWordList)
{
    const struct
    {
        const char* name;
        std::size_t words;
    } cases[] = {{"GL", 225}, {"GL3", 225}, {"GLES3", 225}, {"ES3", 0}, {"lua", 0}, {"G", 0}, {"", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Find(*z::CompletionList::CreateBuiltIn(c.name), "").size(), c.words);
    }
}

TEST(CompletionList, TrieFindsPrefixFirstAppendsAndClears)
{
    z::CompletionList list("test");
    // for is inserted twice, yet the search below finds it once, so a duplicate insert adds
    // nothing.
    for (const char* word : {"for", "format", "formats", "form", "for", "do"})
        list.words.Insert(word);
    const auto found = Find(list, "for");
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found.front(), "for");
    EXPECT_EQ(Sorted(found), (std::vector<std::string>{"for", "form", "format", "formats"}));
    // A word is listed before the words extending it.
    const auto form = std::find(found.begin(), found.end(), "form");
    const auto format = std::find(found.begin(), found.end(), "format");
    EXPECT_LT(format, std::find(found.begin(), found.end(), "formats"));
    EXPECT_LT(form, found.end());

    // Both Find calls append to the same vector without clearing it, which is why do appears
    // twice.
    std::vector<std::string> twice;
    list.words.Find("do", twice);
    list.words.Find("do", twice);
    EXPECT_EQ(twice, (std::vector<std::string>{"do", "do"}));
    // A prefix longer than every stored word finds nothing.
    EXPECT_TRUE(Find(list, "formatsx").empty());

    // Clear empties the store but leaves it usable for new inserts.
    list.words.Clear();
    EXPECT_TRUE(Find(list, "").empty());
    list.words.Insert("again");
    EXPECT_EQ(Find(list, "a"), std::vector<std::string>{"again"});
}

}
