/*
 * Tests of the editor view's document tabs, its settings and where it sends commands. The fixture
 * sets the split setting to 0.8, builds an editor and adds three documents with distinct paths,
 * none of them selected. Teardown releases the editor and clears the global document, and the
 * config guard restores the split setting. The checks cover close buttons on tabs, titles that
 * follow document changes, align notifications reaching the selected view, the clipboard event,
 * the split position's round trip, and tab choices passed to a shell.
 */
#include "BVEditorView.h"

#include "BVAlignNotification.h"
#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "Brev.h"

#include "../editor/EditorTestSupport.h"
#include "FakeEditorShell.h"

#include "z_Config.h"
#include "z_GUIButton.h"
#include "z_GUISplitView.h"
#include "z_GUITabBar.h"
#include "z_GUITabPanel.h"
#include "z_NotificationQueue.h"

#include <gtest/gtest.h>

namespace
{

using quorbel::test::AddControl;
using quorbel::test::ConfigGuard;
using Rect = z::Rectangle<float>;

// Counts each delivery of a void event.
struct Counter
{
    bool On(const void*, const z::VoidEventArg&)
    {
        ++count;
        return false;
    }
    int count = 0;
};

class BVEditorViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the editor is built, so the editor reads 0.8 as its starting split.
        Brev::GetConfig().Set<double>("general.ui.window.split.1", 0.8);
        editor = new BVEditorView();
        for (const char* path : {"/tmp/one.qrbl", "/tmp/two.qrbl", "/tmp/three.qrbl"})
        {
            Poco::AutoPtr<BVDocument> document = new BVDocument();
            document->path = path;
            documents.push_back(document);
            editor->AddDocumentView(document);
        }
    }

    void TearDown() override
    {
        editor->release();
        Brev::GetDocument() = nullptr;
    }

    bool CloseShown(std::size_t index) const
    {
        z::GUIButton* tab = editor->GetTabPanel()->GetTabBar()->GetTabButton(index);
        return tab->FindView("close")->GetFlag(z::GUIViewFlag::VISIBLE);
    }

    ConfigGuard guard{"general.ui.window.split.1"};
    BVEditorView* editor = nullptr;
    std::vector<Poco::AutoPtr<BVDocument>> documents;
};

TEST_F(BVEditorViewTest, OnlyTheSelectedTabShowsItsCloseButton)
{
    // No tab is selected after adding, so there is no document view and no close button is shown.
    EXPECT_EQ(editor->GetDocumentView(), nullptr);
    EXPECT_FALSE(CloseShown(0) || CloseShown(1) || CloseShown(2));
    editor->SelectDocumentView(1);
    EXPECT_EQ(editor->GetDocumentView()->GetDocument(), documents[1].get());
    EXPECT_FALSE(CloseShown(0));
    EXPECT_TRUE(CloseShown(1));
    editor->SelectDocumentView(2);
    EXPECT_FALSE(CloseShown(1));
    EXPECT_TRUE(CloseShown(2));
    // An index past the last tab leaves the selection on tab 2.
    editor->SelectDocumentView(7);
    EXPECT_EQ(editor->GetDocumentView()->GetDocument(), documents[2].get());

    // Removing index 9 does nothing; removing tab 0 leaves two tabs, with the third document still
    // selected.
    editor->RemoveDocumentView(9);
    editor->RemoveDocumentView(0);
    ASSERT_EQ(editor->GetTabPanel()->GetTabCount(), 2u);
    EXPECT_EQ(editor->GetDocumentView()->GetDocument(), documents[2].get());
}

TEST_F(BVEditorViewTest, TabTitlesFollowTheDocuments)
{
    z::GUITabBar* bar = editor->GetTabPanel()->GetTabBar();
    EXPECT_EQ(bar->GetTabTitle(0), documents[0]->GetTitle());
    documents[0]->path = "/tmp/renamed.qrbl";
    // The tab's title is read again when the document's change event fires.
    documents[0]->changeEvent.Notify(documents[0].get(), z::VoidEventArg());
    EXPECT_EQ(bar->GetTabTitle(0), documents[0]->GetTitle());
    EXPECT_NE(bar->GetTabTitle(0), bar->GetTabTitle(1));
}

