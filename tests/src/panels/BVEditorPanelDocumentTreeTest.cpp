/*
 * Tests for the document tree panel inside a real window. The fixture adds four controls, shows
 * the tree and runs frames so its rows are laid out. The tests then drive it both ways: selecting
 * on the canvas through Select, and clicking rows or their accessory toggles with the mouse.
 * Helpers find a control's node by ID under the document node, read the labels of the tree's
 * current selection and look up toggles by key.
 */
#include "BVEditorPanelDocumentTree.h"

#include "PanelWindowTestSupport.h"

#include "z_GUIButton.h"
#include "z_GUILabel.h"

#include <gtest/gtest.h>

namespace
{

using namespace quorbel::test;

// fader1, group1 (holding an unnamed button) and grid1 under the root.
class BVEditorPanelDocumentTreeTest : public PanelWindowTest
{
protected:
    // The button goes inside group, giving group a child branch. Four frames lay the rows out
    // before any node lookup or click.
    void SetUp() override
    {
        PanelWindowTest::SetUp();
        fader = AddControl(BVControlType::FADER, "fader1");
        group = AddControl(BVControlType::GROUP, "group1");
        button = AddControl(BVControlType::BUTTON, "", group.get());
        grid = AddControl(BVControlType::GRID, "grid1");
        tree = Show(new BVEditorPanelDocumentTree(EditorHost()), float(kWidth), float(kHeight));
        tree->release();
        Frame(4);
    }

    // Returns null when the control has no node, as after a delete.
    BVTreeViewNode* Node(const BVControl& control) const
    {
        return tree->FindNodeByControlID(tree->GetDocumentNode(), control.GetID());
    }
    std::vector<std::string> SelectedLabels() const
    {
        std::vector<std::string> labels;
        for (const auto& link : tree->GetTreeView()->GetSelection())
            labels.push_back(link.Get()->label->GetText());
        return labels;
    }
    // Toggles sit in the row's accessoryView and are found by key, such as "locked" or "visible".
    z::GUIButton* Toggle(const BVControl& control, const std::string& key) const
    {
        return static_cast<z::GUIButton*>(Node(control)->row->FindView("accessoryView")->FindView(key));
    }
    // Clicks 60 pixels into the row at half its height, converted to window coordinates. The four
    // frames first bring the row's frame up to date.
    void ClickRow(const BVControl& control)
    {
        Frame(4);
        const z::GUIView* row = Node(control)->row;
        const glm::vec2 p = row->ConvertToRoot({row->frame.x + 60.0f, row->frame.y + row->frame.h / 2.0f});
        Click(p.x, p.y);
    }

    Poco::AutoPtr<BVControl> fader, group, button, grid;
    BVEditorPanelDocumentTree* tree = nullptr;
};

TEST_F(BVEditorPanelDocumentTreeTest, BuildsTheControlTreeAndKeepsSelectionsInStep)
{
    BVTreeViewNode* documentNode = tree->GetDocumentNode();
    ASSERT_NE(documentNode, nullptr);
    EXPECT_EQ(documentNode->label->GetText(), "Untitled");
    ASSERT_EQ(documentNode->children->children.size(), 3u);
    EXPECT_EQ(Node(*button)->label->GetText(), "(button)");
    // The group branch starts collapsed, and the document node carries no accessory toggles.
    EXPECT_FALSE(Node(*group)->children->GetFlag(z::GUIViewFlag::VISIBLE));
    // Grid cells get no node.
    EXPECT_TRUE(Node(*grid)->children->children.empty());
    EXPECT_EQ(documentNode->row->FindView("accessoryView"), nullptr);

    // Canvas to tree: the branch of the selected control opens.
    Select({button});
    EXPECT_EQ(SelectedLabels(), (std::vector<std::string>{"(button)"}));
    EXPECT_TRUE(Node(*group)->children->GetFlag(z::GUIViewFlag::VISIBLE));
    // Tree to canvas: a click selects the control alone, entering its container.
    ClickRow(*fader);
    ASSERT_EQ(document->selection.GetControls().size(), 1u);
    EXPECT_EQ(document->selection.GetControls().front().get(), fader.get());
    EXPECT_EQ(SelectedLabels(), (std::vector<std::string>{"fader1"}));
    // A grid cell selected on the canvas leaves the tree without a selection.
    Poco::AutoPtr<BVControl> cell = grid->GetChildren().empty() ? nullptr : grid->GetChildren().front();
    if (cell)
    {
        Select({cell});
        EXPECT_TRUE(SelectedLabels().empty());
    }
}

TEST_F(BVEditorPanelDocumentTreeTest, ALockOnOneOfSeveralSelectedLocksThemAllInOneStep)
{
    // A lock clicked on fader reaches every selected control, clears the selection and is one
    // step. Undo unlocks both, and the grid toggle follows.
    Select({fader, grid});
    ClickView(Toggle(*fader, "locked"));
    EXPECT_TRUE(fader->GetPropertyBool("locked", false));
    EXPECT_TRUE(grid->GetPropertyBool("locked", false));
    EXPECT_TRUE(document->selection.GetControls().empty());
    EXPECT_EQ(Steps(), 1u);
    EXPECT_TRUE(Toggle(*fader, "locked")->IsOn());
    EXPECT_TRUE(Toggle(*grid, "locked")->IsOn());
    documentView->Undo();
    EXPECT_FALSE(fader->GetPropertyBool("locked", false));
    EXPECT_FALSE(grid->GetPropertyBool("locked", false));
    EXPECT_FALSE(Toggle(*grid, "locked")->IsOn());

    // The eye of an unselected control changes that control only and keeps the selection.
    Select({fader, grid});
    const bool visible = group->GetPropertyBool("visible", true);
    ClickView(Toggle(*group, "visible"));
    EXPECT_EQ(group->GetPropertyBool("visible", true), !visible);
    EXPECT_EQ(fader->GetPropertyBool("visible", true), visible);
    EXPECT_EQ(document->selection.GetControls().size(), 2u);
}

TEST_F(BVEditorPanelDocumentTreeTest, UndoEventsPatchNodesAndKeepExpandedBranches)
{
    // Expanded by hand, so the checks below can show that undo-driven patches keep it open.
    Node(*group)->SetExpanded(true);
    // An empty name shows the type in parentheses, and undo patches the label back.
    documentView->SetControlPropertyString(fader, "name", "");
    EXPECT_EQ(Node(*fader)->label->GetText(), "(fader)");
    documentView->Undo();
    EXPECT_EQ(Node(*fader)->label->GetText(), "fader1");

    Select({fader});
    // Delete removes the node. Undo puts it back as the first child, its former place, while group
    // stays expanded.
    documentView->DeleteSelection();
    EXPECT_EQ(Node(*fader), nullptr);
    documentView->Undo();
    BVTreeViewNode* back = Node(*fader);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(tree->GetDocumentNode()->children->children.front(), back);
    EXPECT_TRUE(Node(*group)->children->GetFlag(z::GUIViewFlag::VISIBLE));

    // A rebuild collapses all but the branches of the selection.
    Select({fader});
    // Setting the same document again forces a rebuild. With only fader selected, group closes.
    Brev::SetDocument(document);
    EXPECT_FALSE(Node(*group)->children->GetFlag(z::GUIViewFlag::VISIBLE));
}

} // namespace
