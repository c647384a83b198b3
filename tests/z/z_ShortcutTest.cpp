/*
 * Checks how z::Shortcut packs modifiers and a key into one integer and prints them as menu text.
 * It also covers z::GetKeyName, prefix lookup in z::KeywordTrie and a fresh z::CodeCompletion.
 * Only the text tests use the ShortcutText fixture, which needs a private X server and an
 * initialised GLFW; packing and the trie run without a display.
 */
#include "z_CodeCompletion.h"
#include "z_KeyName.h"
#include "z_Shortcut.h"

#include "PrivateXServer.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <unordered_set>

namespace
{

// Key names come from the window system: a private X server with its default US layout.
class ShortcutText : public ::testing::Test
{
protected:
    // The X server must be up before glfwInit, and a failed init stops the test in SetUp. TearDown
    // terminates GLFW so each test initialises afresh.
    void SetUp() override
    {
        quorbel::test::RequirePrivateXServer();
        ASSERT_EQ(GLFW_TRUE, glfwInit());
    }
    void TearDown() override { glfwTerminate(); }
};

}

// The value is key x 16 plus modifier bits shift 1, ctrl 2, alt 4, super 8: GLFW_KEY_N is 78, so
// ctrl+N gives 1248 + 2 = 1250. The four-argument form takes ctrl, alt, shift, key; the
// five-argument form takes ctrl, super, alt, shift, key.
TEST(Shortcut, PacksModifierBitsBelowTheKey)
{
    const struct
    {
        z::Shortcut shortcut;
        std::int32_t value;
    } cases[] = {{z::Shortcut(true, false, false, GLFW_KEY_N), 1250},
                 {z::Shortcut(true, false, true, GLFW_KEY_S), 1331},
                 {z::Shortcut(true, false, false, false, GLFW_KEY_S) /* five arguments */, 1330},
                 {z::Shortcut(true, false, true, false, GLFW_KEY_S), 1334},
                 {z::Shortcut(true, false, false, GLFW_KEY_COMMA), 706},
                 {z::Shortcut(false, false, false, GLFW_KEY_F11), 4800},
                 {z::Shortcut(false, true, false, false, GLFW_KEY_A), 1048},
                 {z::Shortcut(true, true, true, true, GLFW_KEY_A), 1055}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.value, c.shortcut.GetValue());
    }
    // Both constructors agree when Super is clear.
    EXPECT_EQ(z::Shortcut(true, false, true, GLFW_KEY_S), z::Shortcut(true, false, false, true, GLFW_KEY_S));
    // Equal values hash alike, so a shortcut built either way finds the other in an unordered_set.
    std::unordered_set<z::Shortcut> set{z::Shortcut(true, false, false, GLFW_KEY_N)};
    EXPECT_EQ(1u, set.count(z::Shortcut(true, false, false, false, GLFW_KEY_N)));
    EXPECT_EQ(GLFW_KEY_N, z::Shortcut(true, false, false, GLFW_KEY_N).GetKey());
}

// Modifiers print as Shift, Alt, Ctrl, Cmd, then the key's name. Escape prints nothing after
// "Ctrl+", and Enter alone prints an empty text.
TEST_F(ShortcutText, MenuTextsWithAUSLayout)
{
    const struct
    {
        z::Shortcut shortcut;
        const char* text;
    } cases[] = {{z::Shortcut(true, false, false, GLFW_KEY_N), "Ctrl+N"},
                 {z::Shortcut(true, false, true, GLFW_KEY_S), "Shift+Ctrl+S"},
                 {z::Shortcut(true, true, false, GLFW_KEY_S), "Alt+Ctrl+S"},
                 {z::Shortcut(true, false, false, GLFW_KEY_COMMA), "Ctrl+,"},
                 {z::Shortcut(false, false, false, GLFW_KEY_F11), "F11"},
                 {z::Shortcut(false, true, false, false, GLFW_KEY_A), "Cmd+A"},
                 {z::Shortcut(true, true, true, true, GLFW_KEY_A), "Shift+Alt+Ctrl+Cmd+A"},
                 {z::Shortcut(true, false, false, GLFW_KEY_ESCAPE), "Ctrl+"},
                 {z::Shortcut(false, false, false, GLFW_KEY_ENTER), ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, c.shortcut.ToString());
    }
}

// Function keys are named by number and printable and keypad keys by the character the layout
// gives them. Space and arrow keys get an empty name.
TEST_F(ShortcutText, KeyNamesForFunctionAndPrintableKeys)
{
    EXPECT_EQ("F1", z::GetKeyName(GLFW_KEY_F1));
    EXPECT_EQ("F25", z::GetKeyName(GLFW_KEY_F25));
    EXPECT_EQ("a", z::GetKeyName(GLFW_KEY_A));
    EXPECT_EQ("7", z::GetKeyName(GLFW_KEY_KP_7));
    EXPECT_EQ("", z::GetKeyName(GLFW_KEY_SPACE));
    EXPECT_EQ("", z::GetKeyName(GLFW_KEY_LEFT));
}

// The repeated "for" is stored once, so the empty prefix finds five words. "for" yields for,
// format and foreach but not function; the last two are compared as a set. Inserting the empty
// word marks the root, whose word then comes first.
TEST(KeywordTrie, FindsEveryWordOfAPrefixOwnWordFirst)
{
    z::KeywordTrie trie;
    for (const char* word : {"for", "format", "function", "foreach", "for", "local"})
        trie.Insert(word);
    std::vector<std::string> words{"kept"};
    trie.FindWords("for", words);
    ASSERT_EQ(4u, words.size());
    EXPECT_EQ("kept", words[0]); // appended, not replaced
    EXPECT_EQ("for", words[1]);  // the node's own word before those below it
    EXPECT_EQ((std::unordered_set<std::string>{"format", "foreach"}),
              (std::unordered_set<std::string>{words[2], words[3]}));
    words.clear();
    trie.FindWords("x", words);
    EXPECT_TRUE(words.empty());
    trie.FindWords("", words);
    EXPECT_EQ(5u, words.size());
    trie.Insert("");
    words.clear();
    trie.FindWords("", words);
    EXPECT_EQ("", words.front());
}

// A new completion keeps its name and starts with an empty trie whose root ends no word.
TEST(CodeCompletion, StartsNamedAndEmpty)
{
    z::CodeCompletion completion("Lua");
    EXPECT_EQ("Lua", completion.name);
    EXPECT_TRUE(completion.prefix.empty());
    EXPECT_TRUE(completion.matches.empty());
    std::vector<std::string> found;
    completion.words.FindWords("", found);
    EXPECT_TRUE(found.empty());
    EXPECT_FALSE(completion.words.GetRoot().wordEnd);
}
