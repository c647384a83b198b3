/*
 * Tests the OSC address tree, which files each description under the address built from its path
 * parts and finds descriptions with OSC-style patterns: star, question mark, bracket sets with
 * ranges and negation, and backslash escapes, while braces and commas stay literal. Each test gets
 * a new tree and one fader from SetUp. Found reduces Match results to description pointers in
 * Match's order, and DumpLines collects Dump's debug output. Further tests check insertPath
 * bookkeeping, refused wildcard addresses, shared branches, value parts read at filing time, and
 * Clear.
 */
#include "BVControl.h"
#include "BVOSCTree.h"
#include "MessageTestSupport.h"

#include "LogCapture.h"

#include <Poco/Exception.h>

#include <gtest/gtest.h>

#include <algorithm>

using quorbel::test::LogCapture;
using quorbel::test::MakeControl;
using quorbel::test::Part;
using quorbel::test::SetCurrent;

namespace
{

using Desc = Poco::AutoPtr<BVOSCMessageDesc>;

// Builds a description whose path is one constant part holding the whole address, so a filed
// description's insertPath equals that address.
Desc At(const std::string& address)
{
    Desc d(new BVOSCMessageDesc);
    d->path = {Part(BVMessagePartial::CONSTANT, address)};
    return d;
}

class BVOSCTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        control = MakeControl(BVControlType::FADER, "f");
    }

    // Keeps only the description of each entry, in Match's order; RemoveTakesOutThatDescription
    // compares against this order.
    std::vector<BVOSCMessageDesc*> Found(const std::string& address)
    {
        std::vector<BVOSCMessageDesc*> found;
        for (BVOSCTree::Entry& entry : tree.Match(address))
            found.push_back(entry.second.get());
        return found;
    }

    // The capture lives only around Dump, so the lines are Dump's alone; they begin and end with a
    // border of 40 '=' characters.
    std::vector<std::string> DumpLines()
    {
        LogCapture log("z", Poco::Message::PRIO_DEBUG);
        tree.Dump();
        return log.Lines();
    }

    Poco::AutoPtr<BVControl> control;
    BVOSCTree tree;
};

TEST_F(BVOSCTreeTest, IncomingPatterns)
{
    Desc d = At("/a/b");
    tree.Insert(d, control);
    EXPECT_EQ(d->insertPath, "/a/b");
    // Each entry pairs the control given to Insert with the description.
    const std::vector<BVOSCTree::Entry> exact = tree.Match("/a/b");
    ASSERT_EQ(exact.size(), 1u);
    EXPECT_EQ(exact[0].first, control.get());
    EXPECT_EQ(exact[0].second, d);

    // Empty segments are dropped, so doubled, leading and trailing slashes don't matter; a star
    // may match nothing ("/a/b*"), a doubled star acts like one, and an escaped ordinary letter
    // matches itself.
    for (const char* hit : {"/a/b", "/a/*", "/*/b", "/?/b", "/[ab]/b", "/a/b*", "//a///b/", "a/b", "/*/*", "/[!x]/b",
                            "/[a-c]/?", "/\\a*/b", "/[\\a]/b", "/**/b"})
        EXPECT_EQ(Found(hit).size(), 1u) << hit;
    // Matching is case sensitive and covers every segment, with no prefix matches; braces are not
    // alternation, an escaped star needs a literal star, and addresses with no segment match
    // nothing.
    for (const char* miss : {"/a", "/a/b/c", "/A/b", "/a/c*", "/a/{b}", "/[!a-c]/b", "/[]/b", "/a/b?", "/", "", "///",
                             "/a/\\*", "/[b-z]/b"})
        EXPECT_TRUE(Found(miss).empty()) << miss;
}

TEST_F(BVOSCTreeTest, BracesAndCommasAreOrdinaryCharacters)
{
    Desc d = At("/{a,b}/x");
    tree.Insert(d, control);
    EXPECT_EQ(Found("/{a,b}/x").size(), 1u);
    EXPECT_EQ(Found("/{a,?}/*").size(), 1u);
    EXPECT_TRUE(Found("/a/x").empty());
}

