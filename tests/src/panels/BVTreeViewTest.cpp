#include "BVTreeView.h"

#include "../z/GUIWidgetRootTestSupport.h"

#include "z_EventHandler.h"
#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUIScrollPanel.h"
#include "z_GUIScrollbar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using quorbel::test::GUIRootHarness;

struct Hit
{
    bool extend;
    std::string label;
};

// A tree in a 200 x 300 frame at the root's origin: A (A1, A2) and B. Rows are 20 high, so
// A spans 0..20, A1 20..40, A2 40..60 and B 60..80.
class BVTreeViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tree = harness.Add(new BVTreeView());
        tree->SetFrame(z::Rectangle<float>(0.0f, 0.0f, 200.0f, 300.0f));
        a = tree->AddNode("A");
        a1 = a->AddChild("A1");
        a2 = a->AddChild("A2");
        b = tree->AddNode("B");
        tree->event.AddHandler(z::EventHandler<BVTreeViewTest, BVTreeView::EventData>(this, &BVTreeViewTest::OnEvent));
        Layout();
    }

    void TearDown() override
    {
        tree->event.RemoveHandler(
            z::EventHandler<BVTreeViewTest, BVTreeView::EventData>(this, &BVTreeViewTest::OnEvent));
    }

    bool OnEvent(const void* sender, const BVTreeView::EventData& data)
    {
        EXPECT_EQ(sender, tree.get());
        hits.push_back({data.extend, data.node->label->GetText()});
        return false;
    }

    // A layout pass runs children first, so sizes settle one level per pass, as over frames.
    void Layout()
    {
        for (int pass = 0; pass < 4; ++pass)
            harness.gui->UpdateLayout();
    }

    void Pointer(int state, float x, float y, int clickCount = 1, int modifiers = 0)
    {
        z::Pointer record;
        record.x = x;
        record.y = y;
        record.state = state;
        record.clickCount = clickCount;
        record.modifiers = modifiers;
        harness.display.pointerEvent.Notify(&harness.display, {record});
    }
    void Click(float x, float y, int clickCount = 1, int modifiers = 0)
    {
        Pointer(z::PointerState::DOWN, x, y, clickCount, modifiers);
        Pointer(z::PointerState::UP, x, y, clickCount, modifiers);
        Layout();
    }

    GUIRootHarness harness;
    Poco::AutoPtr<BVTreeView> tree;
    BVTreeViewNode* a = nullptr;
    BVTreeViewNode* a1 = nullptr;
    BVTreeViewNode* a2 = nullptr;
    BVTreeViewNode* b = nullptr;
    std::vector<Hit> hits;
};

TEST_F(BVTreeViewTest, ReleaseHitsTheRowUnderItAnywhereAcrossItsWidth)
{
    const struct
    {
        float x, y;
        const char* expected;
    } cases[] = {{150, 10, "A"}, {100, 20, "A"}, {60, 30, "A1"}, {150, 50, "A2"}, {30, 70, "B"}, {30, 150, nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.y);
        hits.clear();
        Click(c.x, c.y);
        if (c.expected == nullptr)
            EXPECT_TRUE(hits.empty());
        else
        {
            ASSERT_EQ(hits.size(), 1u);
            EXPECT_EQ(hits[0].label, c.expected);
            EXPECT_FALSE(hits[0].extend);
        }
    }
    // The release position alone decides.
    hits.clear();
    Pointer(z::PointerState::DOWN, 60, 30);
    Pointer(z::PointerState::UP, 60, 70);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].label, "B");
    // The tree never selects by itself.
    EXPECT_TRUE(tree->GetSelection().empty());

    // An unselectable node is passed over.
    hits.clear();
    a1->selectable = false;
    Click(60, 30);
    EXPECT_TRUE(hits.empty());
}

