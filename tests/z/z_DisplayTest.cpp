/*
 * Tests the display's state handling through a test display: the cursor stack, key states and key
 * events, shortcut matching and registration, how open menus hold shortcuts back, focus loss, the
 * windowed rectangle and close requests. The test display records every cursor shape it applies in
 * applied, and collectors record what each event raises. Shortcut handlers come from
 * ShortcutProbe, which records each fired value and sender.
 */
#include "z_Display.h"

#include "z_GUI.h"
#include "z_GUIMenu.h"
#include "z_GUIView.h"

#include <Poco/AutoPtr.h>

#include "DisplayTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using quorbel::test::Collector;
using quorbel::test::TestDisplay;

class ShortcutProbe
{
public:
    // Returns false, so the probe never consumes the shortcut.
    bool On(const void* sender, const z::Shortcut& shortcut)
    {
        fired.push_back(shortcut.GetValue());
        senders.push_back(sender);
        return false;
    }
    // Every call builds an equal handler for the same probe and member, which lets a later remove
    // match an earlier add.
    z::EventHandler<ShortcutProbe, z::Shortcut> Handler() { return {this, &ShortcutProbe::On}; }

    std::vector<int> fired;
    std::vector<const void*> senders;
};

TEST(Display, CursorStackShowsItsTopAndTheArrowWhenEmpty)
{
    TestDisplay display;
    // Popping or resetting an empty stack applies no shape at all.
    display.PopCursor(); // empty: nothing at all
    display.ResetCursor();
    EXPECT_TRUE(display.applied.empty());

    display.PushCursor(9);
    display.PushCursor(0);
    EXPECT_EQ(display.GetCursorShape(), 0);
    display.PopCursor();
    EXPECT_EQ(display.GetCursorShape(), 9);
    display.PushCursor(3);
    display.PushCursor(7);
    display.ResetCursor(); // one application per removed shape, the arrow last
    // Push 9, push 0, pop shows 9, push 3, push 7, then the reset removes 7 (showing 3), removes 3
    // (showing 9), removes 9 and applies the arrow 1.
    EXPECT_EQ(display.applied, (std::vector<int>{9, 0, 9, 3, 7, 3, 9, 1}));
    EXPECT_TRUE(display.GetCursorStack().empty());
    EXPECT_EQ(display.GetCursorShape(), 1);
}

TEST(Display, KeyStatesFollowPressesAndReleasesOfKeysWithAnEntry)
{
    TestDisplay display;
    Collector<z::Display::KeyEventData> keys(display.keyEvent);
    display.OnKeyDown(65, 1);
    display.OnKeyDown(65, 1); // a repeat
    // IsKeyDown gives 2 after the presses and 0 after the release; both presses raise an event
    // with action 2, the release one with action 0.
    EXPECT_EQ(display.IsKeyDown(65), 2);
    display.OnKeyUp(65);
    EXPECT_EQ(display.IsKeyDown(65), 0);
    ASSERT_EQ(keys.items.size(), 3u);
    EXPECT_EQ(keys.items[0].action, 2);
    EXPECT_EQ(keys.items[1].action, 2);
    EXPECT_EQ(keys.items[1].modifiers, 1);
    EXPECT_EQ(keys.items[2].key, 65);
    EXPECT_EQ(keys.items[2].action, 0);
    EXPECT_EQ(keys.items[2].modifiers, 0); // no modifiers at a release
    EXPECT_LE(keys.items[0].time, keys.items[2].time);

    // No entry: nothing stored, nothing raised.
    for (int key : {-1, 348, 400})
    {
        SCOPED_TRACE(key);
        display.OnKeyDown(key, 2);
        display.OnKeyUp(key);
        EXPECT_EQ(display.IsKeyDown(key), 0);
    }
    EXPECT_EQ(keys.items.size(), 3u);

    display.OnKeyDown(90, 0);
    display.ResetKeys();
    EXPECT_EQ(display.IsKeyDown(90), 0);
    // Four events: the three above plus the press of 90; the reset clears the states without
    // raising anything.
    EXPECT_EQ(keys.items.size(), 4u); // the reset raises nothing
}

