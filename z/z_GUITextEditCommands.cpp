#include "z_GUITextEditCommands.h"

#include "z_GUITextResponder.h"

namespace z
{

bool RunTextEditCommand(GUITextResponder& r, TextEditAction::Type action)
{
    using A = TextEditAction;
    switch (action)
    {
    case A::DELETE_BACKWARD:
        r.Delete();
        return true;
    case A::DELETE_FORWARD:
        r.DeleteForward();
        return true;
    case A::DELETE_WORD_BACKWARD:
        r.DeleteWordBackward();
        return true;
    case A::DELETE_WORD_FORWARD:
        r.DeleteWordForward();
        return true;
    case A::MOVE_LEFT:
        r.MoveLeft();
        return true;
    case A::MOVE_RIGHT:
        r.MoveRight();
        return true;
    case A::MOVE_UP:
        r.MoveUp();
        return true;
    case A::MOVE_DOWN:
        r.MoveDown();
        return true;
    case A::MOVE_WORD_LEFT:
        r.MoveWordLeft();
        return true;
    case A::MOVE_WORD_RIGHT:
        r.MoveWordRight();
        return true;
    case A::MOVE_PAGE_UP:
        r.MovePageUp();
        return true;
    case A::MOVE_PAGE_DOWN:
        r.MovePageDown();
        return true;
    case A::MOVE_TO_ROW_START:
        r.MoveToLineStart(false);
        return true;
    case A::MOVE_TO_ROW_END:
        r.MoveToLineEnd(false);
        return true;
    case A::MOVE_TO_LINE_START:
        r.MoveToLineStart(true);
        return true;
    case A::MOVE_TO_LINE_END:
        r.MoveToLineEnd(true);
        return true;
    case A::MOVE_TO_START:
        r.MoveToStart();
        return true;
    case A::MOVE_TO_END:
        r.MoveToEnd();
        return true;
    case A::SELECT_LEFT:
        r.SelectLeft();
        return true;
    case A::SELECT_RIGHT:
        r.SelectRight();
        return true;
    case A::SELECT_UP:
        r.SelectUp();
        return true;
    case A::SELECT_DOWN:
        r.SelectDown();
        return true;
    case A::SELECT_WORD_LEFT:
        r.SelectWordLeft();
        return true;
    case A::SELECT_WORD_RIGHT:
        r.SelectWordRight();
        return true;
    case A::SELECT_PAGE_UP:
        r.SelectPageUp();
        return true;
    case A::SELECT_PAGE_DOWN:
        r.SelectPageDown();
        return true;
    case A::SELECT_TO_ROW_START:
        r.SelectToLineStart(false);
        return true;
    case A::SELECT_TO_ROW_END:
        r.SelectToLineEnd(false);
        return true;
    case A::SELECT_TO_LINE_START:
        r.SelectToLineStart(true);
        return true;
    case A::SELECT_TO_LINE_END:
        r.SelectToLineEnd(true);
        return true;
    case A::SELECT_TO_START:
        r.SelectToStart();
        return true;
    case A::SELECT_TO_END:
        r.SelectToEnd();
        return true;
    default:
        return false;
    }
}

}
