/*
 * Tests of the editor's document view, built with the Headless() option over a fresh document.
 * They check that each edit records at most one step on the document's own undo manager, and that
 * undo and redo give back exactly what was there. Exactness is judged by comparing PackedImage
 * strings taken at each point, and step counts come from the undo stack. The fixture's SetUp
 * installs its document as the global current one and TearDown clears it, so tests that make
 * documents of their own set the global document themselves.
 */
#include "BVEditorDocumentView.h"

#include "BVControl.h"
#include "BVControlDefaults.h"
#include "BVDocument.h"
#include "BVLocalMessageDesc.h"
#include "BVSelection.h"
#include "BVUAControlDelete.h"
#include "BVUAControlInsert.h"
#include "BVUAControlProperty.h"
#include "Brev.h"

#include "DocumentTestSupport.h"
#include "EditorTabs.h"

#include "z_Link.h"

#include <gtest/gtest.h>

namespace
{

using Node = Poco::AutoPtr<BVControl>;
using quorbel::test::NewControl;
using quorbel::test::PackedImage;

// Makes a control of the given type, a fader unless told otherwise, with a 50 by 50 frame whose
// corner is at x, y.
Node At(float x, float y, BVControlType::Type type = BVControlType::FADER)
{
    Node control = NewControl(type);
    control->SetFrame(z::Rectangle<float>(x, y, 50.0f, 50.0f));
    return control;
}

class BVEditorDocumentViewTest : public ::testing::Test
{
protected:
    // The global document is the one the view edits, so code that looks up the current document
    // sees the same document; TearDown sets it back to null so no test leaks its document into the
    // next.
    void SetUp() override { Brev::GetDocument() = document; }
    void TearDown() override { Brev::GetDocument() = nullptr; }

    // Counts the steps on the document's undo stack; a check of zero means an edit recorded
    // nothing.
    size_t Steps() const { return document->undoManager.GetStack().GetCount(); }

