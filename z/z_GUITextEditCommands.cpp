/*
 * Maps key-map actions to the responder's editing operations through two tables of member-function
 * pointers: one for operations without arguments, and one for the line-end operations, which take
 * a bool that tells a whole logical line from a single row. RunTextEditCommand scans the tables in
 * order and calls the first entry whose action matches. It returns false when neither table lists
 * the action.
 */
#include "z_GUITextEditCommands.h"

#include "z_GUITextResponder.h"

namespace z
{
namespace
{

using A = TextEditAction;

// One table entry: the action and the responder operation it calls.
struct Command
{
    A::Type action;
    void (GUITextResponder::*run)();
};

// Each action appears in only one entry across both tables, so the scan order does not change
// which operation runs.
constexpr Command kCommands[] = {
    {A::DELETE_BACKWARD, &GUITextResponder::Delete},
    {A::DELETE_FORWARD, &GUITextResponder::DeleteForward},
    {A::DELETE_WORD_BACKWARD, &GUITextResponder::DeleteWordBackward},
    {A::DELETE_WORD_FORWARD, &GUITextResponder::DeleteWordForward},
    {A::MOVE_LEFT, &GUITextResponder::MoveLeft},
    {A::MOVE_RIGHT, &GUITextResponder::MoveRight},
    {A::MOVE_UP, &GUITextResponder::MoveUp},
    {A::MOVE_DOWN, &GUITextResponder::MoveDown},
    {A::MOVE_WORD_LEFT, &GUITextResponder::MoveWordLeft},
    {A::MOVE_WORD_RIGHT, &GUITextResponder::MoveWordRight},
    {A::MOVE_PAGE_UP, &GUITextResponder::MovePageUp},
    {A::MOVE_PAGE_DOWN, &GUITextResponder::MovePageDown},
    {A::MOVE_TO_START, &GUITextResponder::MoveToStart},
    {A::MOVE_TO_END, &GUITextResponder::MoveToEnd},
    {A::SELECT_LEFT, &GUITextResponder::SelectLeft},
    {A::SELECT_RIGHT, &GUITextResponder::SelectRight},
    {A::SELECT_UP, &GUITextResponder::SelectUp},
    {A::SELECT_DOWN, &GUITextResponder::SelectDown},
    {A::SELECT_WORD_LEFT, &GUITextResponder::SelectWordLeft},
    {A::SELECT_WORD_RIGHT, &GUITextResponder::SelectWordRight},
    {A::SELECT_PAGE_UP, &GUITextResponder::SelectPageUp},
    {A::SELECT_PAGE_DOWN, &GUITextResponder::SelectPageDown},
    {A::SELECT_TO_START, &GUITextResponder::SelectToStart},
    {A::SELECT_TO_END, &GUITextResponder::SelectToEnd},
};

// The line ends: LINE passes true (the whole line across word wrap), ROW false.
struct LineCommand
{
    A::Type action;
    void (GUITextResponder::*run)(bool);
    bool logicalLine;
};

// Row and line variants share one operation and differ only in the flag passed.
constexpr LineCommand kLineCommands[] = {
    {A::MOVE_TO_ROW_START, &GUITextResponder::MoveToLineStart, false},
    {A::MOVE_TO_ROW_END, &GUITextResponder::MoveToLineEnd, false},
    {A::MOVE_TO_LINE_START, &GUITextResponder::MoveToLineStart, true},
    {A::MOVE_TO_LINE_END, &GUITextResponder::MoveToLineEnd, true},
    {A::SELECT_TO_ROW_START, &GUITextResponder::SelectToLineStart, false},
    {A::SELECT_TO_ROW_END, &GUITextResponder::SelectToLineEnd, false},
    {A::SELECT_TO_LINE_START, &GUITextResponder::SelectToLineStart, true},
    {A::SELECT_TO_LINE_END, &GUITextResponder::SelectToLineEnd, true},
};

}

bool RunTextEditCommand(GUITextResponder& responder, TextEditAction::Type action)
{
    // A linear scan; the tables are short.
    for (const Command& command : kCommands)
    {
        if (command.action == action)
        {
            (responder.*command.run)();
            // True means an operation was called, whatever it then did.
            return true;
        }
    }
    for (const LineCommand& command : kLineCommands)
    {
        if (command.action == action)
        {
            (responder.*command.run)(command.logicalLine);
            return true;
        }
    }
    // Actions not listed here are left to the caller.
    return false;
}

}
