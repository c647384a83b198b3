/*
 * Each step rebuilds a state by placing the caret or selection at whole-text indices and then
 * calling the area's ordinary edit commands. ClearSelection comes first so that a leftover
 * selection is not consumed by the replayed edit. Line-command steps reselect the range recorded
 * before or after the change and replay the inverse or the same command.
 */
#include "z_GUITextUndo.h"

#include "z_GUITextArea.h"

#include <utility>

namespace z
{

bool GUITextUndoInsertNewline::Undo()
{
    textArea->ClearSelection();
    // The newline sits at index, so the caret just after it makes Delete remove exactly that
    // character.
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
    // Selecting the count inserted code points makes Delete remove exactly the inserted text.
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
    // A deletion that was a selection comes back selected, as it was before the delete.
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

void GUITextUndoLineCommand::SelectAfter()
{
    textArea->SelectRange(afterIndex, afterCount);
    // Only a GUITextArea carries the flag, so the replayed command also changes the record where
    // the selection ends at column 0; other responders just get the selection.
    if (afterIncludesEndLine)
        if (auto* area = dynamic_cast<GUITextArea*>(textArea))
            area->includeEndLineOnce = true;
}

bool GUITextUndoToggleComment::Undo()
{
    SelectAfter();
    // commented means the change added the prefix, so undoing removes it, and the reverse when it
    // removed one.
    if (commented)
        textArea->Uncomment();
    else
        textArea->Comment();
    return true;
}

bool GUITextUndoToggleComment::Redo()
{
    // Redo starts from the selection as it was before the command, then repeats the same command.
    textArea->SelectRange(beforeIndex, beforeCount);
    if (commented)
        textArea->Comment();
    else
        textArea->Uncomment();
    return true;
}

bool GUITextUndoIncreaseIndent::Undo()
{
    SelectAfter();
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
    SelectAfter();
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