TEST_F(BVTreeViewTest, ModifiersExtendAndADoubleClickTogglesTheBranch)
{
    Click(60, 70, 1, z::Modifier::SHIFT);
    Click(60, 70, 1, z::Modifier::CONTROL);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_TRUE(hits[0].extend);
    EXPECT_TRUE(hits[1].extend);

    // Each release of a double click raises the event; the second collapses A.
    hits.clear();
    Click(60, 10);
    Click(60, 10, 2);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_FALSE(a->children->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_FALSE(a2->IsShown());
    // Shift held: no toggle.
    Click(60, 10, 2, z::Modifier::SHIFT);
    EXPECT_FALSE(a->children->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_TRUE(hits.back().extend);

    // A leaf flips its empty children view; children added later start hidden.
    Click(60, 30, 2);
    Click(60, 30, 2);
    Click(60, 30, 2);
    EXPECT_FALSE(b->children->GetFlag(z::GUIViewFlag::VISIBLE));
    BVTreeViewNode* late = b->AddChild("late");
    EXPECT_FALSE(late->IsShown());
}

TEST_F(BVTreeViewTest, TheTriangleTogglesWithoutEventAndIsDisabledOnALeaf)
{
    EXPECT_TRUE(a->expandButton->GetFlag(z::GUIViewFlag::ENABLED));
    EXPECT_TRUE(a->expandButton->FindView("iconOpen")->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_FALSE(b->expandButton->GetFlag(z::GUIViewFlag::ENABLED));
    EXPECT_FALSE(b->expandButton->FindView("iconOpen")->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_FALSE(b->expandButton->FindView("iconClosed")->GetFlag(z::GUIViewFlag::VISIBLE));

    // The triangle sits at x 5..20 of each row.
    Click(12, 10);
    EXPECT_TRUE(hits.empty());
    EXPECT_FALSE(a->children->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_TRUE(a->expandButton->FindView("iconClosed")->GetFlag(z::GUIViewFlag::VISIBLE));
    // B now lies at 20..40; its disabled triangle lets the release through to the row.
    Click(12, 30);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].label, "B");
    Click(12, 10);
    EXPECT_TRUE(a->children->GetFlag(z::GUIViewFlag::VISIBLE));
}

TEST_F(BVTreeViewTest, SelectionPaintsRowsAndDropsDestroyedNodes)
{
    tree->Select(b, false, false);
    tree->Select(b, false, false);
    tree->Select(a2, false, false);
    tree->Select(nullptr, false, false);
    ASSERT_EQ(tree->GetSelection().size(), 3u);
    EXPECT_EQ(b->row->backgroundColor, BVTreeView::kSelectedColor);
    EXPECT_EQ(a2->row->backgroundColor, BVTreeView::kSelectedColor);
    EXPECT_EQ(a->row->backgroundColor.a, 0.0f);

    a->RemoveChildAt(1);
    a->RemoveChildAt(5);
    ASSERT_EQ(tree->GetSelection().size(), 2u);
    EXPECT_EQ(a->children->children.size(), 1u);

    tree->ClearSelection();
    EXPECT_TRUE(tree->GetSelection().empty());
    EXPECT_EQ(b->row->backgroundColor.a, 0.0f);

    // Not selectable: ignored. Ancestors are opened on request.
    b->selectable = false;
    tree->Select(b, false, false);
    EXPECT_TRUE(tree->GetSelection().empty());
    a->SetExpanded(false);
    BVTreeViewNode* deep = a1->AddChild("deep");
    a1->SetExpanded(false);
    tree->Select(deep, false, true);
    EXPECT_TRUE(deep->IsShown());

    tree->Clear();
    EXPECT_TRUE(tree->GetSelection().empty());
    EXPECT_TRUE(tree->GetContentView()->children.empty());
}

TEST_F(BVTreeViewTest, SelectScrollsToTheNodeNowAndAfterTheNextLayout)
{
    tree->SetFrame(z::Rectangle<float>(0.0f, 0.0f, 200.0f, 100.0f));
    BVTreeViewNode* group = tree->AddNode("group");
    BVTreeViewNode* last = nullptr;
    for (int i = 0; i < 30; ++i)
        last = group->AddChild("n" + std::to_string(i));
    group->SetExpanded(false);
    Layout();
    ASSERT_EQ(tree->GetContentView()->frame.y, 0.0f);

    // Inside a collapsed branch: the branch opens and the row comes into view once laid out.
    tree->Select(last, true, true);
    Layout();
    const float y = last->ConvertToRoot({last->frame.x, last->frame.y}).y;
    EXPECT_LT(tree->GetContentView()->frame.y, 0.0f);
    EXPECT_GE(y, 0.0f);
    EXPECT_LE(y + 20.0f, 100.0f + 0.5f);
}

} // namespace
