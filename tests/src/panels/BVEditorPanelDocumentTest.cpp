/*
 * Tests for the document section of the editor panel, which shows the root's size, colour and
 * comments and commits edits as undo steps on the document. OnDocumentChanged is called first so
 * the section takes up the scope's document. Size edits go through CommitField, which sets the
 * text and raises changedEvent like a finished edit.
 */
#include "BVEditorPanelDocument.h"

#include "PanelTestSupport.h"

#include "z_GUIButton.h"
#include "z_GUIColorChooser.h"
#include "z_GUILabel.h"
#include "z_GUITextField.h"

#include <gtest/gtest.h>

namespace
{

using quorbel::test::EditorHost;
using quorbel::test::PanelTestScope;

void CommitField(z::GUITextField* field, const std::string& text)
{
    field->SetText(text);
    field->changedEvent.Notify(field, z::VoidEventArg());
}

}

TEST(BVEditorPanelDocument, SizeTextsParseAsUnsignedWithThousandsSeparators)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVEditorPanelDocument> section(new BVEditorPanelDocument(EditorHost()));
    section->OnDocumentChanged(nullptr, z::VoidEventArg());
    // No Refresh follows this SetSize, so the field must pick up the new width by itself.
    scope.document->SetSize(800.0f, 600.0f);
    EXPECT_EQ(section->widthField->GetText(), "800");

    // The thousands separator is accepted. "1,024" becomes width 1024, shows back without the
    // comma, and costs one undo step.
    CommitField(section->widthField, "1,024");
    EXPECT_FLOAT_EQ(scope.document->root->GetFrame().w, 1024.0f);
    EXPECT_EQ(section->widthField->GetText(), "1024");
    EXPECT_EQ(scope.Steps(), 1u);

    // A fraction, a negative, letters and empty text are each rejected. The width stays, no step
    // is added, and the field is rewritten from the stored value.
    for (const char* text : {"1.5", "-3", "abc", ""})
    {
        SCOPED_TRACE(text);
        CommitField(section->widthField, text);
        EXPECT_FLOAT_EQ(scope.document->root->GetFrame().w, 1024.0f);
        EXPECT_EQ(section->widthField->GetText(), "1024") << "the stored width shows again";
    }
    EXPECT_EQ(scope.Steps(), 1u);

    // Width is typed but not committed. Committing height reads both fields, so width 2000 and
    // height 300 are stored together.
    section->widthField->SetText("2,000");
    CommitField(section->heightField, "300");
    EXPECT_FLOAT_EQ(scope.document->root->GetFrame().w, 2000.0f) << "both fields are read";
    EXPECT_FLOAT_EQ(scope.document->root->GetFrame().h, 300.0f);

    // One undo takes back both sizes, restoring 1024 by 600, so the two fields commit as a single
    // step.
    scope.document->undoManager.Undo();
    EXPECT_EQ(section->widthField->GetText(), "1024");
    EXPECT_EQ(section->heightField->GetText(), "600");
}

TEST(BVEditorPanelDocument, ColourDragIsLiveAndLeavesOneStep)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVEditorPanelDocument> section(new BVEditorPanelDocument(EditorHost()));
    section->OnDocumentChanged(nullptr, z::VoidEventArg());
    // Two changes within one drag: only the final colour stays, and the single step recorded on
    // close undoes to the colour from before the first change.
    const z::ColorRGBA before = scope.document->root->GetPropertyColor("color", {});
    const z::ColorRGBA after(0.1f, 0.2f, 0.3f, 1.0f);
    section->colorChooser->SetColor({0.5f, 0.5f, 0.5f, 1.0f});
    section->colorChooser->changed.Notify(section->colorChooser, z::VoidEventArg());
    section->colorChooser->SetColor(after);
    section->colorChooser->changed.Notify(section->colorChooser, z::VoidEventArg());
    EXPECT_EQ(scope.document->root->GetPropertyColor("color", {}), after);
    EXPECT_EQ(scope.Steps(), 0u);
    section->colorChooser->closed.Notify(section->colorChooser, z::VoidEventArg());
    EXPECT_EQ(scope.Steps(), 1u);
    EXPECT_EQ(scope.document->root->GetPropertyColor("color", {}), after);
    scope.document->undoManager.Undo();
    EXPECT_EQ(scope.document->root->GetPropertyColor("color", {}), before);

    section->colorChooser->closed.Notify(section->colorChooser, z::VoidEventArg());
    EXPECT_EQ(scope.Steps(), 1u) << "closing without a change records nothing";
}

TEST(BVEditorPanelDocument, CommentsButtonShowsAStarForAnnotatedDocuments)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVEditorPanelDocument> section(new BVEditorPanelDocument(EditorHost()));
    section->OnDocumentChanged(nullptr, z::VoidEventArg());
    // With no metaComments the label is plain. Once the property is set and Refresh runs, the
    // escaped suffix shown below is expected after "Show".
    EXPECT_EQ(section->commentsButton->label->GetText(), "Show");
    scope.document->root->SetProperty("metaComments", std::string("notes"));
    section->Refresh();
    EXPECT_EQ(section->commentsButton->label->GetText(), "Show \33cffffff77\33\xE2\x98\x85\33c\33");
}