TEST(Display, ShortcutFiresForControlAltSuperAndFunctionKeysOnly)
{
    struct Case
    {
        const char* name;
        z::Shortcut registered;
        int key;
        int modifiers;
        bool fires;
    };
    // The Control, Alt and Super cases and the lone function key fire; Shift alone is no
    // candidate, and a modifier held that the shortcut lacks prevents the match.
    const Case cases[] = {
        {"Control+S", z::Shortcut(true, false, false, 83), 83, 2, true},
        {"F5 alone", z::Shortcut(false, false, false, 294), 294, 0, true},
        {"Alt+E", z::Shortcut(false, true, false, 69), 69, 4, true},
        {"Super+Q", z::Shortcut(false, true, false, false, 81), 81, 8, true},
        {"Control+Shift+S", z::Shortcut(true, false, true, 83), 83, 3, true},
        {"Shift+A is no candidate", z::Shortcut(false, false, true, 65), 65, 1, false},
        {"Control+S held with Shift", z::Shortcut(true, false, false, 83), 83, 3, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestDisplay display;
        Collector<z::Display::KeyEventData> keys(display.keyEvent);
        ShortcutProbe probe;
        display.AddShortcutHandler(c.registered, probe.Handler());
        display.OnKeyDown(c.key, c.modifiers);
        EXPECT_EQ(keys.items.size(), 1u); // the key event comes either way
        EXPECT_EQ(probe.fired.size(), c.fires ? 1u : 0u);
        if (c.fires)
        {
            EXPECT_EQ(probe.fired[0], c.registered.GetValue());
            // The handler's sender is the display itself.
            EXPECT_EQ(probe.senders[0], &display);
        }
    }
}

TEST(Display, ShortcutHandlerIsKeptOnceAndItsEventGoesWithTheLastHandler)
{
    TestDisplay display;
    ShortcutProbe probe;
    ShortcutProbe other;
    const z::Shortcut save(true, false, false, 83);
    display.RemoveShortcutHandler(save, probe.Handler()); // not registered: nothing changes
    display.AddShortcutHandler(save, probe.Handler());
    // The second add of an equal handler is ignored, so each press below fires once.
    display.AddShortcutHandler(save, probe.Handler());
    display.OnKeyDown(83, 2);
    display.OnKeyDown(83, 2); // a held shortcut fires once per repeat
    EXPECT_EQ(probe.fired.size(), 2u);

    // Removing a handler that was never added keeps the shortcut's event; removing the last real
    // one drops it, so the later press fires nothing.
    display.RemoveShortcutHandler(save, other.Handler());
    EXPECT_EQ(display.ShortcutEventCount(), 1u);
    display.RemoveShortcutHandler(save, probe.Handler());
    EXPECT_EQ(display.ShortcutEventCount(), 0u);
    display.OnKeyDown(83, 2);
    EXPECT_EQ(probe.fired.size(), 2u);
}

// An open menu holds the keyboard: shortcuts must not act on what lies under it. Other popups
// (a colour chooser's panel with its own text fields) let them through.
TEST(Display, ShortcutsAreHeldWhileAMenuOfItsGUIIsOpen)
{
    TestDisplay display;
    ShortcutProbe probe;
    const z::Shortcut undo(true, false, false, 90);
    display.AddShortcutHandler(undo, probe.Handler());
    z::GUI* gui = display.GetGUI();
    Poco::AutoPtr<z::GUIMenu> menu(new z::GUIMenu());
    Poco::AutoPtr<z::GUIMenu> submenu(new z::GUIMenu());
    Poco::AutoPtr<z::GUIView> panel(new z::GUIView());

    // A plain view popup does not hold shortcuts, so this first press fires.
    gui->ShowPopup(panel, nullptr, {0, 0, 0, 0}, 2, false);
    display.OnKeyDown(90, 2);
    EXPECT_EQ(probe.fired.size(), 1u);
    gui->ShowPopup(menu, nullptr, {0, 0, 0, 0}, 2, false);
    gui->ShowPopup(submenu, menu, {0, 0, 0, 0}, 2, false);
    // With the menu and its submenu open the press is held.
    display.OnKeyDown(90, 2);
    gui->ClosePopup(); // the submenu: its menu is still open
    display.OnKeyDown(90, 2);
    EXPECT_EQ(probe.fired.size(), 1u);
    // Once every popup is closed, shortcuts fire again.
    gui->CloseAllPopups();
    display.OnKeyDown(90, 2);
    EXPECT_EQ(probe.fired.size(), 2u);

    // The hold is no handler of the application's: the event still goes with the last of them.
    display.RemoveShortcutHandler(undo, probe.Handler());
    EXPECT_EQ(display.ShortcutEventCount(), 0u);
}

TEST(Display, LosingTheFocusClosesPopupsDropsTheFocusAndEmptiesTheCursorStack)
{
    TestDisplay display;
    Collector<bool> focus(display.focusEvent);
    z::GUI* gui = display.GetGUI();
    EXPECT_EQ(display.GetGUI(), gui);
    Poco::AutoPtr<z::GUIView> view(new z::GUIView());
    Poco::AutoPtr<z::GUIView> popup(new z::GUIView());
    display.OnFocus(true);
    gui->AddView(view);
    gui->SetFocus(view);
    gui->ShowPopup(popup, nullptr, {0, 0, 0, 0}, 2, false);
    display.PushCursor(9);
    display.PushCursor(10);
    display.applied.clear();

    // Losing focus closes the popup, clears the GUI focus and pops both cursors: removing 10 shows
    // 9, removing 9 shows the arrow 1.
    display.OnFocus(false);
    EXPECT_EQ(gui->GetFocus(), nullptr);
    EXPECT_TRUE(gui->GetPopups().empty());
    EXPECT_TRUE(display.GetCursorStack().empty());
    EXPECT_EQ(display.applied, (std::vector<int>{9, 1}));
    display.OnFocus(false); // no change: nothing raised
    // Only real changes are raised: true, then false, not the repeated false.
    EXPECT_EQ(focus.items, (std::vector<bool>{true, false}));
}

TEST(Display, WindowedRectangleIgnoresFullscreenAndIconifiedChanges)
{
    TestDisplay display;
    Collector<z::Display::ResizeEventData> resizes(display.resizeEvent);
    display.OnPosition(10, 20);
    display.OnSize(640, 480);
    // While fullscreen the size follows the window, but the windowed position and size keep their
    // last windowed values 10,20 and 640x480.
    display.fullscreen = true;
    display.OnPosition(0, 0);
    display.OnSize(1280, 1024);
    EXPECT_EQ(display.size.width, 1280);
    EXPECT_EQ(display.windowedPosition.x, 10);
    EXPECT_EQ(display.windowedPosition.y, 20);
    EXPECT_EQ(display.windowedSize.width, 640);
    EXPECT_EQ(display.windowedSize.height, 480);
    display.fullscreen = false;

    display.SetIconified(true);
    display.OnSize(0, 0);     // ignored entirely
    display.OnPosition(5, 6); // applied
    display.SetIconified(false);
    EXPECT_EQ(display.size.width, 1280);
    EXPECT_EQ(display.windowedPosition.x, 5);
    // Five resize events: the two windowed changes, the two fullscreen ones and the iconified
    // move; the ignored 0x0 size raises none, so the last event has x 5 and the kept width 1280.
    ASSERT_EQ(resizes.items.size(), 5u);
    EXPECT_EQ(resizes.items[4].x, 5);
    EXPECT_EQ(resizes.items[4].width, 1280);
}

TEST(Display, CloseRequestIsRaisedOnlyWhileEnabled)
{
    TestDisplay display;
    Collector<z::VoidEventArg> closes(display.closeEvent);
    display.OnClose();
    display.SetCloseEnabled(false);
    display.OnClose();
    // Only the first close, made while still enabled, is raised.
    EXPECT_EQ(closes.items.size(), 1u);
}

}
