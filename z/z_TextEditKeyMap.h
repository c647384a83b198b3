#pragma once
#include <cstdint>

namespace z
{

// What a key chord asks of a text view. LINE means the whole line across word wrap, ROW the
// wrapped row the caret is on.
struct TextEditAction
{
    enum Type : std::int32_t
    {
        NONE,
        CANCEL,
        NEWLINE,
        INDENT,
        OUTDENT,
        DELETE_BACKWARD,
        DELETE_FORWARD,
        DELETE_WORD_BACKWARD,
        DELETE_WORD_FORWARD,
        MOVE_LEFT,
        MOVE_RIGHT,
        MOVE_UP,
        MOVE_DOWN,
        MOVE_WORD_LEFT,
        MOVE_WORD_RIGHT,
        MOVE_PAGE_UP,
        MOVE_PAGE_DOWN,
        MOVE_TO_ROW_START,
        MOVE_TO_ROW_END,
        MOVE_TO_LINE_START,
        MOVE_TO_LINE_END,
        MOVE_TO_START,
        MOVE_TO_END,
        SELECT_LEFT,
        SELECT_RIGHT,
        SELECT_UP,
        SELECT_DOWN,
        SELECT_WORD_LEFT,
        SELECT_WORD_RIGHT,
        SELECT_PAGE_UP,
        SELECT_PAGE_DOWN,
        SELECT_TO_ROW_START,
        SELECT_TO_ROW_END,
        SELECT_TO_LINE_START,
        SELECT_TO_LINE_END,
        SELECT_TO_START,
        SELECT_TO_END,
        FIND_NEXT,
        FIND_PREVIOUS,
        TOGGLE_COMMENT,
        DUPLICATE,
        FIND,
        REPLACE,
        COUNT
    };
};

// The one key map of the text views: which editing action a pressed key asks for, given the
// modifier bits held. Every text view reads it and runs the actions it supports, so the field
// and the area never disagree on a chord. Letter keys are found by what they type on the
// current layout. Main thread (the layout lookup asks the window system).
class TextEditKeyMap
{
public:
    // NONE when the chord edits nothing. Alt plays no part; Super outranks Control on the
    // arrows, and Backspace and Delete ignore Super.
    static TextEditAction::Type Find(int key, int modifiers);

    // The action's name in upper case as in the enumeration, for logs and test messages.
    static const char* GetName(TextEditAction::Type action);
};

}