TEST_F(BVEditorViewTest, AlignNotificationsReachTheCurrentDocumentView)
{
    editor->SelectDocumentView(0);
    BVControl& root = *documents[0]->root;
    Poco::AutoPtr<BVControl> a = AddControl(root, BVControlType::FADER, Rect(10, 10, 50, 50));
    Poco::AutoPtr<BVControl> b = AddControl(root, BVControlType::FADER, Rect(100, 100, 50, 150));
    documents[0]->selection.AddAll({a, b});
    z::NotificationQueue& queue = Brev::GetNotificationQueue();
    // Code 6 changes nothing here, so no step is recorded.
    queue.Enqueue(new BVAlignNotification(6));
    queue.Dispatch();
    EXPECT_EQ(documents[0]->undoManager.GetStack().GetCount(), 0u);
    // 4: centred vertically on the selection's bounds (10..250).
    queue.Enqueue(new BVAlignNotification(4));
    queue.Dispatch();
    // The bounds run from y 10 to 250, with midpoint 130; a, 50 tall, moves to y 105 and b, 150
    // tall, to y 55, both in one step.
    EXPECT_FLOAT_EQ(a->GetFrame().y + a->GetFrame().h / 2.0f, 130.0f);
    EXPECT_FLOAT_EQ(b->GetFrame().y + b->GetFrame().h / 2.0f, 130.0f);
    EXPECT_EQ(documents[0]->undoManager.GetStack().GetCount(), 1u);
}

TEST_F(BVEditorViewTest, ClipboardOperationsAlwaysFireTheClipboardEvent)
{
    Counter counter;
    const z::EventHandler<Counter, z::VoidEventArg> handler(&counter, &Counter::On);
    Brev::GetClipboardChangedEvent().AddHandler(handler);
    // With no document view selected, copy fires nothing; once one is selected, copy, paste and
    // cut each fire the event, even with an empty selection.
    editor->CopyControls();
    EXPECT_EQ(counter.count, 0);
    editor->SelectDocumentView(0);
    editor->CopyControls();
    editor->PasteControls();
    editor->CutControls();
    Brev::GetClipboardChangedEvent().RemoveHandler(handler);
    EXPECT_EQ(counter.count, 3);
}

TEST_F(BVEditorViewTest, SplitPositionComesFromAndGoesToTheSettings)
{
    EXPECT_FLOAT_EQ(editor->GetSplitView()->GetSplitPosition(), 0.8f);
    editor->GetSplitView()->SetSplitPosition(0.5f);
    // Saving writes the split position back to the same setting.
    editor->SaveSplitPosition();
    EXPECT_DOUBLE_EQ(Brev::GetConfig().Get<double>("general.ui.window.split.1", 0.0), 0.5);
}

}

// The tabs hand document choices to the application: the editor view only shows them.
TEST(BVEditorViewShell, ChosenAndClosedTabsGoToTheApplication)
{
    // The fake shell collects the indices the editor passes on for chosen and closed tabs.
    quorbel::test::FakeEditorShell shell;
    Poco::AutoPtr<BVEditorView> editor(new BVEditorView());
    for (int i = 0; i < 3; ++i)
        editor->AddDocumentView(new BVDocument());
    z::GUITabBar* bar = editor->GetTabPanel()->GetTabBar();
    bar->tabChosenEvent.Notify(bar, 2ul);
    bar->tabChosenEvent.Notify(bar, 1ul);
    EXPECT_EQ(shell.selectedDocuments, (std::vector<unsigned>{2, 1}));
    auto* close = static_cast<z::GUIButton*>(bar->GetTabButton(1)->FindView("close"));
    // A pressed event with true closes nothing; only the one with false passes index 1 on.
    close->pressedEvent.Notify(close, true);
    EXPECT_TRUE(shell.closedDocuments.empty());
    close->pressedEvent.Notify(close, false);
    EXPECT_EQ(shell.closedDocuments, (std::vector<unsigned>{1}));
}
