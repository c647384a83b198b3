/*
 * Checks how BVControl works as a tree: depth-first searches, child indexes, index paths and name
 * paths, dotted property paths such as parent.frame.w, frame rounding and squaring, point
 * conversion, which children a container accepts and refuses, removal, pager pages and grids that
 * answer for their first cell. The fixture builds the tree drawn above the class. "target" appears
 * twice, so search order shows. Both pages and grids keep derived state (the page range and the
 * cell handlers) that follows insertion and removal.
 */
#include "BVControl.h"

#include "FakeAppServices.h"

#include <gtest/gtest.h>

#include <Poco/Exception.h>

namespace
{

using Rect = z::Rectangle<float>;
using Node = Poco::AutoPtr<BVControl>;

// A name is set only when one is given, so an unnamed control keeps the name of its type.
Node MakeTreeControl(BVControlType::Type type, const std::string& name = std::string(), const Rect& frame = Rect(0, 0, 40, 40))
{
    Node control = new BVControl(type, frame, z::ColorRGBA());
    if (!name.empty())
        control->SetProperty("name", name);
    return control;
}

std::vector<std::string> Names(const std::vector<Node>& controls)
{
    std::vector<std::string> names;
    // The name is read as a generic value and converted, so any stored type prints as text.
    for (const Node& c : controls)
        names.push_back(c->GetProperty("name").GetValue().convert<std::string>());
    return names;
}

// root
//   a (group)
//     a1 (fader)
//     target (button)
//   target (fader)
//   c (pager)
//     page (group)
class BVControlTreeTest : public ::testing::Test
{
protected:
    // First: the controls reach it until they are gone.
    quorbel::test::FakeAppServices services;
    void SetUp() override
    {
        services.editorActive = false;
        root = MakeTreeControl(BVControlType::GROUP, "root");
        a = MakeTreeControl(BVControlType::GROUP, "a", Rect(10, 20, 100, 100));
        a1 = MakeTreeControl(BVControlType::FADER, "a1");
        aTarget = MakeTreeControl(BVControlType::BUTTON, "target");
        target = MakeTreeControl(BVControlType::FADER, "target");
        pager = MakeTreeControl(BVControlType::PAGER, "c");
        page = MakeTreeControl(BVControlType::GROUP, "page");
        root->AddChild(a);
        a->AddChild(a1);
        a->AddChild(aTarget);
        root->AddChild(target);
        root->AddChild(pager);
        pager->AddChild(page);
    }

    void TearDown() override { services.editorActive = true; }

