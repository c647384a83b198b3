#pragma once
#include "z_GUIView.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace z
{

// A caret or anchor: column and line count code points and lines from 0 (line is 0 in a field).
struct GUITextPosition
{
    std::size_t column = 0;
    std::size_t line = 0;

    friend bool operator==(const GUITextPosition& a, const GUITextPosition& b)
    {
        return a.line == b.line && a.column == b.column;
    }
    friend bool operator!=(const GUITextPosition& a, const GUITextPosition& b) { return !(a == b); }
    // By line, then by column.
    friend bool operator<(const GUITextPosition& a, const GUITextPosition& b)
    {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    }
    friend bool operator>(const GUITextPosition& a, const GUITextPosition& b) { return b < a; }
    friend bool operator<=(const GUITextPosition& a, const GUITextPosition& b) { return !(b < a); }
    friend bool operator>=(const GUITextPosition& a, const GUITextPosition& b) { return !(a < b); }
};

// A selection in order (start never after end). direction: 0 none (start == end == caret),
// 1 the caret at start, 2 the caret at end.
struct GUITextRange
{
    GUITextPosition start;
    GUITextPosition end;
    std::int32_t direction = 0;
};

// The abstract base of every editable text view. The GUI root (focus, Tab, typed text,
// composition and the Edit commands), the undo steps and the views' own key handlers drive a
// view only through these operations, so one set of undo steps serves every view. Holds no
// text; every default does nothing, so a view implements just the commands that make sense for
// it. Every index and count is in code points. Main thread only.
class GUITextResponder : public GUIView
{
public:
    GUITextResponder() = default;
    ~GUITextResponder() override = default;

    // ---- Text ----

    virtual std::string GetText() const { return {}; }
    // The input-method composition not yet committed.
    virtual std::string GetMarkedText() const { return {}; }
    // Replaces everything, clears the undo history, caret and anchor to the start; no event.
    virtual void SetText(const std::string& text) {}
    // Replaces the selection, if any (as an undo step of its own), then inserts at the caret.
    virtual void InsertText(const std::string& text) {}
    virtual void InsertNewline() {}
    virtual void InsertTab() {}

    // ---- Deleting (with a selection each deletes exactly the selection) ----

    // Without a selection, the character before the caret.
    virtual void Delete() {}
    // Without a selection, the character after the caret.
    virtual void DeleteForward() {}
    virtual void DeleteToLineStart(bool logicalLine) {}
    virtual void DeleteToLineEnd(bool logicalLine) {}
    virtual void DeleteWordBackward() {}
    virtual void DeleteWordForward() {}
    virtual void IncreaseIndent() {}
    virtual void DecreaseIndent() {}

    // ---- Moving (each first makes the selection empty) ----

    virtual void MoveRight() {}
    virtual void MoveLeft() {}
    virtual void MoveUp() {}
    virtual void MoveDown() {}
    // logicalLine: across word wrap to the end of the whole line, else of the wrapped row.
    virtual void MoveToLineEnd(bool logicalLine) {}
    virtual void MoveToLineStart(bool logicalLine) {}
    virtual void MoveToEnd() {}
    virtual void MoveToStart() {}
    virtual void MoveWordRight() {}
    virtual void MoveWordLeft() {}
    virtual void MovePageUp() {}
    virtual void MovePageDown() {}

    // ---- Selecting (the anchor stays, the caret moves like the move twin) ----

    virtual void SelectRight() {}
    virtual void SelectLeft() {}
    virtual void SelectUp() {}
    virtual void SelectDown() {}
    virtual void SelectToLineEnd(bool logicalLine) {}
    virtual void SelectToLineStart(bool logicalLine) {}
    virtual void SelectToEnd() {}
    virtual void SelectToStart() {}
    virtual void SelectWordRight() {}
    virtual void SelectWordLeft() {}
    virtual void SelectPageUp() {}
    virtual void SelectPageDown() {}

    // ---- Caret and selection ----

    virtual GUITextPosition GetCaretPosition() { return {}; }
    // Into the whole text.
    virtual std::size_t GetCaretIndex() { return 0; }
    // scrollToCaret: bring the caret into sight at the next drawing.
    virtual void SetCaretPosition(const GUITextPosition& position, bool scrollToCaret) {}
    virtual void SetCaretIndex(std::size_t index, bool scrollToCaret) {}
    // Selects the word at the caret.
    virtual void Select() {}
    // Empties the selection without moving caret or anchor.
    virtual void ClearSelection() {}
    virtual void SelectAll() {}
    virtual bool HasSelection() { return false; }
    virtual GUITextRange GetSelection() { return {}; }
    // Direction 0 or 1 puts the caret at start, 2 at end.
    virtual void SetSelection(const GUITextRange& range) {}
    // Without scrolling; a field leaves the caret at index, an area at index + count.
    virtual void SelectRange(std::size_t index, std::size_t count) {}
    virtual std::string GetSelectedText() const { return {}; }

    // ---- Commands ----

    // true keeps Tab in the view; false lets the GUI root move the focus.
    virtual bool WantsTab() { return false; }
    virtual void Undo() {}
    virtual void Redo() {}
    // Whether an undo (redo) given to the focused view is the view's own; the GUI root leaves it
    // to the application otherwise. By default a view takes every one.
    virtual bool TakesUndo() const { return true; }
    virtual bool TakesRedo() const { return true; }
    // Tells the owner about an edit not yet committed, as losing the focus does, while the view
    // keeps the focus, caret and selection: for a command that reads what the view edits.
    virtual void CommitText() {}
    virtual void ToggleComment() {}
    virtual void Comment() {}
    virtual void Uncomment() {}

    // ---- State ----

    // false: typed and composed text, undo, redo and keys are ignored; cut only copies.
    bool editable = true;
};

}
