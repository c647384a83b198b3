/*
 * Checks the document comments dialog. Pressing OK writes the creator and comments texts into the
 * root's properties, and the "Show after loading" checkbox writes its own setting. The Scope
 * fixture installs a fresh current document and saves that setting. It also records every
 * info-changed notification as "creator|comments", so the tests can check the order and number of
 * writes, not only the final state. Release drives a button with a press followed by a release.
 */
#include "BVDialogComments.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "Brev.h"

#include "z_Config.h"
#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUITextArea.h"
#include "z_GUITextField.h"

#include <Poco/AutoPtr.h>
#include <Poco/String.h>

#include <gtest/gtest.h>

namespace
{

struct Scope
{
    // Saves the setting before any test changes it and subscribes to the document's info
    // notifications; the destructor undoes these steps in reverse order.
    Scope() : document(new BVDocument)
    {
        saved = Brev::GetConfig().Get<bool>("general.comments.show", true);
        Brev::GetDocument() = document;
        document->infoChangedEvent.AddHandler(z::EventHandler<Scope, z::VoidEventArg>(this, &Scope::OnInfo));
    }
    ~Scope()
    {
        // Unsubscribes while the document member is still alive, since members are destroyed only
        // after this body has run.
        document->infoChangedEvent.RemoveHandler(z::EventHandler<Scope, z::VoidEventArg>(this, &Scope::OnInfo));
        Brev::GetDocument() = nullptr;
        Brev::GetConfig().Set<bool>("general.comments.show", saved);
    }
    bool OnInfo(const void*, const z::VoidEventArg&)
    {
        // Reads both properties when the notification arrives, so the first of two writes shows
        // the new creator next to the old, still empty comments.
        events.push_back(document->root->GetPropertyString("metaCreator", "") + "|" +
                         document->root->GetPropertyString("metaComments", ""));
        return false;
    }
    Poco::AutoPtr<BVDocument> document;
    std::vector<std::string> events;
    bool saved = true;
};

// Sends a press and then a release, as a click would; the tests check results only after both.
void Release(z::GUIButton* button)
{
    button->pressedEvent.Notify(button, true);
    button->pressedEvent.Notify(button, false);
}

} // namespace

TEST(BVDialogComments, OKWritesTrimmedTextsCreatorFirstAndOnlyWhenChanged)
{
    Scope scope;
    Poco::AutoPtr<BVDialogComments> dialog(new BVDialogComments());
    Poco::AutoPtr<z::GUIView> host(new z::GUIView());
    host->AddView(dialog);
    EXPECT_EQ(dialog->GetCreatorField()->GetText(), "");
    EXPECT_EQ(Poco::trimRight(dialog->GetCommentsArea()->GetText()), "");
    // The texts are unchanged and empty, so OK writes nothing and no event is recorded.
    Release(dialog->okButton);
    EXPECT_TRUE(scope.events.empty());
    host->RemoveView(dialog);

    host->AddView(dialog);
    dialog->GetCreatorField()->SetText("  Ann Lee  \t");
    dialog->GetCommentsArea()->SetText("Line one\nline two\n\n\n");
    Release(dialog->okButton);
    // Only the right side is trimmed: the creator keeps its two leading spaces but loses the
    // trailing spaces and tab, and the comments lose their three trailing newlines. The creator is
    // written before the comments.
    EXPECT_EQ(scope.events, (std::vector<std::string>{"  Ann Lee|", "  Ann Lee|Line one\nline two"}));
    // Not an undo step.
    EXPECT_FALSE(scope.document->undoManager.CanUndo());
    host->RemoveView(dialog);

    // The same texts again (after trimming) write nothing.
    host->AddView(dialog);
    // The reopened dialog reads back the stored, trimmed creator.
    EXPECT_EQ(dialog->GetCreatorField()->GetText(), "  Ann Lee");
    dialog->GetCommentsArea()->SetText("Line one\nline two  ");
    Release(dialog->okButton);
    // "Line one\nline two  " trims to the stored comments, so the count stays at the two writes
    // above.
    EXPECT_EQ(scope.events.size(), 2u);
}

TEST(BVDialogComments, ShowAfterLoadingIsWrittenOnTheToggleEvenWhenEscapeDropsTheTexts)
{
    Scope scope;
    Brev::GetConfig().Set<bool>("general.comments.show", true);
    Poco::AutoPtr<BVDialogComments> dialog(new BVDialogComments());
    Poco::AutoPtr<z::GUIView> host(new z::GUIView());
    host->AddView(dialog);
    z::GUICheckbox* box = dialog->GetShowCheckbox();
    EXPECT_TRUE(box->checked);
    EXPECT_EQ(box->text, "Show after loading");
    EXPECT_EQ(box->parent, dialog->buttons);
    box->checked = false;
    // The click alone writes the setting, which is still false after the cancel below.
    box->clicked.Notify(box, z::VoidEventArg());
    dialog->GetCreatorField()->SetText("Someone");
    // Escape: the root fires Cancel and closes without the dialog's button handler.
    dialog->buttonEvent.Notify(dialog.get(), z::GUIDialogButton::CANCEL);
    host->RemoveView(dialog);
    EXPECT_FALSE(Brev::GetConfig().Get<bool>("general.comments.show", true));
    EXPECT_EQ(scope.document->root->GetPropertyString("metaCreator", ""), "");
    // Cancel writes neither text, so the creator typed above never reaches the document.
    EXPECT_TRUE(scope.events.empty());
}