    Node root, a, a1, aTarget, target, pager, page;
};

TEST_F(BVControlTreeTest, SearchesArePreOrder)
{
    // A search is depth-first and pre-order: the whole subtree of a is searched before root's
    // later children.
    EXPECT_EQ(root->FindByName("target", true), aTarget) << "inside the first child's subtree first";
    EXPECT_EQ(root->FindByName("target", false), target);
    EXPECT_EQ(root->FindByType(BVControlType::FADER, false), target) << "direct children only";
    EXPECT_EQ(root->FindByType(BVControlType::FADER, true), a1);
    EXPECT_EQ(Names(root->FindAllByName("target", true)), (std::vector<std::string>{"target", "target"}));
    // root is itself a group but does not appear, because the starting control is never a
    // candidate.
    EXPECT_EQ(Names(root->FindAllByType(BVControlType::GROUP, true)), (std::vector<std::string>{"a", "page"}));
    EXPECT_EQ(root->FindByID(page->GetID(), true), page);
    // Without recursion, only root's direct children are searched, and page sits two levels down.
    EXPECT_TRUE(root->FindByID(page->GetID(), false).isNull());
    EXPECT_TRUE(root->FindByID(root->GetID(), true).isNull()) << "the start is never tested";
    EXPECT_TRUE(root->FindByName("nobody", true).isNull());
    EXPECT_TRUE(root->FindAllByName("nobody", true).empty());
}

TEST_F(BVControlTreeTest, FindByPropertyUsesPathRules)
{
    // A missing key reads as FLOAT 0.0, so it matches that record.
    EXPECT_EQ(a->FindByProperty("gridSteps", BVProperty(0.0f), false), aTarget);
    // Of a's children, a1 is the first whose parent is named "a".
    EXPECT_EQ(a->FindByProperty("parent.name", BVProperty(std::string("a")), false), a1);
    // a's frame.x reads as the integer 10, which matches BVProperty(10).
    EXPECT_EQ(root->FindByProperty("frame.x", BVProperty(10), false), a);
}

TEST_F(BVControlTreeTest, IndexesAndPaths)
{
    EXPECT_EQ(root->GetChildIndex(target.get()), 1);
    // GetChildIndex looks at direct children only and returns -1 for anything else, including a
    // grandchild.
    EXPECT_EQ(root->GetChildIndex(page.get()), -1);
    EXPECT_EQ(aTarget->GetIndexInParent(), 1);
    EXPECT_EQ(root->GetIndexInParent(), -1);

    EXPECT_EQ(root->GetDescendantByIndexPath({0, 1}), aTarget);
    EXPECT_EQ(root->GetDescendantByIndexPath({2}), pager);
    // An empty path, an index out of range and a step into a control with no children all give
    // null.
    EXPECT_TRUE(root->GetDescendantByIndexPath({}).isNull());
    EXPECT_TRUE(root->GetDescendantByIndexPath({5}).isNull());
    EXPECT_TRUE(root->GetDescendantByIndexPath({5, 0}).isNull());
    EXPECT_TRUE(root->GetDescendantByIndexPath({1, 0}).isNull());
    // Huge indexes are rejected like any other index out of range.
    EXPECT_TRUE(root->GetDescendantByIndexPath({SIZE_MAX, SIZE_MAX}).isNull());

    EXPECT_EQ(aTarget->GetIndexPath(root), (std::vector<size_t>{0, 1}));
    EXPECT_TRUE(root->GetIndexPath(root).empty());
    // a is not above page, so the path starts at the top of the tree: c is root's child 2 and page
    // is its child 0.
    EXPECT_EQ(page->GetIndexPath(a), (std::vector<size_t>{2, 0})) << "a non-ancestor gives the path from the top";

    // A descendant's path leaves out the top control's name, while the top control alone yields
    // "/root".
    EXPECT_EQ(a1->GetPath("/"), "/a/a1");
    EXPECT_EQ(page->GetPath("/"), "/c/page");
    EXPECT_EQ(root->GetPath("/"), "/root");
}

TEST_F(BVControlTreeTest, ResolvePropertyPath)
{
    BVControl* control = nullptr;
    std::string key;
    int component = 0;
    // a1's parent is a and a's parent is root. The component w has index 2 after x at 0 and y at
    // 1.
    ASSERT_TRUE(a1->ResolvePropertyPath("parent.parent.frame.w", control, key, component));
    EXPECT_EQ(control, root.get());
    EXPECT_EQ(key, "frame");
    EXPECT_EQ(component, 2);
    // An unknown component still resolves the key; the component comes back as -1.
    ASSERT_TRUE(a1->ResolvePropertyPath("frame.q", control, key, component));
    EXPECT_EQ(key, "frame");
    EXPECT_EQ(component, -1);
    // root has no parent, so the path fails there.
    EXPECT_FALSE(root->ResolvePropertyPath("parent.x", control, key, component));
    EXPECT_FALSE(a1->ResolvePropertyPath("nothing", control, key, component));
    ASSERT_TRUE(a1->ResolvePropertyPath("parent.name", control, key, component));
    EXPECT_EQ(control, a.get());
    EXPECT_EQ(component, -1);
}

TEST_F(BVControlTreeTest, GetPropertyComponentsAndMisses)
{
    a->SetProperty("color", z::ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f));
    a->SetProperty("frame", Rect(10.6f, 20, 100, 100));
    // A color component reads back as a FLOAT, so b gives 0.75.
    const BVProperty alpha = a->GetProperty("color.b");
    EXPECT_EQ(alpha.GetType(), BVProperty::FLOAT);
    EXPECT_EQ(alpha, BVProperty(0.75f));
    const BVProperty x = a->GetProperty("frame.x");
    EXPECT_EQ(x.GetType(), BVProperty::INTEGER);
    // A frame component reads as an INTEGER, so 10.6 becomes 10.
    EXPECT_EQ(x, BVProperty(10)) << "read as int, which truncates a coordinate";
    EXPECT_EQ(a1->GetProperty("parent.color.g"), BVProperty(0.5f));
    // An unknown key and a parent step from the root both read as FLOAT 0.0 rather than failing.
    EXPECT_EQ(a1->GetProperty("nothing.x"), BVProperty(0.0f));
    EXPECT_EQ(root->GetProperty("parent.name"), BVProperty(0.0f));
    EXPECT_EQ(a1->GetProperty("color.zz").GetType(), BVProperty::COLOR) << "unknown component: the whole value";

