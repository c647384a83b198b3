/*
 * Tests the alert dialog: a "Warning" title, and a content row holding a warning icon beside a
 * read-only, transparent text area. It checks the laid-out frames. It also checks that text input,
 * text editing and erasing keys leave the message unchanged, while OK still closes the dialog.
 */
#include "z_GUIDialogAlert.h"

#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITextArea.h"

#include "GUIDialogTestSupport.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

using z::PointerState;

class GUIDialogAlertTest : public quorbel::test::GUIDialogFixture
{
protected:
    Poco::AutoPtr<z::GUIDialogAlert> alert{new z::GUIDialogAlert()};
};

TEST_F(GUIDialogAlertTest, ShowsTheMessageBesideTheWarningSign)
{
    EXPECT_EQ(alert->title->GetText(), "Warning");
    // The icon of the base GUIDialog class is hidden.
    EXPECT_FALSE(alert->z::GUIDialog::icon->GetFlag(z::GUIViewFlag::VISIBLE));
    ASSERT_EQ(alert->content->children.size(), 1u);
    z::GUIView* row = alert->content->children[0];
    ASSERT_EQ(row->children.size(), 2u);
    EXPECT_EQ(row->children[0], alert->warningIcon);
    EXPECT_EQ(row->children[1], alert->textArea);
    EXPECT_EQ(alert->warningIcon->type, z::GUIStandardIcon::WARNING);
    EXPECT_FALSE(alert->textArea->editable);
    EXPECT_EQ(alert->textArea->backgroundColor.a, 0.0f);

    Centre(alert->textArea);
    EXPECT_EQ(alert->content->frame, z::Rectangle<float>(20, 50, 360, 75));
    EXPECT_EQ(row->frame, z::Rectangle<float>(0, 0, 360, 75));
    // The icon is 37 square. The text area starts 20 after it at 57 and fills the rest of the
    // 360-wide row: 360 - 57 = 303.
    EXPECT_EQ(alert->warningIcon->frame, z::Rectangle<float>(0, 0, 37, 37));
    EXPECT_EQ(alert->textArea->frame, z::Rectangle<float>(57, 0, 303, 75));
    EXPECT_EQ(alert->frame.h, 185.0f); // fits header, content and bar
}

TEST_F(GUIDialogAlertTest, TypingIntoTheMessageChangesNothing)
{
    alert->textArea->SetText("Disk full");
    const std::string message = alert->textArea->GetText();
    alert->Show();
    gui->SetFocus(alert->textArea);
    ASSERT_EQ(gui->GetFocus(), alert->textArea);
    // Every input path is tried: the display's text event, direct text input and editing, and
    // Backspace and Delete.
    display.textEvent.Notify(&display, std::string("x"));
    alert->textArea->OnTextInput("y"); // as the root delivers to a view that takes text
    alert->textArea->OnTextEdit("z", 1, 0);
    KeyPress(259); // Backspace
    KeyPress(261); // Delete
    EXPECT_EQ(alert->textArea->GetText(), message);
    // Still a dialog: OK ends it.
    Click(Centre(alert->okButton));
    EXPECT_EQ(gui->GetModal(), nullptr);
}

}