    Poco::AutoPtr<BVDocument> document = new BVDocument;
    // Member initializers run before SetUp, so the document and its view already exist when SetUp
    // makes the document global.
    Poco::AutoPtr<BVEditorDocumentView> view = new BVEditorDocumentView(document, BVEditorDocumentView::Headless());
};

TEST_F(BVEditorDocumentViewTest, ValueEditOfAMissingKeyChangesAndRecordsNothing)
{
    Node fader = At(0, 0);
    document->root->AddChild(fader);
    const std::string before = PackedImage(*document);
    // Each value edit names a key the fader's value map lacks; none may throw, record a step or
    // change the packed image.
    EXPECT_NO_THROW(view->SetValueLocked(fader, "missing", true));
    EXPECT_NO_THROW(view->SetValueDefault(fader, "missing", "1"));
    EXPECT_NO_THROW(view->SetValuePullDefault(fader, "missing", 50));
    EXPECT_EQ(Steps(), 0u);
    EXPECT_EQ(PackedImage(*document), before);

    // A step whose key went away meanwhile leaves the control alone both ways.
    view->SetValuePullDefault(fader, "x", 150);
    // The pull default asked for, 150, is stored as 100.
    EXPECT_EQ(fader->GetValueMap().at("x").defaultPull, 100);
    // Erasing the key behind the recorded step's back leaves its undo and redo nothing to act on,
    // so the map's size and the key's absence must hold through both.
    fader->GetValueMap().erase("x");
    const size_t keys = fader->GetValueMap().size();
    view->Undo();
    view->Redo();
    EXPECT_EQ(fader->GetValueMap().size(), keys);
    EXPECT_EQ(fader->GetValueMap().count("x"), 0u);
}

TEST_F(BVEditorDocumentViewTest, PropertyStepUndoRemovesThePropertyItCreated)
{
    Node fader = At(0, 0);
    document->root->AddChild(fader);
    const std::string before = PackedImage(*document);
    document->selection.Add(fader);
    // The property is new to the fader, so undo has to remove it rather than write some old value
    // back; the packed image after undo must match the one taken before.
    view->SetPropertyFloat(BVSelection(document->selection), "custom.width", 3.0f);
    EXPECT_EQ(fader->GetPropertyFloat("custom.width", 0.0f), 3.0f);
    view->Undo();
    EXPECT_EQ(fader->GetProperties().count("custom.width"), 0u);
    EXPECT_EQ(PackedImage(*document), before);
    view->Redo();
    EXPECT_EQ(fader->GetPropertyFloat("custom.width", 0.0f), 3.0f);
}

TEST_F(BVEditorDocumentViewTest, PropertyUndoGivesBackTheExactRecord)
{
    // A created float record keeps the value asked for, though later writes clamp it to the
    // record's range; a bool written over a float keeps only true or false.
    Node fader = At(0, 0);
    document->root->AddChild(fader);
    document->selection.Add(fader);
    const BVSelection selection(document->selection);
    // Creating the record: it keeps 2.0 as asked.
    view->SetPropertyFloat(selection, "custom.width", 2.0f);
    const std::string created = PackedImage(*document);
    // A second step writes 0.5 over the existing record, and the bool false is a third step that
    // reads back as 0.0.
    view->SetPropertyFloat(selection, "custom.width", 0.5f);
    view->SetControlPropertyBool(fader, "custom.width", false);
    EXPECT_EQ(fader->GetPropertyFloat("custom.width", 0.0f), 0.0f);

    // Undo runs in reverse order, first back to 0.5 and then to 2.0, where the whole document must
    // equal its image taken right after creation.
    view->Undo();
    EXPECT_EQ(fader->GetPropertyFloat("custom.width", 0.0f), 0.5f);
    view->Undo();
    EXPECT_EQ(fader->GetPropertyFloat("custom.width", 0.0f), 2.0f);
    EXPECT_TRUE(PackedImage(*document) == created);
    // Two redos replay both later writes, ending on the bool's 0.0.
    view->Redo();
    view->Redo();
    EXPECT_EQ(fader->GetPropertyFloat("custom.width", 0.0f), 0.0f);
}

TEST_F(BVEditorDocumentViewTest, GridTypeUndoBringsBackEveryCellWithItsMessages)
{
    // A 3 by 1 grid lays out three cells; the third gets a local message so undo can be shown to
    // bring back the same cell objects with their messages.
    Node grid = NewControl(BVControlType::GRID);
    grid->SetProperty("gridX", 3);
    grid->SetProperty("gridY", 1);
    grid->UpdateGrid();
    document->root->AddChild(grid);
    std::vector<Node> cells = grid->GetChildren();
    ASSERT_EQ(cells.size(), 3u);
    Poco::AutoPtr<BVLocalMessageDesc> message = new BVLocalMessageDesc;
    Node third = cells[2];
    third->GetLocalMessages().push_back(message);
    const std::string before = PackedImage(*document);

    document->selection.Add(grid);
    // Changing the cell type to button keeps three cells, and the third now has the new type.
    view->SetGridType(BVControlType::BUTTON);
    ASSERT_EQ(grid->GetChildren().size(), 3u);
    EXPECT_EQ(grid->GetChildren()[2]->GetType(), BVControlType::BUTTON);
    view->Undo();
    // Layout runs again after undo, and the cells it keeps must still be the original objects,
    // compared by pointer.
    grid->UpdateGrid();
    EXPECT_EQ(grid->GetChildren(), cells);
    EXPECT_EQ(cells[2]->GetLocalMessages().front(), message);
    EXPECT_EQ(PackedImage(*document), before);
}

TEST_F(BVEditorDocumentViewTest, GridSizeUndoBringsBackTheCellsTheLayoutReplaced)
{
    struct Case
    {
        std::string key;
        int value;
    };
    // Three edits of a 2 by 1 grid: widening to three columns, narrowing to one, and adding a
    // second row.
    for (const Case& edit : {Case{"gridX", 3}, Case{"gridX", 1}, Case{"gridY", 2}})
    {
        SCOPED_TRACE(edit.key + " " + std::to_string(edit.value));
        // Each case gets its own document and view and makes that document global, so no steps
        // carry over from the case before.
        document = new BVDocument;
        view = new BVEditorDocumentView(document, BVEditorDocumentView::Headless());
        Brev::GetDocument() = document;
        Node grid = NewControl(BVControlType::GRID);
        grid->SetProperty("gridX", 2);
        grid->SetProperty("gridY", 1);
        grid->UpdateGrid();
        document->root->AddChild(grid);
        const std::vector<Node> cells = grid->GetChildren();
        Poco::AutoPtr<BVLocalMessageDesc> message = new BVLocalMessageDesc;
        // The second cell carries a message; narrowing to one column drops that cell, so undo has
        // to put the same cell back.
        Node second = cells[1];
        second->GetLocalMessages().push_back(message);
        const std::string before = PackedImage(*document);

        document->selection.Add(grid);
        view->SetPropertyInt(BVSelection(document->selection), edit.key, edit.value);
        // Layout runs after the step and after each undo or redo; redo must give back the very
        // cells laid out after the edit, not a new set.
        grid->UpdateGrid();
        const std::vector<Node> laidOut = grid->GetChildren();
        const std::string after = PackedImage(*document);
        view->Undo();
        grid->UpdateGrid();
        EXPECT_EQ(grid->GetChildren(), cells);
        EXPECT_EQ(second->GetLocalMessages().front(), message);
        EXPECT_TRUE(PackedImage(*document) == before);
        view->Redo();
        grid->UpdateGrid();
        EXPECT_EQ(grid->GetChildren(), laidOut);
        EXPECT_TRUE(PackedImage(*document) == after);
    }
}

TEST_F(BVEditorDocumentViewTest, UndoShowsAgainThePageOfAPagerWhosePagesItBringsBack)
{
    Node pager = NewControl(BVControlType::PAGER);
    pager->AddChild(NewControl(BVControlType::GROUP));
    pager->AddChild(NewControl(BVControlType::GROUP));
    document->root->AddChild(pager);
    // The pager shows its second page and is the edit container, so SelectAll and DeleteSelection
    // take away both pages.
    pager->SetPage(1, -1);
    document->SetEditContainer(pager);
    view->SelectAll();
    view->DeleteSelection();
    ASSERT_TRUE(pager->GetChildren().empty());
    view->Undo();
    EXPECT_EQ(pager->GetChildren().size(), 2u);
    // After undo the pager is back on page 1, the page shown before the delete.
    EXPECT_EQ(pager->GetCurrentPage(), 1);
}

TEST_F(BVEditorDocumentViewTest, AnEnteredGridTakesNoInsertsOrDeletes)
{
    Node grid = NewControl(BVControlType::GRID);
    grid->SetProperty("gridX", 2);
    grid->SetProperty("gridY", 1);
    grid->UpdateGrid();
    document->root->AddChild(grid);
    Brev::GetControlClipboard().Clear();
    Brev::GetControlClipboard().GetControlList().push_back(At(0, 0));
    // Selecting a cell by ID enters its grid, making the grid the edit container, as the assert
    // checks.
    view->SelectControlByID(grid->GetChildren()[1]->GetID());
    ASSERT_EQ(document->editContainer, grid);
    const std::string before = PackedImage(*document);

    // Insert, paste of the one clipboard control, select-all, group and delete are all tried
    // inside the grid; none may record a step or change the cell count or the packed image.
    view->InsertNewControl(BVControlType::BUTTON, 10, 10);
    view->PasteControls();
    view->SelectAll();
    view->GroupSelection();
    view->DeleteSelection();
    EXPECT_EQ(Steps(), 0u);
    EXPECT_EQ(grid->GetChildren().size(), 2u);
    EXPECT_EQ(PackedImage(*document), before);
    // The shared clipboard is emptied so later tests do not find the fader put there.
    Brev::GetControlClipboard().Clear();
}

TEST_F(BVEditorDocumentViewTest, DocumentEditsActOnTheViewsOwnDocument)
{
    Poco::AutoPtr<BVDocument> other = new BVDocument;
    // Another document becomes global, so an edit that went through the global document instead of
    // the view's own would show up in the other's frame or undo stack.
    Brev::GetDocument() = other;
    const z::Rectangle<float> otherFrame = other->root->GetFrame();
    view->SetDocumentSize(321.0f, 123.0f);
    view->SetDocumentColor(z::ColorRGBA(0.5f, 0.25f, 0.0f, 1.0f));
    BVRoutingMatrix routing;
    routing.SetRow(1, 0);
    view->SetDocumentRouting(routing);
    EXPECT_EQ(document->root->GetFrame().w, 321.0f);
    EXPECT_EQ(document->GetRouter().GetRoutingMatrix(), routing);
    // Size, color and routing record one step each.
    EXPECT_EQ(Steps(), 3u);
    EXPECT_EQ(other->root->GetFrame(), otherFrame);
    EXPECT_EQ(other->undoManager.GetStack().GetCount(), 0u);
    // Setting the same again records nothing.
    view->SetDocumentSize(321.0f, 123.0f);
    // The repeated size records nothing, so the count stays at three.
    EXPECT_EQ(Steps(), 3u);
}

TEST_F(BVEditorDocumentViewTest, RoutingUndoGivesBackTheExactDocument)
{
    // Without stored routing text and with it: undo leaves what was there, byte for byte.
    for (const bool stored : {false, true})
    {
        SCOPED_TRACE(stored);
        // In the second pass the root carries a stored routing property holding a default matrix's
        // text; undo must leave that text as it was.
        if (stored)
            document->root->SetProperty("routing", BVRoutingMatrix().ToString());
        const std::string before = PackedImage(*document);
        BVRoutingMatrix routing;
        routing.SetRow(1, 0);
        view->SetDocumentRouting(routing);
        const std::string edited = PackedImage(*document);
        EXPECT_NE(edited, before);
        view->Undo();
        EXPECT_EQ(PackedImage(*document), before);
        view->Redo();
        EXPECT_EQ(PackedImage(*document), edited);
        // A final undo leaves the router with the default matrix in both passes.
        view->Undo();
        EXPECT_EQ(document->GetRouter().GetRoutingMatrix(), BVRoutingMatrix());
    }
}

TEST_F(BVEditorDocumentViewTest, RecordedPositionsOutOfRangeAreClampedAndNothingThrows)
{
    Node parent = NewControl(BVControlType::GROUP);
    Node a = At(0, 0);
    Node stranger = At(0, 0);
    parent->AddChild(a);
    // Position 7 is past the end of a parent with one child; redo appends instead, giving two
    // children.
    Poco::AutoPtr<BVUAControlInsert> insert = new BVUAControlInsert(At(1, 1), parent, 7);
    EXPECT_NO_THROW(insert->Redo());
    EXPECT_EQ(parent->GetChildren().size(), 2u) << "appended at the end";
    EXPECT_NO_THROW(insert->Undo());
    // The stranger is not a child of parent, so the delete step records index -1; its redo and
    // undo must not throw, and undo must not add the stranger.
    Poco::AutoPtr<BVUAControlDelete> absent = new BVUAControlDelete(stranger, parent);
    EXPECT_EQ(absent->index, -1);
    EXPECT_NO_THROW(absent->Redo());
    EXPECT_NO_THROW(absent->Undo());
    EXPECT_EQ(parent->GetChildren(), std::vector<Node>{a}) << "a control that was not a child is not put back";
    // The same child twice: the model refuses it, the step does not throw.
    Poco::AutoPtr<BVUAControlInsert> twice = new BVUAControlInsert(a, parent, 0);
    EXPECT_NO_THROW(twice->Redo());
}

TEST_F(BVEditorDocumentViewTest, GroupAndUngroupKeepPlacesAndRestoreTheSelection)
{
    Node a = At(10, 10);
    Node b = At(100, 10);
    Node c = At(300, 300);
    // Added in the order a, c, b, so the two grouped controls are not neighbours in drawing order.
    for (const Node& control : {a, c, b})
        document->root->AddChild(control);
    document->selection.AddAll({a, b});
    // a at (10,10) and b at (100,10), each 50 by 50, span x 10 to 150 and y 10 to 60; the group's
    // frame grows that span by 5 on each side, giving 150 by 60 at (5,5). Child frames become
    // relative to the group: a at 10 - 5 = 5, b at 100 - 5 = 95.
    view->GroupSelection();
    ASSERT_EQ(document->root->GetChildren().size(), 2u);
    // The group lands after c, at index 1.
    Node group = document->root->GetChildren()[1];
    EXPECT_EQ(group->GetFrame(), z::Rectangle<float>(5, 5, 150, 60));
    EXPECT_EQ(a->GetFrame().x, 5.0f);
    EXPECT_EQ(b->GetFrame().x, 95.0f);
    EXPECT_EQ(document->selection.GetControls(), std::vector<Node>{group});

    // Ungrouping gives back the absolute x values and empties the selection.
    view->UngroupSelection();
    EXPECT_EQ(a->GetFrame().x, 10.0f);
    EXPECT_EQ(b->GetFrame().x, 100.0f);
    EXPECT_TRUE(document->selection.IsEmpty());
    // The first undo reverses the ungroup and selects the group again; the second reverses the
    // grouping, giving back the order a, c, b and the two-control selection.
    view->Undo();
    EXPECT_EQ(document->selection.GetControls(), std::vector<Node>{group});
    view->Undo();
    EXPECT_EQ((std::vector<Node>(document->root->GetChildren())), (std::vector<Node>{a, c, b}));
    EXPECT_EQ(document->selection.GetControls().size(), 2u);
    view->Redo();
    EXPECT_TRUE(document->selection.IsEmpty()) << "redo of a group does not restore the selection";
}

TEST_F(BVEditorDocumentViewTest, DrawingOrderTable)
{
    struct Case
    {
        const char* name;
        void (BVEditorDocumentView::*operation)();
        std::vector<int> selected;
        std::vector<int> order;
        bool recorded;
    };
    // Each case starts from the order 0,1,2,3 with the listed indices selected. Moving 0 and 2
    // forward gives 1,0,2,3. Sending 1 and 3 back gives 1,3,0,2, and bringing 0 and 2 to the front
    // gives the same order. The last control brought to the front, or the first sent to the back,
    // leaves the order alone and records no step.
    const Case cases[] = {
        {"forward 0 and 2", &BVEditorDocumentView::MoveForward, {0, 2}, {1, 0, 2, 3}, true},
        {"front of the last", &BVEditorDocumentView::BringToFront, {3}, {0, 1, 2, 3}, false},
        {"back of the first", &BVEditorDocumentView::SendToBack, {0}, {0, 1, 2, 3}, false},
        {"back 1 and 3", &BVEditorDocumentView::SendToBack, {1, 3}, {1, 3, 0, 2}, true},
        {"front 0 and 2", &BVEditorDocumentView::BringToFront, {0, 2}, {1, 3, 0, 2}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own document and view, set as the global document, so steps never
        // carry between cases.
        Poco::AutoPtr<BVDocument> fresh = new BVDocument;
        Brev::GetDocument() = fresh;
        Poco::AutoPtr<BVEditorDocumentView> v = new BVEditorDocumentView(fresh, BVEditorDocumentView::Headless());
        std::vector<Node> controls;
        for (int i = 0; i < 4; ++i)
        {
            controls.push_back(At(10.0f * i, 0));
            fresh->root->AddChild(controls.back());
        }
        for (int i : c.selected)
            fresh->selection.Add(controls[static_cast<size_t>(i)]);
        ((*v).*c.operation)();
        std::vector<Node> expected;
        for (int i : c.order)
            expected.push_back(controls[static_cast<size_t>(i)]);
        EXPECT_EQ(fresh->root->GetChildren(), expected);
        EXPECT_EQ(fresh->undoManager.GetStack().GetCount(), c.recorded ? 1u : 0u);
        // Undo must give back the starting order whether or not a step was recorded.
        v->Undo();
        EXPECT_EQ(fresh->root->GetChildren(), controls);
    }
}

}

// The document owns its undo history: a document edit recorded there must not keep the document
// alive once everyone else has let it go.
TEST(BVEditorDocumentViewSteps, DocumentEditsLeaveTheDocumentFreeToGo)
{
    Poco::AutoPtr<BVDocument> document = new BVDocument;
    // The link does not own the document, and it must read null once the document has been freed.
    z::Link<BVDocument> watch(document.get());
    {
        Poco::AutoPtr<BVEditorDocumentView> view = new BVEditorDocumentView(document, BVEditorDocumentView::Headless());
        view->SetDocumentSize(321.0f, 123.0f);
        view->SetDocumentColor(z::ColorRGBA(0.5f, 0.25f, 0.0f, 1.0f));
        BVRoutingMatrix routing;
        routing.SetRow(1, 0);
        view->SetDocumentRouting(routing);
        ASSERT_EQ(document->undoManager.GetStack().GetCount(), 3u);
        view->Undo();
        EXPECT_EQ(document->GetRouter().GetRoutingMatrix(), BVRoutingMatrix());
    }
    // Dropping the last owner must free the document even with three document steps recorded and
    // one of them undone.
    document = nullptr;
    EXPECT_EQ(watch.Get(), nullptr);
}

// A target picked on the canvas: one undoable step through the selected tab's view, which then
// selects the message's owner on its page.
TEST(BVEditorDocumentViewPick, APickedTargetIsOneStepAndSelectsTheOwner)
{
    Poco::AutoPtr<BVDocument> document = new BVDocument;
    Brev::GetDocument() = document;
    // Opens an editor tab on the document; CloseEditorTabs at the end takes it down again.
    quorbel::test::OpenEditorTab(document);
    Node pager = CreateControl(BVControlType::PAGER);
    Node owner = NewControl(BVControlType::BUTTON);
    // The pager from CreateControl already has children, and the owner is put on the second of
    // them.
    Node page = pager->GetChildren()[1];
    page->AddChild(owner);
    Node picked = NewControl(BVControlType::XY);
    document->root->AddChild(pager);
    document->root->AddChild(picked);
    Poco::AutoPtr<BVLocalMessageDesc> message = new BVLocalMessageDesc;
    owner->GetLocalMessages().push_back(message);

    document->BeginTargetPick(owner, message);
    document->CompleteTargetPick(picked);
    EXPECT_EQ(message->GetTarget(), picked);
    // Picking the XY control sets the message's destination variable to "x".
    EXPECT_EQ(message->dstVar, "x");
    ASSERT_EQ(document->undoManager.GetStack().GetCount(), 1u);
    EXPECT_EQ(document->selection.GetControls(), std::vector<Node>{owner});
    // The owner's page becomes the edit container, and the pager's page value reads 1.
    EXPECT_EQ(document->editContainer, page);
    EXPECT_EQ(pager->GetValueInt("page"), 1) << "the owner's page is shown";

    document->undoManager.Undo();
    EXPECT_FALSE(message->GetTarget());
    document->undoManager.Redo();
    EXPECT_EQ(message->GetTarget(), picked);

    // Picking the same target again records nothing.
    document->BeginTargetPick(owner, message);
    document->CompleteTargetPick(picked);
    EXPECT_EQ(document->undoManager.GetStack().GetCount(), 1u);

    quorbel::test::CloseEditorTabs();
    Brev::GetDocument() = nullptr;
}