    a1->SetProperty("label", std::string("not a number"));
    // Text that cannot be read as a number falls back to the default.
    EXPECT_EQ(a1->GetPropertyFloat("label", 7.5f), 7.5f);
    EXPECT_EQ(a1->GetPropertyFloat("nothing.x", 7.5f), 7.5f);
    EXPECT_EQ(a1->GetPropertyFloat("parent.frame.y", 0.0f), 20.0f);
    // The path runs past the root (a1, a, root, then nothing), so the default 3 comes back.
    EXPECT_EQ(a1->GetPropertyInt("parent.parent.parent.frame", 3), 3);
    EXPECT_TRUE(a1->GetPropertyBool("parent.visible", false));
    EXPECT_EQ(pager->GetOrientation(), 0);
}

TEST_F(BVControlTreeTest, SetFrameRoundsAndKeepsMinimum)
{
    // x and y round to the nearest whole number, and a width or height below 10 is raised to 10.
    a1->SetFrame(Rect(0.4f, 0.6f, 5, 5));
    EXPECT_EQ(a1->GetFrame(), Rect(0, 1, 10, 10));
    // Halves round away from zero: -2.5 becomes -3 and 2.5 becomes 3. The width 20.5 becomes 21.
    a1->SetFrame(Rect(-2.5f, 2.5f, 20.5f, 30));
    EXPECT_EQ(a1->GetFrame(), Rect(-3, 3, 21, 30));

    a1->SetChanged(false);
    a1->SetFrame(Rect(-3, 3, 21, 30));
    EXPECT_FALSE(a1->IsChanged()) << "same frame: nothing happens";
    a1->SetFrame(Rect(-3, 3, 22, 30));
    EXPECT_TRUE(a1->IsChanged());

    // A radial must stay square: 50x30 becomes 30x30, while 50x40 and 40x60 grow to 50x50 and
    // 60x60.
    const struct
    {
        Rect in;
        Rect out;
    } square[] = {
        {Rect(0, 0, 50, 30), Rect(0, 0, 30, 30)},
        {Rect(0, 0, 50, 40), Rect(0, 0, 50, 50)},
        {Rect(0, 0, 40, 60), Rect(0, 0, 60, 60)},
    };
    for (const auto& c : square)
    {
        Node radial = MakeTreeControl(BVControlType::RADIAL, "r", Rect(0, 0, 40, 40));
        radial->SetFrame(c.in);
        EXPECT_EQ(radial->GetFrame(), c.out) << c.in.w << "x" << c.in.h;
    }

    Node bare = MakeTreeControl(BVControlType::BOX);
    // Without a frame property, GetFrame returns an empty rectangle and SetFrame creates the
    // property again.
    bare->GetProperties().erase("frame");
    EXPECT_EQ(bare->GetFrame(), Rect());
    bare->SetFrame(Rect(1, 2, 30, 40));
    EXPECT_EQ(bare->GetFrame(), Rect(1, 2, 30, 40));
}

TEST_F(BVControlTreeTest, LocalAndGlobalPoints)
{
    root->SetFrame(Rect(0, 0, 500, 500));
    // a sits at (10, 20) inside root and a1 at (0, 0) inside a, so the local point (1, 1) maps to
    // (11, 21).
    const BVControl::Point global = a1->LocalToGlobal({1, 1});
    EXPECT_EQ(global.x, 11.0f);
    EXPECT_EQ(global.y, 21.0f);
    const BVControl::Point local = a1->GlobalToLocal({11, 21});
    EXPECT_EQ(local.x, 1.0f);
    EXPECT_EQ(local.y, 1.0f);
}

