#pragma once
#include "z_GUITextResponder.h"
#include "z_UndoStack.h"
#include "z_UndoableAction.h"

#include <Poco/AutoPtr.h>
#include <Poco/Timestamp.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace z
{

class GUITextMeasurer;

// One record of a multi-line text: never holds a line break; wrapped means a soft break
// (made by word wrap) follows instead of a line break. length counts code points.
struct GUITextLine
{
    std::string text;
    bool wrapped = false;
    std::size_t length = 0;
};

// Multi-line text view and code editor. The text is a list of records; positions count code
// points per record, indices count code points of the whole text with a line break as one and
// a soft break as none, so indices survive re-wrapping. Every editing command is one undo
// group on the area's own history. Main thread only.
class GUITextArea : public GUITextResponder
{
public:
    GUITextArea();
    ~GUITextArea() override;

    // ---- Whole text ----
    std::string GetText() const override;
    std::string GetMarkedText() const override { return markedText; }
    // Tabs expand to stops every 4 columns; invalid UTF-8 becomes U+FFFD. Clears the history.
    void SetText(const std::string& text) override;
    std::string GetSelectedText() const override;

    // ---- Editing ----
    void InsertText(const std::string& text) override;
    void InsertNewline() override;
    void InsertTab() override;
    void Delete() override;
    void DeleteForward() override;
    void DeleteToLineStart(bool logicalLine) override;
    void DeleteToLineEnd(bool logicalLine) override;
    void DeleteWordBackward() override;
    void DeleteWordForward() override;
    void IncreaseIndent() override;
    void DecreaseIndent() override;
    void ToggleComment() override;
    void Comment() override;
    void Uncomment() override;

    // ---- Movement ----
    void MoveRight() override;
    void MoveLeft() override;
    void MoveUp() override;
    void MoveDown() override;
    void MoveToLineEnd(bool logicalLine) override;
    void MoveToLineStart(bool logicalLine) override;
    void MoveToEnd() override;
    void MoveToStart() override;
    void MoveWordRight() override;
    void MoveWordLeft() override;
    void MovePageUp() override;
    void MovePageDown() override;

    // ---- Selection ----
    void SelectRight() override;
    void SelectLeft() override;
    void SelectUp() override;
    void SelectDown() override;
    void SelectToLineEnd(bool logicalLine) override;
    void SelectToLineStart(bool logicalLine) override;
    void SelectToEnd() override;
    void SelectToStart() override;
    void SelectWordRight() override;
    void SelectWordLeft() override;
    void SelectPageUp() override;
    void SelectPageDown() override;

    // ---- Caret and selection ----
    GUITextPosition GetCaretPosition() override;
    std::size_t GetCaretIndex() override;
    void SetCaretPosition(const GUITextPosition& position, bool scrollToCaret) override;
    void SetCaretIndex(std::size_t index, bool scrollToCaret) override;
    void Select() override;
    void ClearSelection() override;
    void SelectAll() override;
    bool HasSelection() override { return !selectionEmpty; }
    GUITextRange GetSelection() override;
    void SetSelection(const GUITextRange& range) override;
    void SelectRange(std::size_t index, std::size_t count) override;
    bool WantsTab() override { return true; }

    // ---- History ----
    void Undo() override;
    void Redo() override;
    // Pushes the steps of the command in progress as one group.
    void CommitUndoGroup();
    UndoStack& GetUndoStack() { return undoStack; }
    bool IsUndoing() const { return undoing; }

    // ---- Model ----
    std::size_t PositionToIndex(const GUITextPosition& position) const;
    GUITextPosition IndexToPosition(std::size_t index) const;
    const std::vector<GUITextLine>& GetLines() const { return lines; }
    // The caret as stored: its column may lie beyond its record after a vertical move.
    const GUITextPosition& GetStoredCaret() const { return caret; }
    void SetMeasurer(GUITextMeasurer* value) { measurer = value; }
    // Without word wrap: joins every logical line into one record, keeping the caret and the
    // anchor by their indices, and clears layoutDirty.
    void JoinWrappedLines();

    // ---- Settings the owner sets after construction ----
    std::size_t indentWidth = 4;
    std::string commentPrefix = "//";
    bool commentShortcut = false;
    bool autoIndent = false;
    bool smartHome = false;
    bool monospace = true;
    bool wordWrap = false;
    int fontId = 0;
    int fontSize = 12;

    // ---- Requests the view reads and clears ----
    // Set by a line command's undo step: the next line command keeps the record its selection
    // ends in even at column 0. Cleared by that command.
    bool includeEndLineOnce = false;
    float goalX = 0.0f;
    bool updateGoalX = false;
    bool caretMoved = true;
    bool scrollToCaret = false;
    bool layoutDirty = true;
    bool modified = false;
    Poco::Timestamp lastEdit;
    std::uint32_t pageLines = 0;

protected:
    std::vector<GUITextLine> lines;
    GUITextPosition caret;
    GUITextPosition anchor;
    bool selectionEmpty = true;
    std::string markedText;

private:
    enum class LineChange
    {
        increaseIndent,
        decreaseIndent,
        comment,
        uncomment,
        toggleComment
    };

    void AddUndo(UndoableAction* step);
    void ClampCaret();
    void Finish(bool collapseSelection);
    void HideCompletion() {}
    void BeginSelect();
    void EndSelect();
    std::size_t RecordLengthWithBreak(std::size_t line) const;
    void ChangeLines(LineChange change);

    UndoStack undoStack;
    std::vector<Poco::AutoPtr<UndoableAction>> pendingUndo;
    bool undoing = false;
    GUITextMeasurer* measurer = nullptr;
};

}
