#include "z_GUITextUndo.h"

#include "z_GUITextResponder.h"

#include <utility>

namespace z
{

bool GUITextUndoInsertNewline::Undo()
{
    textArea->ClearSelection();
    textArea->SetCaretIndex(index + 1, false);
    textArea->Delete();
    return true;
}

bool GUITextUndoInsertNewline::Redo()
{
    textArea->ClearSelection();
    textArea->SetCaretIndex(index, false);
    textArea->InsertNewline();
    return true;
}

bool GUITextUndoDeleteNewline::Undo()
{
    textArea->ClearSelection();
    textArea->SetCaretIndex(index, false);
    textArea->InsertNewline();
    return true;
}

bool GUITextUndoDeleteNewline::Redo()
{
    textArea->ClearSelection();
    textArea->SetCaretIndex(index + 1, false);
    textArea->Delete();
    return true;
}

bool GUITextUndoInsertText::Undo()
{
    textArea->ClearSelection();
    textArea->SelectRange(index, count);
    textArea->Delete();
    return true;
}

bool GUITextUndoInsertText::Redo()
{
    textArea->ClearSelection();
    textArea->SetCaretIndex(index, false);
    textArea->InsertText(text);
    return true;
}

GUITextUndoDeleteBackward::GUITextUndoDeleteBackward(GUITextResponder* textArea_, std::string text_,
                                                     std::size_t index_, std::size_t count_)
    : textArea(textArea_), text(std::move(text_)), index(index_), count(count_)
{
}

bool GUITextUndoDeleteBackward::Undo()
{
    textArea->ClearSelection();
    textArea->SetCaretIndex(index, false);
    textArea->InsertText(text);
    if (count != 0)
        textArea->SelectRange(index, count);
    return true;
}

bool GUITextUndoDeleteBackward::Redo()
{
    textArea->ClearSelection();
    if (count != 0)
        textArea->SelectRange(index, count);
    else
        textArea->SetCaretIndex(index + 1, false);
    textArea->Delete();
    return true;
}

bool GUITextUndoToggleComment::Undo()
{
    textArea->SelectRange(afterIndex, afterCount);
    textArea->ToggleComment();
    return true;
}

bool GUITextUndoToggleComment::Redo()
{
    textArea->SelectRange(beforeIndex, beforeCount);
    textArea->ToggleComment();
    return true;
}

bool GUITextUndoIncreaseIndent::Undo()
{
    textArea->SelectRange(afterIndex, afterCount);
    textArea->DecreaseIndent();
    return true;
}

bool GUITextUndoIncreaseIndent::Redo()
{
    textArea->SelectRange(beforeIndex, beforeCount);
    textArea->IncreaseIndent();
    return true;
}

bool GUITextUndoDecreaseIndent::Undo()
{
    textArea->SelectRange(afterIndex, afterCount);
    textArea->IncreaseIndent();
    return true;
}

bool GUITextUndoDecreaseIndent::Redo()
{
    textArea->SelectRange(beforeIndex, beforeCount);
    textArea->DecreaseIndent();
    return true;
}

}
