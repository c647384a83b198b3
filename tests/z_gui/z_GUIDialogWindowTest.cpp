// Dialogs in a real window, driven by xdotool: the pointer and keys come from the X server.
#include "GUIWindowTestSupport.h"

#include "z_GUIButton.h"
#include "z_GUIDialog.h"
#include "z_GUIDialogAbout.h"

#include <Poco/AutoPtr.h>

#include <string>
#include <vector>

namespace
{

using quorbel::test::Picture;
using z::ColorRGBA;
using z::GUIDialogButton;
using Types = std::vector<GUIDialogButton::Type>;

const ColorRGBA kDialogRoot(0.1f, 0.1f, 0.1f, 1.0f);

class GUIDialogWindow : public quorbel::test::GUIWindowTest
{
protected:
    void SetUp() override
    {
        GUIWindowTest::SetUp();
        // The pointer position comes from the X server, where xdotool puts it.
        z::PdrDisplay::SetWindowCalls(nullptr);
        z::Display::SetCurrent(display);
        gui->backgroundColor = kDialogRoot;
        window = WindowID(display->title);
        ASSERT_FALSE(window.empty());
        ASSERT_TRUE(XDoTool({"windowfocus", "--sync", window}));
        dialog = new z::GUIDialog();
        dialog->SetWidth(300.0f); // inside the 320 x 240 window
        dialog->buttonEvent.AddHandler(
            z::EventHandler<GUIDialogWindow, GUIDialogButton::Type>(this, &GUIDialogWindow::On));
    }
    void TearDown() override
    {
        dialog->buttonEvent.RemoveHandler(
            z::EventHandler<GUIDialogWindow, GUIDialogButton::Type>(this, &GUIDialogWindow::On));
        gui->CloseModal();
        GUIWindowTest::TearDown();
    }
    bool On(const void*, const GUIDialogButton::Type& type)
    {
        fired.push_back(type);
        return false;
    }

    // Shows the dialog and lets a frame place it.
    void ShowDialog()
    {
        dialog->Show();
        Frame(2);
        ASSERT_EQ(gui->GetModal(), dialog.get());
    }
    // Window coordinates of a view's centre, as xdotool arguments.
    static std::vector<std::string> At(const z::GUIView* view)
    {
        const glm::vec2 c =
            view->ConvertToRoot({view->frame.x + view->frame.w * 0.5f, view->frame.y + view->frame.h * 0.5f});
        return {std::to_string(int(c.x)), std::to_string(int(c.y))};
    }
    ::testing::AssertionResult Mouse(const std::vector<std::string>& at, const std::vector<std::string>& then)
    {
        std::vector<std::string> arguments{"mousemove", "--window", window, at[0], at[1]};
        arguments.insert(arguments.end(), then.begin(), then.end());
        return XDoTool(arguments);
    }

    std::string window;
    Poco::AutoPtr<z::GUIDialog> dialog;
    Types fired;
};

TEST_F(GUIDialogWindow, EachButtonClickedFiresItsTypeOnceAndCloses)
{
    struct Case
    {
        const char* button;
        GUIDialogButton::Type type;
    };
    for (const Case& c : {Case{"ok", GUIDialogButton::OK}, Case{"other", GUIDialogButton::OTHER},
                          Case{"cancel", GUIDialogButton::CANCEL}})
    {
        SCOPED_TRACE(c.button);
        fired.clear();
        ShowDialog();
        ASSERT_TRUE(Mouse(At(dialog->buttons->FindView(c.button)), {"click", "1"}));
        EXPECT_EQ(fired, Types{c.type});
        EXPECT_EQ(gui->GetModal(), nullptr);
    }
}

TEST_F(GUIDialogWindow, PressHalfOutsideClickAndEnterDoNothingAndEscapeCancelsOnce)
{
    ShowDialog();
    const Picture shown = Capture();
    // The dialog's own grey in its content area, the dimmed root around it.
    const glm::vec2 content =
        dialog->content->ConvertToRoot({dialog->content->frame.x + 5, dialog->content->frame.y + 5});
    EXPECT_TRUE(Near(shown.At(int(content.x), int(content.y)), ColorRGBA(0.3f, 0.3f, 0.3f, 1), 0.02f));
    EXPECT_TRUE(Near(shown.At(2, 2), Over(z::GUI::modalDimColor, kDialogRoot), 0.02f));

    const std::vector<std::string> ok = At(dialog->okButton);
    ASSERT_TRUE(Mouse(ok, {"mousedown", "1"}));
    EXPECT_TRUE(fired.empty()) << "the press half";
    // Released away from the button: no click.
    ASSERT_TRUE(Mouse(At(dialog->content), {"mouseup", "1"}));
    ASSERT_TRUE(Mouse({"2", "2"}, {"click", "1"}));
    ASSERT_TRUE(XDoTool({"key", "Return", "KP_Enter"}));
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(gui->GetModal(), dialog.get());

    ASSERT_TRUE(XDoTool({"key", "Escape"}));
    EXPECT_EQ(fired, Types{GUIDialogButton::CANCEL});
    EXPECT_EQ(gui->GetModal(), nullptr);
}

TEST_F(GUIDialogWindow, ClickClosingTheAboutBoxLeavesTheDialogQueuedBehindIt)
{
    Poco::AutoPtr<z::GUIDialogAbout> about(new z::GUIDialogAbout());
    about->SetSize(200.0f, 120.0f);
    about->Show();
    dialog->Show();
    Frame(2);
    ASSERT_EQ(gui->GetModal(), about.get());
    // Over the dialog's content, which is what the release lands on once the about box is gone.
    ASSERT_TRUE(Mouse({"160", "120"}, {"click", "1"}));
    EXPECT_EQ(gui->GetModal(), dialog.get());
    EXPECT_TRUE(fired.empty());
}

}
