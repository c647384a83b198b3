/*
 * Tests the text editor's key map, which turns a key code and modifier bits into an editing
 * action. ScopedKeyLayout sets which text each listed key types while it is alive. Letter chords
 * follow that layout, so each test fixes the layout first. ExpectAction looks up a chord with Find
 * and compares action names from GetName, so a failure prints names rather than numbers.
 */
#include "z_TextEditKeyMap.h"

#include "z_Key.h"
#include "z_Pointer.h"

#include "KeyLayoutTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using A = z::TextEditAction;
// Modifier bits are combined with |, so one int carries every held modifier.
constexpr int kShift = z::Modifier::SHIFT, kControl = z::Modifier::CONTROL, kAlt = z::Modifier::ALT,
              kSuper = z::Modifier::SUPER;

using quorbel::test::ScopedKeyLayout;

void ExpectAction(int key, int modifiers, A::Type expected)
{
    SCOPED_TRACE("key " + std::to_string(key) + " modifiers " + std::to_string(modifiers));
    EXPECT_STREQ(z::TextEditKeyMap::GetName(expected),
                 z::TextEditKeyMap::GetName(z::TextEditKeyMap::Find(key, modifiers)));
}

}

TEST(TextEditKeyMap, ActionPerChord)
{
    // Letter chords look up the key that types the letter, so the letters used below are mapped to
    // their usual keys.
    const ScopedKeyLayout layout({{z::Key::SLASH, "/"}, {z::Key::D, "d"}, {z::Key::F, "f"}, {z::Key::H, "h"}});
    // Super with Left or Right moves to the row start or end, and with Down to the end, while Alt
    // leaves Left a plain move. Control+Space, a bare letter, Alt+D and F1 all map to NONE.
    const struct
    {
        int key;
        int modifiers;
        A::Type action;
    } cases[] = {
        {z::Key::ESCAPE, 0, A::CANCEL},
        {z::Key::ENTER, 0, A::NEWLINE},
        {z::Key::KEYPAD_ENTER, kShift | kControl, A::NEWLINE},
        {z::Key::TAB, 0, A::INDENT},
        {z::Key::TAB, kShift, A::OUTDENT},
        {z::Key::BACKSPACE, 0, A::DELETE_BACKWARD},
        {z::Key::BACKSPACE, kShift, A::DELETE_BACKWARD},
        {z::Key::BACKSPACE, kControl | kShift, A::DELETE_WORD_BACKWARD},
        {z::Key::BACKSPACE, kSuper, A::DELETE_BACKWARD},
        {z::Key::BACKSPACE, kSuper | kControl, A::DELETE_WORD_BACKWARD},
        {z::Key::DELETE, 0, A::DELETE_FORWARD},
        {z::Key::DELETE, kControl, A::DELETE_WORD_FORWARD},
        {z::Key::RIGHT, 0, A::MOVE_RIGHT},
        {z::Key::RIGHT, kShift, A::SELECT_RIGHT},
        {z::Key::RIGHT, kControl, A::MOVE_WORD_RIGHT},
        {z::Key::RIGHT, kControl | kShift, A::SELECT_WORD_RIGHT},
        {z::Key::RIGHT, kSuper | kControl, A::MOVE_TO_ROW_END},
        {z::Key::RIGHT, kSuper | kShift, A::SELECT_TO_ROW_END},
        {z::Key::LEFT, kAlt, A::MOVE_LEFT},
        {z::Key::LEFT, kControl, A::MOVE_WORD_LEFT},
        {z::Key::LEFT, kSuper, A::MOVE_TO_ROW_START},
        {z::Key::LEFT, kSuper | kShift, A::SELECT_TO_ROW_START},
        {z::Key::DOWN, kControl, A::MOVE_DOWN},
        {z::Key::DOWN, kSuper, A::MOVE_TO_END},
        {z::Key::UP, kShift, A::SELECT_UP},
        {z::Key::UP, kSuper | kShift, A::SELECT_TO_START},
        {z::Key::PAGE_UP, 0, A::MOVE_PAGE_UP},
        {z::Key::PAGE_DOWN, kShift, A::SELECT_PAGE_DOWN},
        {z::Key::HOME, 0, A::MOVE_TO_LINE_START},
        {z::Key::HOME, kShift, A::SELECT_TO_LINE_START},
        {z::Key::HOME, kControl, A::MOVE_TO_START},
        {z::Key::HOME, kSuper, A::MOVE_TO_LINE_START},
        {z::Key::END, kShift, A::SELECT_TO_LINE_END},
        {z::Key::END, kControl | kShift, A::SELECT_TO_END},
        {z::Key::F3, 0, A::FIND_NEXT},
        {z::Key::F3, kShift, A::FIND_PREVIOUS},
        {z::Key::SLASH, kControl, A::TOGGLE_COMMENT},
        {z::Key::D, kControl | kShift, A::DUPLICATE},
        {z::Key::F, kControl, A::FIND},
        {z::Key::H, kControl, A::REPLACE},
        {z::Key::D, 0, A::NONE},
        {z::Key::D, kAlt, A::NONE},
        {z::Key::SPACE, kControl, A::NONE},
        {z::Key::F1, 0, A::NONE},
    };
    for (const auto& c : cases)
        ExpectAction(c.key, c.modifiers, c.action);
}

TEST(TextEditKeyMap, LetterChordsFollowTheKeyThatTypesTheLetter)
{
    // "d" sits where "x" usually is; the usual key of "d" types "x".
    const ScopedKeyLayout layout({{z::Key::X, "d"}, {z::Key::D, "x"}});
    // The chord goes by the typed letter, not by the key code.
    ExpectAction(z::Key::X, kControl, A::DUPLICATE);
    ExpectAction(z::Key::D, kControl, A::NONE);
    // A name no key types falls back to its usual code.
    ExpectAction(z::Key::F, kControl, A::FIND);
}
