#pragma once
#include "z_UndoableAction.h"

#include <cstddef>
#include <string>

namespace z
{

class GUITextResponder;

// Undo steps of a text area. Each replays the area's own commands while the area marks itself
// as undoing, so a replay records nothing. Positions are whole-text indices, which survive
// re-wrapping. textArea is not owned: the area owns the history that holds the steps.

class GUITextUndoInsertNewline : public UndoableAction
{
public:
    bool Undo() override;
    bool Redo() override;
    GUITextResponder* textArea = nullptr;
    std::size_t index = 0;
};

class GUITextUndoDeleteNewline : public UndoableAction
{
public:
    bool Undo() override;
    bool Redo() override;
    GUITextResponder* textArea = nullptr;
    std::size_t index = 0;
};

class GUITextUndoInsertText : public UndoableAction
{
public:
    bool Undo() override;
    bool Redo() override;
    GUITextResponder* textArea = nullptr;
    std::string text;
    std::size_t index = 0;
    std::size_t count = 0;
};

class GUITextUndoDeleteBackward : public UndoableAction
{
public:
    // count 0: one character deleted without a selection; otherwise restored as a selection.
    GUITextUndoDeleteBackward(GUITextResponder* textArea, std::string text, std::size_t index,
                              std::size_t count);
    bool Undo() override;
    bool Redo() override;
    GUITextResponder* textArea = nullptr;
    std::string text;
    std::size_t index = 0;
    std::size_t count = 0;
};

// The selection (or the caret with count 0) before and after a line command.
class GUITextUndoLineCommand : public UndoableAction
{
public:
    GUITextResponder* textArea = nullptr;
    std::size_t beforeIndex = 0;
    std::size_t beforeCount = 0;
    std::size_t afterIndex = 0;
    std::size_t afterCount = 0;
    // The selection after the change ends at column 0 of a record the command changed (a
    // prefix removed before its end): replaying from it must change that record too.
    bool afterIncludesEndLine = false;

protected:
    void SelectAfter();
};

class GUITextUndoToggleComment : public GUITextUndoLineCommand
{
public:
    // The change added the prefix. Replays comment or uncomment explicitly: toggling back
    // would uncomment again a line that began with the prefix twice.
    bool commented = true;
    bool Undo() override;
    bool Redo() override;
};

class GUITextUndoIncreaseIndent : public GUITextUndoLineCommand
{
public:
    bool Undo() override;
    bool Redo() override;
};

class GUITextUndoDecreaseIndent : public GUITextUndoLineCommand
{
public:
    bool Undo() override;
    bool Redo() override;
};

}