TEST_F(BVOSCTreeTest, MalformedPatternsMatchNothingAndNeverThrow)
{
    // Addresses that a lenient reading of the bad patterns below could reach, so an empty result
    // shows the pattern was rejected.
    for (const char* address : {"/a", "/az", "/b\\", "/{a,"})
        tree.Insert(At(address), control);
    for (const char* bad : {"/[", "/[a", "/a[", "/[z-a]", "/[!z-a]", "/[a-", "/[\\", "/*\\", "/?\\", "/[ab-]",
                            "/*[", "/{a,*["})
    {
        std::vector<BVOSCMessageDesc*> found;
        EXPECT_NO_THROW(found = Found(bad)) << bad;
        EXPECT_TRUE(found.empty()) << bad;
    }
    // Without a wildcard the segment is plain text.
    EXPECT_EQ(Found("/{a,").size(), 1u);
    // A trailing backslash with no wildcard in the segment is compared as text.
    EXPECT_EQ(Found("/b\\").size(), 1u);
}

TEST_F(BVOSCTreeTest, PatternWorkIsBounded)
{
    // Backtracking glob matchers take exponential time on this; ours is linear per star.
    const std::string name(400, 'a');
    tree.Insert(At("/" + name), control);
    std::string pattern = "/";
    for (int i = 0; i < 40; ++i)
        pattern += "*a";
    // Forty "*a" pairs over 400 a's; the version ending in "*b" has to fail after trying the
    // stars.
    EXPECT_EQ(Found(pattern + "*").size(), 1u);
    EXPECT_TRUE(Found(pattern + "*b").empty());

    // Many children: each node is visited at most once per match.
    for (int i = 0; i < 500; ++i)
        tree.Insert(At("/n/" + std::to_string(i) + "/v"), control);
    EXPECT_EQ(Found("/n/*/v").size(), 500u);
    // "4?" matches only the two-digit names 40 to 49: ten entries; "4" and 400 to 499 have the
    // wrong length.
    EXPECT_EQ(Found("/n/4?/v").size(), 10u);
    // "[3-4]9" matches 39 and 49 only.
    EXPECT_EQ(Found("/n/[3-4]9/v").size(), 2u);
}

TEST_F(BVOSCTreeTest, MultibyteCharactersCountOnce)
{
    // Two multibyte characters around a "t": three characters but more bytes, so "?" must match a
    // whole character.
    tree.Insert(At("/\xC3\xA9t\xC3\xA9"), control);
    EXPECT_EQ(Found("/?t?").size(), 1u);
    EXPECT_EQ(Found("/[\xC3\xA0-\xC3\xAB]t*").size(), 1u);
    // The name has three characters, so two question marks cannot cover it.
    EXPECT_TRUE(Found("/??").empty());
}

TEST_F(BVOSCTreeTest, WildcardAddressesAreRefused)
{
    // Star, question mark and opening bracket count as wildcards; braces do not.
    EXPECT_TRUE(tree.HasWildcard("/a*"));
    EXPECT_TRUE(tree.HasWildcard("?"));
    EXPECT_TRUE(tree.HasWildcard("/x[1]"));
    EXPECT_FALSE(tree.HasWildcard("/a/b{c}"));
    // A line break hides the wildcard from the test.
    EXPECT_FALSE(tree.HasWildcard("/a\n*"));
    for (const char* address : {"/a/*", "/a?", "/[x]"})
    {
        Desc d = At(address);
        LogCapture log("z", Poco::Message::PRIO_DEBUG);
        tree.Insert(d, control);
        // A refused description keeps an empty insertPath and logs one information-priority line;
        // the Remove after it must leave the tree empty.
        EXPECT_TRUE(d->insertPath.empty());
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].getText(), "BVOSCPathTree::Insert: ERROR: Path contains wildcard!");
        EXPECT_EQ(log.Messages()[0].getPriority(), Poco::Message::PRIO_INFORMATION);
        tree.Remove(d, control);
    }
    // Only the two border lines: nothing was filed.
    EXPECT_EQ(DumpLines().size(), 2u);
}

TEST_F(BVOSCTreeTest, EmptyAndRootAddresses)
{
    Desc empty = At("");
    tree.Insert(empty, control);
    EXPECT_TRUE(empty->insertPath.empty());
    Desc slash = At("/");
    tree.Insert(slash, control);
    // "/" is filed and keeps its insertPath, but having no segment it is found by no pattern.
    EXPECT_EQ(slash->insertPath, "/");
    EXPECT_TRUE(Found("/").empty());
    EXPECT_TRUE(Found("/*").empty());
    tree.Remove(slash, control);
    EXPECT_TRUE(slash->insertPath.empty());
}

