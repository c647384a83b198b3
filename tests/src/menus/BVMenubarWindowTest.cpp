/*
 * Tests the menubar's keyboard shortcuts end to end: each one is fed through the platform
 * display's key callback as a press and a release, a frame is run to deliver pending events, and
 * the recorder must then hold the single text that the matching menu action records. The fixture
 * makes the test window's display the main display and restores the previous one on tear-down. The
 * run is repeated with the editor active and inactive, and the test checks that shortcuts stop
 * acting once the bar is released.
 */
#include "BVMenubar.h"

#include "Brev.h"
#include "GUIWindowTestSupport.h"
#include "MenubarTestSupport.h"

#include "z_GUIMenu.h"
#include "z_Platform.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Texts = std::vector<std::string>;

// The display reads the held modifiers from the window system's key states: these answer for
// the modifier keys a test holds and ask the window system for the others.
class HeldModifiers : public quorbel::test::GUIWindowCalls
{
public:
    // Answers pressed only for the left Control, Shift and Alt keys whose bit is set in mods;
    // every other key reads as released.
    int GetKey(GLFWwindow* window, int key) override
    {
        const bool held = ((mods & GLFW_MOD_CONTROL) && key == GLFW_KEY_LEFT_CONTROL) ||
                          ((mods & GLFW_MOD_SHIFT) && key == GLFW_KEY_LEFT_SHIFT) ||
                          ((mods & GLFW_MOD_ALT) && key == GLFW_KEY_LEFT_ALT);
        return held ? GLFW_PRESS : GLFW_RELEASE;
    }
    // GLFW modifier bits the test treats as held.
    int mods = 0;
};

class BVMenubarWindow : public quorbel::test::GUIWindowTest
{
protected:
    // The base SetUp runs first so its display exists before it is made the main one; TearDown
    // undoes the steps in reverse order.
    void SetUp() override
    {
        GUIWindowTest::SetUp();
        saved = Brev::GetMainDisplay();
        Brev::SetMainDisplay(display);
    }
    void TearDown() override
    {
        Brev::SetMainDisplay(saved);
        GUIWindowTest::TearDown();
    }

    // Down and up through the window system's key entry, with the shortcut's modifiers held.
    void PressShortcut(const z::Shortcut& shortcut)
    {
        const int key = shortcut.GetKey();
        // glfwGetKeyScancode gives -1 for a key without a scancode, so the value is kept at 1 or
        // more.
        const int scancode = std::max(1, glfwGetKeyScancode(key));
        HeldModifiers held;
        // The low four bits of the shortcut's value are passed on as the GLFW mods argument.
        held.mods = shortcut.GetValue() & 15;
        z::PdrDisplay::KeyCallback(display->GetWindow(), key, scancode, GLFW_PRESS, held.mods);
        z::PdrDisplay::KeyCallback(display->GetWindow(), key, scancode, GLFW_RELEASE, held.mods);
        z::PdrDisplay::SetWindowCalls(&calls);
        // Shortcut events reach their handlers with the frame's pending events.
        Frame();
    }

    // The main display found at SetUp, put back at TearDown.
    z::PdrDisplay* saved = nullptr;
};

} // namespace

TEST_F(BVMenubarWindow, EveryShortcutActsLikeItsItemInEditorAndPlayMode)
{
    // Paste takes its text from the system clipboard, so the Ctrl+V case expects this text.
    z::SetClipboardText("pasted text");
    quorbel::test::MenubarRecorder recorder;
    Poco::AutoPtr<BVMenubar> bar(new BVMenubar(recorder));
    const std::vector<z::Shortcut>& shortcuts = bar->GetShortcuts();
    // Nineteen shortcuts, matched by position to the cases below; the static_assert keeps the
    // table the same length.
    ASSERT_EQ(shortcuts.size(), 19u);

    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"Ctrl+N", "New"},
        {"Ctrl+O", "helper BVFile 0 '' 0"},
        {"Ctrl+W", "File 1 ''"},
        {"Ctrl+S", "FileMenu 2"},
        {"Shift+Ctrl+S", "FileMenu 3"},
        {"Alt+Ctrl+S", "Export 0"},
        {"Ctrl+Q", "Quit 1"},
        {"Ctrl+Z", "Undo"},
        {"Ctrl+Y", "Redo"},
        {"Ctrl+X", "Clipboard 2 ''"},
        {"Ctrl+C", "Clipboard 0 ''"},
        {"Ctrl+V", "Clipboard 1 'pasted text'"},
        {"Ctrl+A", "SelectAll"},
        {"Ctrl+G", "Group"},
        {"Shift+Ctrl+G", "Ungroup"},
        {"Ctrl+,", "Preferences"},
        {"Ctrl+E", "call ToggleEditor"},
        {"Shift+Ctrl+L", "call ToggleLogView"},
        {"F11", "call ToggleFullscreen"},
    };
    static_assert(std::size(cases) == 19);
    // Compares whole values, so the modifiers and the key of the last entry must both match.
    EXPECT_EQ(shortcuts[18].GetValue(), z::Shortcut(false, false, false, 300).GetValue());

    // Editor mode is global, so it is saved here and restored after both passes.
    const bool wasEditor = Brev::IsEditorActive();
    for (bool editor : {true, false})
    {
        Brev::SetEditorActive(editor);
        for (std::size_t i = 0; i < shortcuts.size(); ++i)
        {
            SCOPED_TRACE(std::string(cases[i].text) + (editor ? " editor" : " play"));
            // The text must match exactly, modifier order included: Shift and Alt come before
            // Ctrl.
            EXPECT_EQ(shortcuts[i].ToString(), cases[i].text);
            PressShortcut(shortcuts[i]);
            // Each press records exactly one text, the same in editor and play mode.
            EXPECT_EQ(recorder.Take(), Texts({cases[i].expected}));
        }
    }
    Brev::SetEditorActive(wasEditor);

    // The menu shows the same texts beside the items.
    z::GUIMenu& edit = *bar->GetMenu(BVMenubar::EDIT);
    EXPECT_EQ(edit.GetItemShortcut(static_cast<std::size_t>(edit.IndexOfItem("paste"))), "Ctrl+V");
    // The item shows Escape, which is not among the nineteen shortcuts checked above.
    EXPECT_EQ(edit.GetItemShortcut(static_cast<std::size_t>(edit.IndexOfItem("select_none"))), "Escape");

    // Gone with the bar (the copy outlives the bar's own list).
    const z::Shortcut first = shortcuts[0];
    // Dropping the last reference destroys the bar; the copied shortcut pressed afterwards must
    // record nothing.
    bar = nullptr;
    PressShortcut(first);
    EXPECT_EQ(recorder.Take(), Texts());
}
