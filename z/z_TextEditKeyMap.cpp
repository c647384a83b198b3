/*
 * Maps a key and its modifier bits to a text editing action by scanning a fixed chord table in
 * order, and gives each action a name for logs. Find checks each row's required modifier, resolves
 * letter keys that depend on the layout through GetKeyFromName, and uses the Shift bit to pick the
 * shifted or the plain action. The name table runs parallel to the TextEditAction enumeration and
 * must keep its order.
 */
#include "z_TextEditKeyMap.h"

#include "z_Key.h"
#include "z_KeyName.h"
#include "z_Pointer.h"

#include <array>
#include <iterator>

namespace z
{

namespace
{

using A = TextEditAction;

// One chord: the key (or, with a layout name, the key typing that name, the code being the
// fallback), the modifier that must be held (0: none needed) and the action without and with
// Shift. The first matching row wins, so a row needing a modifier stands before the plain one.
struct Row
{
    int key;
    const char* layoutName;
    int held;
    A::Type plain;
    A::Type shifted;
};

// A held value of kNone lets the row match whatever modifiers are down, which is why it must come
// after the rows for the same key that require one.
constexpr int kNone = 0;

// Example: Control+Shift+Right skips the Super row, matches the Control row and, with Shift down,
// gives SELECT_WORD_RIGHT; Alt+Right falls through to the plain row and gives MOVE_RIGHT.
constexpr Row kRows[] = {
    {Key::ESCAPE, nullptr, kNone, A::CANCEL, A::CANCEL},
    {Key::ENTER, nullptr, kNone, A::NEWLINE, A::NEWLINE},
    {Key::KEYPAD_ENTER, nullptr, kNone, A::NEWLINE, A::NEWLINE},
    {Key::TAB, nullptr, kNone, A::INDENT, A::OUTDENT},
    {Key::BACKSPACE, nullptr, Modifier::CONTROL, A::DELETE_WORD_BACKWARD, A::DELETE_WORD_BACKWARD},
    {Key::BACKSPACE, nullptr, kNone, A::DELETE_BACKWARD, A::DELETE_BACKWARD},
    {Key::DELETE, nullptr, Modifier::CONTROL, A::DELETE_WORD_FORWARD, A::DELETE_WORD_FORWARD},
    {Key::DELETE, nullptr, kNone, A::DELETE_FORWARD, A::DELETE_FORWARD},
    {Key::RIGHT, nullptr, Modifier::SUPER, A::MOVE_TO_ROW_END, A::SELECT_TO_ROW_END},
    {Key::RIGHT, nullptr, Modifier::CONTROL, A::MOVE_WORD_RIGHT, A::SELECT_WORD_RIGHT},
    {Key::RIGHT, nullptr, kNone, A::MOVE_RIGHT, A::SELECT_RIGHT},
    {Key::LEFT, nullptr, Modifier::SUPER, A::MOVE_TO_ROW_START, A::SELECT_TO_ROW_START},
    {Key::LEFT, nullptr, Modifier::CONTROL, A::MOVE_WORD_LEFT, A::SELECT_WORD_LEFT},
    {Key::LEFT, nullptr, kNone, A::MOVE_LEFT, A::SELECT_LEFT},
    {Key::DOWN, nullptr, Modifier::SUPER, A::MOVE_TO_END, A::SELECT_TO_END},
    {Key::DOWN, nullptr, kNone, A::MOVE_DOWN, A::SELECT_DOWN},
    {Key::UP, nullptr, Modifier::SUPER, A::MOVE_TO_START, A::SELECT_TO_START},
    {Key::UP, nullptr, kNone, A::MOVE_UP, A::SELECT_UP},
    {Key::PAGE_UP, nullptr, kNone, A::MOVE_PAGE_UP, A::SELECT_PAGE_UP},
    {Key::PAGE_DOWN, nullptr, kNone, A::MOVE_PAGE_DOWN, A::SELECT_PAGE_DOWN},
    {Key::HOME, nullptr, Modifier::CONTROL, A::MOVE_TO_START, A::SELECT_TO_START},
    {Key::HOME, nullptr, kNone, A::MOVE_TO_LINE_START, A::SELECT_TO_LINE_START},
    {Key::END, nullptr, Modifier::CONTROL, A::MOVE_TO_END, A::SELECT_TO_END},
    {Key::END, nullptr, kNone, A::MOVE_TO_LINE_END, A::SELECT_TO_LINE_END},
    {Key::F3, nullptr, kNone, A::FIND_NEXT, A::FIND_PREVIOUS},
    {Key::SLASH, "/", Modifier::CONTROL, A::TOGGLE_COMMENT, A::TOGGLE_COMMENT},
    {Key::D, "d", Modifier::CONTROL, A::DUPLICATE, A::DUPLICATE},
    {Key::F, "f", Modifier::CONTROL, A::FIND, A::FIND},
    {Key::H, "h", Modifier::CONTROL, A::REPLACE, A::REPLACE},
};

// Indexed by the enumeration's value, so the names must follow its order exactly, and a new action
// needs its name at the same place.
constexpr std::array<const char*, A::COUNT> kNames = {
    "NONE",
    "CANCEL",
    "NEWLINE",
    "INDENT",
    "OUTDENT",
    "DELETE_BACKWARD",
    "DELETE_FORWARD",
    "DELETE_WORD_BACKWARD",
    "DELETE_WORD_FORWARD",
    "MOVE_LEFT",
    "MOVE_RIGHT",
    "MOVE_UP",
    "MOVE_DOWN",
    "MOVE_WORD_LEFT",
    "MOVE_WORD_RIGHT",
    "MOVE_PAGE_UP",
    "MOVE_PAGE_DOWN",
    "MOVE_TO_ROW_START",
    "MOVE_TO_ROW_END",
    "MOVE_TO_LINE_START",
    "MOVE_TO_LINE_END",
    "MOVE_TO_START",
    "MOVE_TO_END",
    "SELECT_LEFT",
    "SELECT_RIGHT",
    "SELECT_UP",
    "SELECT_DOWN",
    "SELECT_WORD_LEFT",
    "SELECT_WORD_RIGHT",
    "SELECT_PAGE_UP",
    "SELECT_PAGE_DOWN",
    "SELECT_TO_ROW_START",
    "SELECT_TO_ROW_END",
    "SELECT_TO_LINE_START",
    "SELECT_TO_LINE_END",
    "SELECT_TO_START",
    "SELECT_TO_END",
    "FIND_NEXT",
    "FIND_PREVIOUS",
    "TOGGLE_COMMENT",
    "DUPLICATE",
    "FIND",
    "REPLACE",
};
// Too few initialisers would leave the trailing entries null, which the back() check catches; it
// cannot detect a name out of order.
static_assert(kNames.size() == A::COUNT && kNames.back() != nullptr);

}

TextEditAction::Type TextEditKeyMap::Find(int key, int modifiers)
{
    for (const Row& row : kRows)
    {
        // Each row tests only one modifier bit, and any other held bits, such as Alt, are ignored.
        if (row.held != kNone && (modifiers & row.held) == 0)
            continue;
        // Layout rows are resolved on every call, so each lookup uses the layout as it is at that
        // key press.
        const int rowKey = row.layoutName ? GetKeyFromName(row.layoutName, row.key) : row.key;
        if (rowKey == key)
            return (modifiers & Modifier::SHIFT) != 0 ? row.shifted : row.plain;
    }
    return A::NONE;
}

const char* TextEditKeyMap::GetName(TextEditAction::Type action)
{
    // A negative or out-of-range value, COUNT included, gives "NONE" instead of reading past the
    // table.
    return action >= 0 && action < A::COUNT ? kNames[static_cast<std::size_t>(action)] : "NONE";
}

}