TEST_F(BVControlTreeTest, InsertAcceptsByContainerType)
{
    Node button = MakeTreeControl(BVControlType::BUTTON);
    // A pager takes only groups. The button is skipped without an exception and stays without a
    // parent.
    pager->AddChild(button);
    EXPECT_EQ(button->GetParent(), nullptr);
    EXPECT_EQ(pager->GetChildren().size(), 1u);
    // A fader accepts no children at all.
    target->AddChild(MakeTreeControl(BVControlType::BOX));
    EXPECT_TRUE(target->GetChildren().empty());

    pager->AddChild(MakeTreeControl(BVControlType::GROUP));
    Node third = MakeTreeControl(BVControlType::GROUP);
    pager->SetChanged(false);
    pager->InsertChild(third, 1);
    EXPECT_EQ(pager->GetChildren()[1], third);
    EXPECT_TRUE(pager->IsChanged());
    // A page inserted into a pager has its outline turned off.
    EXPECT_FALSE(third->GetPropertyBool("outline", true));
    int lo = -1, hi = -1;
    pager->GetValueMap().at("page").GetIntRange(lo, hi);
    // With three pages, the page range ends at 2, which is the page count minus 1.
    EXPECT_EQ(hi, 2);

    pager->RemoveChild(third);
    pager->RemoveChild(pager->GetChildren()[0]);
    pager->RemoveChild(pager->GetChildren()[0]);
    pager->GetValueMap().at("page").GetIntRange(lo, hi);
    EXPECT_EQ(lo, 0);
    // Once every page is gone, the range shrinks to 0..0.
    EXPECT_EQ(hi, 0);
    EXPECT_EQ(third->GetParent(), nullptr);
}

TEST_F(BVControlTreeTest, InsertRefusesBadStructure)
{
    Node box = MakeTreeControl(BVControlType::BOX);
    // Index 4 is past root's three children.
    EXPECT_THROW(root->InsertChild(box, 4), Poco::InvalidArgumentException);
    // target is already a child of root, so adding it again is refused.
    EXPECT_THROW(root->AddChild(target), Poco::InvalidArgumentException);
    EXPECT_THROW(root->AddChild(Node()), Poco::InvalidArgumentException);
    // A control cannot become its own child.
    EXPECT_THROW(a->AddChild(a), Poco::InvalidArgumentException);
    root->RemoveChild(a);
    EXPECT_EQ(root->GetParent(), nullptr);
    // root is no longer above a, so a cycle would come from root under a's subtree only.
    Node inner = MakeTreeControl(BVControlType::GROUP);
    a->AddChild(inner);
    // Adding a to a control inside its own subtree would make a cycle, so it is refused.
    EXPECT_THROW(inner->AddChild(a), Poco::InvalidArgumentException);
    // root keeps target and pager after a was removed, and nothing was added by the refusals.
    EXPECT_EQ(root->GetChildren().size(), 2u) << "refusals leave the tree alone";
    EXPECT_EQ(inner->GetChildren().size(), 0u);
    EXPECT_EQ(box->GetParent(), nullptr);
}

TEST_F(BVControlTreeTest, RemoveChildOfSomeoneElse)
{
    root->SetChanged(false);
    // a1 is a's child, not root's, so the removal does nothing and does not mark root as changed.
    root->RemoveChild(a1);
    EXPECT_FALSE(root->IsChanged());
    EXPECT_EQ(a1->GetParent(), a.get());
    root->RemoveChild(Node());
    EXPECT_FALSE(root->IsChanged());

    root->RemoveChild(target);
    EXPECT_TRUE(root->IsChanged());
    EXPECT_EQ(target->GetParent(), nullptr);
    // After its removal the fixture's pointer is target's only owner.
    EXPECT_EQ(target->GetReferenceCount(), 1);
}

TEST_F(BVControlTreeTest, MovedChildKeepsItsNewParent)
{
    // Inserted elsewhere before being removed here, as a careless caller might.
    a->AddChild(target);
    // Adding target to a gives it a as its parent even though root still listed it.
    EXPECT_EQ(target->GetParent(), a.get());
    root->RemoveChild(target);
    // root's removal does not clear a parent that now points elsewhere.
    EXPECT_EQ(target->GetParent(), a.get());
    a->RemoveChild(target);
    EXPECT_EQ(target->GetParent(), nullptr);
}

