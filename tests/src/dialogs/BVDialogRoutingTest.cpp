#include "BVDialogRouting.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorView.h"
#include "Brev.h"

#include "EditorTabs.h"

#include "z_GUICheckbox.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

namespace
{

// A current document with its editor view, put back to none afterwards.
struct RoutingDocumentScope
{
    explicit RoutingDocumentScope(const std::string& routing) : document(new BVDocument)
    {
        document->SetRouting(BVRoutingMatrix::FromString(routing));
        Brev::GetDocument() = document;
        view = quorbel::test::OpenEditorTab(document);
    }
    ~RoutingDocumentScope()
    {
        view = nullptr;
        quorbel::test::CloseEditorTabs();
        Brev::GetDocument() = nullptr;
    }
    std::string Routing() { return document->GetRouter().GetRoutingMatrix().ToString(); }
    Poco::AutoPtr<BVDocument> document;
    Poco::AutoPtr<BVEditorDocumentView> view;
};

void Click(z::GUICheckbox* box)
{
    box->checked = !box->checked;
    box->clicked.Notify(box, z::VoidEventArg());
}

} // namespace

TEST(BVDialogRouting, ShowsBits248KeepsBit1AndEachClickIsOneUndoStep)
{
    // TOUCH 0100 (OSC only), MIDI 0011, OSC 1111, LOCAL 1000, GAMEPAD 0000.
    RoutingDocumentScope scope("01000011111110000000");
    Poco::AutoPtr<BVDialogRouting> dialog(new BVDialogRouting());
    Poco::AutoPtr<z::GUIView> host(new z::GUIView());
    host->AddView(dialog);
    const bool shown[5][3] = {{false, true, false}, {true, false, false}, {true, true, true},
                              {false, false, true}, {false, false, false}};
    for (int r = 0; r < 5; ++r)
        for (int slot = 1; slot < 4; ++slot)
            EXPECT_EQ(dialog->GetCheckbox(r, slot)->checked, shown[r][slot - 1]) << r << " " << slot;
    EXPECT_EQ(dialog->GetCheckbox(0, 0), nullptr);

    // MIDI on the TOUCH row: 4 becomes 6, one step; undo unticks the box in the open dialog.
    Click(dialog->GetCheckbox(0, 1));
    EXPECT_EQ(scope.Routing(), "01100011111110000000");
    EXPECT_EQ(scope.document->root->GetPropertyString("routing", ""), "01100011111110000000");
    scope.view->Undo();
    EXPECT_EQ(scope.Routing(), "01000011111110000000");
    EXPECT_FALSE(dialog->GetCheckbox(0, 1)->checked);
    EXPECT_FALSE(scope.document->undoManager.CanUndo());
    scope.view->Redo();
    EXPECT_TRUE(dialog->GetCheckbox(0, 1)->checked);

    // Bit 1 of the MIDI row survives clicks on that row; two clicks are two steps back home.
    Click(dialog->GetCheckbox(1, 1));
    EXPECT_EQ(scope.Routing(), "01100001111110000000");
    Click(dialog->GetCheckbox(1, 1));
    EXPECT_EQ(scope.Routing(), "01100011111110000000");
    scope.view->Undo();
    scope.view->Undo();
    scope.view->Undo();
    EXPECT_EQ(scope.Routing(), "01000011111110000000");
    EXPECT_FALSE(scope.document->undoManager.CanUndo());
    host->RemoveView(dialog);
}

TEST(BVDialogRouting, FollowsTheDocumentItShowsAndLetsItGo)
{
    RoutingDocumentScope first("11111111111111111111");
    Poco::AutoPtr<BVDialogRouting> dialog(new BVDialogRouting());
    Poco::AutoPtr<z::GUIView> host(new z::GUIView());
    host->AddView(dialog);
    EXPECT_EQ(dialog->GetFollowedDocument(), first.document);

    // A document handed over while the dialog is shown: the dialog edits that one, not through
    // the editor's view of the old one.
    Poco::AutoPtr<BVDocument> second(new BVDocument);
    second->SetRouting(BVRoutingMatrix::FromString("00000000000000000000"));
    Brev::GetDocument() = second;
    Brev::GetDocumentChangedEvent().Notify(nullptr, z::VoidEventArg());
    EXPECT_EQ(dialog->GetFollowedDocument(), second);
    EXPECT_FALSE(dialog->GetCheckbox(2, 2)->checked);
    Click(dialog->GetCheckbox(2, 2));
    EXPECT_EQ(second->GetRouter().GetRoutingMatrix().ToString(), "00000000010000000000");
    EXPECT_TRUE(second->undoManager.CanUndo());
    EXPECT_EQ(first.Routing(), "11111111111111111111");
    EXPECT_FALSE(first.document->undoManager.CanUndo());

    // Closed: changes of the document no longer reach the dialog.
    host->RemoveView(dialog);
    EXPECT_EQ(dialog->GetFollowedDocument(), nullptr);
    second->SetRouting(BVRoutingMatrix::FromString("11111111111111111111"));
    EXPECT_TRUE(dialog->GetCheckbox(2, 2)->checked);
    EXPECT_FALSE(dialog->GetCheckbox(0, 1)->checked);
    Brev::GetDocument() = first.document;
}