TEST_F(BVOSCTreeTest, FilingTwiceLogsAndChangesNothing)
{
    Desc d = At("/a");
    tree.Insert(d, control);
    LogCapture log("z", Poco::Message::PRIO_DEBUG);
    tree.Insert(d, control);
    ASSERT_EQ(log.Messages().size(), 1u);
    // A description already carrying an insertPath is not filed again; one debug line and still
    // one match.
    EXPECT_EQ(log.Messages()[0].getText(), "BVOSCTree::Insert: Trying to insert message that has insert path!");
    EXPECT_EQ(log.Messages()[0].getPriority(), Poco::Message::PRIO_DEBUG);
    EXPECT_EQ(Found("/a").size(), 1u);
    // A null description throws on both Insert and Remove.
    EXPECT_THROW(tree.Insert(Desc(), control), Poco::NullPointerException);
    EXPECT_THROW(tree.Remove(Desc(), control), Poco::NullPointerException);
}

TEST_F(BVOSCTreeTest, CountsKeepSharedBranches)
{
    Desc d1 = At("/a/b");
    Desc d2 = At("/a/c");
    tree.Insert(d1, control);
    tree.Insert(d2, control);
    tree.Remove(d1, control);
    EXPECT_TRUE(d1->insertPath.empty());
    // Branch "a" survives because "/a/c" still uses it; Dump marks depth with one leading dash per
    // level.
    EXPECT_EQ(DumpLines(), (std::vector<std::string>{std::string(40, '='), "a", "-c", std::string(40, '=')}));
    EXPECT_EQ(Found("/a/*"), std::vector<BVOSCMessageDesc*>{d2.get()});
    tree.Remove(d2, control);
    // After the last removal the unused nodes are gone and only the borders remain.
    EXPECT_EQ(DumpLines(), (std::vector<std::string>{std::string(40, '='), std::string(40, '=')}));
}

TEST_F(BVOSCTreeTest, RemoveTakesOutThatDescription)
{
    Desc d1 = At("/same");
    Desc d2 = At("/same");
    tree.Insert(d1, control);
    tree.Insert(d2, control);
    // Two descriptions at one address are both kept, in insertion order.
    EXPECT_EQ(Found("/same"), (std::vector<BVOSCMessageDesc*>{d1.get(), d2.get()}));
    // Remove takes out the given description only; d1 stays filed.
    tree.Remove(d2, control);
    EXPECT_EQ(Found("/same"), std::vector<BVOSCMessageDesc*>{d1.get()});
    EXPECT_FALSE(d1->insertPath.empty());
}

TEST_F(BVOSCTreeTest, ValuePartsAreTakenWhenFiled)
{
    SetCurrent(*control, "x", 0.5f);
    Desc d(new BVOSCMessageDesc);
    // A VALUE part reads the control's "x" when filed, as an integer over 0 to 10: 0.5 gives
    // "/fader/5".
    d->path = {Part(BVMessagePartial::CONSTANT, "/fader/"), Part(BVMessagePartial::VALUE, "x", BVProperty::INTEGER,
                                                                 0.0f, 10.0f)};
    tree.Insert(d, control);
    EXPECT_EQ(d->insertPath, "/fader/5");
    SetCurrent(*control, "x", 0.7f);
    // A later value change doesn't move a filed description; it stays under "/fader/5".
    EXPECT_EQ(Found("/fader/5").size(), 1u);
    tree.Remove(d, control);
    // Filing again after Remove reads the value anew: 0.7 gives "/fader/7".
    tree.Insert(d, control);
    EXPECT_TRUE(Found("/fader/5").empty());
    EXPECT_EQ(Found("/fader/7").size(), 1u);
}

TEST_F(BVOSCTreeTest, ClearUnfilesEverything)
{
    Desc a = At("/a/b");
    Desc b = At("/c");
    tree.Insert(a, control);
    tree.Insert(b, control);
    // Clear empties the tree and the insertPath of every filed description, so they can be filed
    // again.
    tree.Clear();
    EXPECT_TRUE(a->insertPath.empty());
    EXPECT_TRUE(b->insertPath.empty());
    EXPECT_TRUE(Found("/*").empty());
    tree.Insert(a, control);
    EXPECT_EQ(Found("/a/b").size(), 1u);
}

}
