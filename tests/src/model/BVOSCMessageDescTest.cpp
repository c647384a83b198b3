/*
 * Tests BVOSCMessageDesc: the defaults of a new description, what copy construction and assignment
 * do with insertPath, which fields equality compares, and how path and argument parts turn into
 * text with and without a control. Filled builds one description with every field set away from
 * its default. The copy and equality tests start from it and change one field at a time.
 */
#include "BVControl.h"
#include "BVOSCMessageDesc.h"
#include "MessageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using quorbel::test::MakeControl;
using quorbel::test::Part;
using quorbel::test::SetCurrent;

namespace
{

TEST(BVOSCMessageDesc, NewDescription)
{
    const BVOSCMessageDesc d;
    EXPECT_TRUE(d.enabled);
    EXPECT_TRUE(d.send);
    EXPECT_TRUE(d.receive);
    EXPECT_FALSE(d.feedback);
    // All five connection bits start set, so ToString gives one '1' per bit.
    EXPECT_EQ(d.connections.ToString(), "11111");
    EXPECT_TRUE(d.triggers.empty());
    EXPECT_TRUE(d.path.empty());
    EXPECT_TRUE(d.arguments.empty());
    EXPECT_FALSE(d.selectionInArguments);
    EXPECT_EQ(d.selectionIndex, -1);
    EXPECT_TRUE(d.insertPath.empty());
}

// Sets the compared fields and also the run-time fields selectionInArguments, selectionIndex and
// insertPath, so the tests can see which of them copies and equality carry.
BVOSCMessageDesc Filled()
{
    BVOSCMessageDesc d;
    d.feedback = true;
    // "00101" differs from the default "11111", so a copy that lost the connections would fail the
    // equality checks.
    d.connections = BVConnectionBits<5>::FromString("00101");
    d.triggers = {{"x", BVTriggerCondition::RISE}, {"touch", BVTriggerCondition::ANY}};
    d.path = {Part(BVMessagePartial::CONSTANT, "/a"), Part(BVMessagePartial::VALUE, "x")};
    d.arguments = {Part(BVMessagePartial::VALUE, "x", BVProperty::FLOAT, 0.0f, 127.0f)};
    d.selectionInArguments = true;
    d.selectionIndex = 0;
    d.insertPath = "/a0";
    return d;
}

// A copy-constructed description keeps every field except insertPath, which starts empty; an
// assignment leaves the target's own insertPath in place.
TEST(BVOSCMessageDesc, CopiesStartUnfiledAndAssignmentKeepsTheFiling)
{
    const BVOSCMessageDesc source = Filled();
    Poco::AutoPtr<BVOSCMessageDesc> copy(new BVOSCMessageDesc(source));
    // The copy is a new reference-counted object, and the AutoPtr holds its only reference.
    EXPECT_EQ(copy->GetReferenceCount(), 1);
    EXPECT_TRUE(copy->insertPath.empty());
    // Equality holds although insertPath differs, because == leaves insertPath out.
    EXPECT_EQ(*copy, source);
    EXPECT_TRUE(copy->selectionInArguments);
    EXPECT_EQ(copy->selectionIndex, 0);

    BVOSCMessageDesc target;
    target.insertPath = "/filed/here";
    target = source;
    // Assignment copied the compared fields from source but not insertPath.
    EXPECT_EQ(target.insertPath, "/filed/here");
    EXPECT_EQ(target, source);
}

// selectionInArguments, selectionIndex and insertPath do not count for ==, while each other field
// does.
TEST(BVOSCMessageDesc, EqualityIgnoresRunTimeState)
{
    const BVOSCMessageDesc a = Filled();
    BVOSCMessageDesc b = Filled();
    b.selectionInArguments = false;
    b.selectionIndex = 5;
    b.insertPath.clear();
    EXPECT_TRUE(a == b);

    // Applies one change to a fresh Filled copy and requires both != and == to see it, so the two
    // operators stay consistent.
    auto differs = [&](auto change) {
        BVOSCMessageDesc c = Filled();
        change(c);
        return a != c && !(a == c);
    };
    EXPECT_TRUE(differs([](BVOSCMessageDesc& c) { c.enabled = false; }));
    EXPECT_TRUE(differs([](BVOSCMessageDesc& c) { c.send = false; }));
    EXPECT_TRUE(differs([](BVOSCMessageDesc& c) { c.receive = false; }));
    EXPECT_TRUE(differs([](BVOSCMessageDesc& c) { c.feedback = false; }));
    EXPECT_TRUE(differs([](BVOSCMessageDesc& c) { c.connections.Set(4, true); }));
    EXPECT_TRUE(differs([](BVOSCMessageDesc& c) { c.triggers["x"] = BVTriggerCondition::FALL; }));
    EXPECT_TRUE(differs([](BVOSCMessageDesc& c) { c.triggers.erase("touch"); }));
    // The trigger map keeps its size of two but gets a different key, so triggers compare by key
    // and condition, not by count.
    EXPECT_TRUE(differs([](BVOSCMessageDesc& c) {
        c.triggers.erase("touch");
        c.triggers["y"] = BVTriggerCondition::ANY;
    }));
    // Path parts compare in order: the same two parts swapped differ.
    EXPECT_TRUE(differs([](BVOSCMessageDesc& c) { std::swap(c.path[0], c.path[1]); }));
    EXPECT_TRUE(differs([](BVOSCMessageDesc& c) { c.arguments.push_back(c.arguments[0]); }));
    // A NaN scaleMax must also count as a change.
    EXPECT_TRUE(differs([](BVOSCMessageDesc& c) { c.arguments[0].scaleMax = std::nanf(""); }));
}

TEST(BVOSCMessageDesc, Texts)
{
    // root holds f0 and f1, and the test works on f1, child 1, with x = 0.5.
    Poco::AutoPtr<BVControl> root = MakeControl(BVControlType::GROUP, "root");
    root->AddChild(MakeControl(BVControlType::FADER, "f0"));
    root->AddChild(MakeControl(BVControlType::FADER, "f1"));
    Poco::AutoPtr<BVControl> fader = root->GetChildren()[1];
    SetCurrent(*fader, "x", 0.5f);

    BVOSCMessageDesc d;
    d.path = {Part(BVMessagePartial::CONSTANT, "/fader"), Part(BVMessagePartial::VALUE, "x"),
              Part(BVMessagePartial::CONSTANT, "/"), Part(BVMessagePartial::INDEX, "", BVProperty::INTEGER, 1, 2),
              Part(BVMessagePartial::PROPERTY, "parent.name")};
    d.arguments = {Part(BVMessagePartial::VALUE, "x", BVProperty::FLOAT),
                   Part(BVMessagePartial::INDEX, "", BVProperty::INTEGER),
                   Part(BVMessagePartial::CONSTANT, "1", BVProperty::INTEGER)};
    EXPECT_EQ(d.GetArgumentsText(), "x i 1");
    // Without a control, VALUE parts show their name, INDEX shows 'i' and PROPERTY shows its path
    // text.
    EXPECT_EQ(d.GetPathText(nullptr), "/faderx/iparent.name");
    // With f1, x gives 0.5, the INDEX part of the second child gives 2, and parent.name reads
    // root.
    EXPECT_EQ(d.GetPathText(fader), "/fader0.5/2root");
    // GetText joins path text and argument text with one space.
    EXPECT_EQ(d.GetText(fader), "/fader0.5/2root x i 1");

    BVOSCMessageDesc plain;
    plain.path = {Part(BVMessagePartial::CONSTANT, "/a")};
    // The separating space is written even when there are no arguments.
    EXPECT_EQ(plain.GetText(nullptr), "/a ");
    plain.arguments = {Part(BVMessagePartial::CONSTANT, "tail  ", BVProperty::STRING)};
    // The trailing spaces of the string constant do not reach the text.
    EXPECT_EQ(plain.GetArgumentsText(), "tail");
}

// The grid's path text is read from its first cell, while INDEX stays 'i' because no single cell
// is meant.
TEST(BVOSCMessageDesc, GridPathTextIsTheFirstCellsWithIndexShownAsI)
{
    Poco::AutoPtr<BVControl> grid = MakeControl(BVControlType::GRID, "grid");
    Poco::AutoPtr<BVControl> cell = MakeControl(BVControlType::FADER, "cell");
    SetCurrent(*cell, "x", 0.25f);
    BVOSCMessageDesc d;
    d.path = {Part(BVMessagePartial::CONSTANT, "/"), Part(BVMessagePartial::PROPERTY, "name"),
              Part(BVMessagePartial::CONSTANT, "/"), Part(BVMessagePartial::INDEX, "", BVProperty::INTEGER),
              Part(BVMessagePartial::VALUE, "x")};
    // Without cells the grid itself answers.
    EXPECT_EQ(d.GetPathText(grid), "/grid/ifalse");
    grid->AddChild(cell);
    EXPECT_EQ(d.GetPathText(grid), "/cell/i0.25");
    // Asked about the cell itself, INDEX becomes its position 0.
    EXPECT_EQ(d.GetPathText(cell), "/cell/00.25");
}

}