TEST_F(BVControlTreeTest, CurrentPage)
{
    pager->AddChild(MakeTreeControl(BVControlType::GROUP));
    pager->AddChild(MakeTreeControl(BVControlType::GROUP));
    // With page plus the two new groups there are three pages, so 2 is the last valid page.
    pager->SetValue("page", 2, BVValueSource::TOUCH);
    EXPECT_EQ(pager->GetCurrentPage(), 2);
    // A page reports the current page of its pager, while a, which is not inside a pager, reports
    // 0.
    EXPECT_EQ(page->GetCurrentPage(), 2);
    EXPECT_EQ(a->GetCurrentPage(), 0);

    // A removed page is no longer shown: the pager moves onto the last page left.
    pager->RemoveChild(pager->GetChildren().back());
    EXPECT_EQ(pager->GetCurrentPage(), 1);
    pager->RemoveChild(pager->GetChildren().back());
    pager->RemoveChild(pager->GetChildren().back());
    // With no pages left, the current page is 0.
    EXPECT_EQ(pager->GetCurrentPage(), 0);
}

TEST_F(BVControlTreeTest, GridAnswersForItsFirstCell)
{
    Node grid = MakeTreeControl(BVControlType::GRID);
    // A grid with no cells has no first cell to answer from, so reading its keys throws.
    EXPECT_THROW(grid->GetValueKeys(), Poco::NullPointerException);
    grid->SetProperty("gridType", BVControlType::XY);
    grid->SetProperty("gridX", 1);
    grid->SetProperty("gridY", 1);
    Node cell = MakeTreeControl(BVControlType::XY);
    grid->AddChild(cell);
    grid->AddChild(MakeTreeControl(BVControlType::FADER));
    // The keys come from the first cell, the XY, and not from the fader added after it.
    EXPECT_EQ(grid->GetValueKeys(), (std::vector<std::string>{"x", "y", "touch"}));
    EXPECT_EQ(grid->GetFirstValueKey(), "x");
    // The grid hands out its first cell's own value map, not a copy.
    EXPECT_EQ(&grid->GetValueMap(), &cell->GetValueMap());
    EXPECT_FALSE(grid->IsChanged()) << "the layout ran before the first cell answered";
    // The grid attaches one handler to each cell it adds and removes it when the cell leaves.
    EXPECT_EQ(cell->valueEvent.GetHandlerCount(), 1u) << "the grid listens to its cells";
    grid->RemoveChild(cell);
    EXPECT_EQ(cell->valueEvent.GetHandlerCount(), 0u);

    grid->AddChild(MakeTreeControl(BVControlType::FADER));
    Node outer = MakeTreeControl(BVControlType::GRID);
    outer->AddChild(grid);
    // After cell was removed, the inner grid's first cell is the fader, so the outer grid answers
    // with the fader's keys through the inner grid.
    EXPECT_EQ(outer->GetValueKeys(), (std::vector<std::string>{"x", "touch"}));
    // A group's first value key is "touch", its only value.
    EXPECT_EQ(MakeTreeControl(BVControlType::GROUP)->GetFirstValueKey(), "touch");
}

TEST_F(BVControlTreeTest, ValueReadsOfMissingKeys)
{
    // A missing value reads as false, 0, 0.0 or empty text, depending on the getter.
    EXPECT_FALSE(a1->GetValueBool("nope"));
    EXPECT_EQ(a1->GetValueInt("nope"), 0);
    EXPECT_EQ(a1->GetValueFloat("nope"), 0.0f);
    EXPECT_EQ(a1->GetValueText("nope"), "");
    a1->SetValue("x", 0.25f, BVValueSource::TOUCH);
    EXPECT_EQ(a1->GetValueText("x"), "0.25");
    // 0.25 truncates to the integer 0, yet it reads as true because it is not zero.
    EXPECT_EQ(a1->GetValueInt("x"), 0);
    EXPECT_TRUE(a1->GetValueBool("x"));
}

}
