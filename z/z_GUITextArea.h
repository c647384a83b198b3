#pragma once
#include "z_Color.h"
#include "z_Event.h"
#include "z_GUIMargins.h"
#include "z_GUITextResponder.h"
#include "z_Rectangle.h"
#include "z_UndoStack.h"
#include "z_UndoableAction.h"

#include <Poco/AutoPtr.h>
#include <Poco/Timestamp.h>

#include <glm/vec2.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace z
{

class GUIMenu;
class GUIScrollbar;
class GUITextMeasurer;
class SyntaxHighlighting;
struct CompletionList;

// One record of a multi-line text: never holds a line break; wrapped means a soft break
// (made by word wrap) follows instead of a line break. length counts code points.
struct GUITextLine
{
    std::string text;
    bool wrapped = false;
    std::size_t length = 0;
};

// A record of the text area with what the area keeps about it between edits: its measured
// width (negative until measured) and the index of its first character (valid for a leading
// run of records only, see GUITextArea).
struct GUITextAreaLine : GUITextLine
{
    float width = -1.0f;
    std::size_t start = 0;
};

// Multi-line text view and code editor. The text is a list of records; positions count code
// points per record, indices count code points of the whole text with a line break as one and
// a soft break as none, so indices survive re-wrapping. Every editing command is one undo
// group on the area's own history. Main thread only.
//
// The view recomputes lazily: commands set request flags and the drawing pass (or
// UpdateTextLayout) does the work once per frame. Edits remember which records they touched, so
// a flow re-wraps only those logical lines, keeps the measured widths of the others, and the
// drawing visits only the visible records; the index of a record's start is cached for a
// leading run of records, so front trims and edits near the caret stay cheap in long texts.
//
// Text model, caret, selection and editing: z_GUITextArea.cpp. Construction, setters, metrics,
// flow, scroll bars and caret geometry: z_GUITextAreaLayout.cpp. Drawing:
// z_GUITextAreaDrawing.cpp. Pointer, keys, input method, search and completion:
// z_GUITextAreaInput.cpp.
class GUITextArea : public GUITextResponder
{
public:
    GUITextArea();
    ~GUITextArea() override;

    // ---- Events (sender: the area) ----

    // At focus loss once the text has been edited.
    Event<VoidEventArg> changedEvent;
    Event<VoidEventArg> focusGainedEvent;
    Event<VoidEventArg> focusLostEvent;
    // Ctrl+F (false) and Ctrl+H (true) while searchEnabled.
    Event<bool> searchRequestEvent;
    // Escape while searchEnabled.
    Event<VoidEventArg> searchCancelEvent;

    // ---- View ----

    void OnLayout() override;
    void SetScale(float newScale) override;
    void DrawContent(Graphics2D& graphics) override;
    void OnPointers(const std::vector<Pointer>& pointers) override;
    void OnPointerDown(int id, float x, float y, int button) override;
    void OnPointerMove(int id, float x, float y, int button) override;
    void OnPointerUp(int id, float x, float y, int button) override;
    void OnPointerCancel(int id, float x, float y, int button) override;
    void OnScroll(float x, float y, float dx, float dy) override;
    void OnPointerEnter() override;
    void OnPointerLeave() override;
    // Every key is reported handled.
    bool OnKey(const Display::KeyEventData& data) override;
    void OnTextInput(const std::string& text) override;
    // Only the text is used: the composition stands selected in the lines until committed.
    void OnTextEdit(const std::string& text, int cursor, int selectionLength) override;
    void OnFocusGained() override;
    void OnFocusLost() override;
    // Fires changedEvent when the text changed since the event last fired; focus loss, by
    // contrast, fires it whenever the text was ever modified.
    void CommitText() override;

    // ---- Setters (each does nothing when the value is unchanged) ----

    void SetWordWrap(bool value);
    void SetFont(int value);
    // Points at the view's scale: the pixel size is floor(points x scale).
    void SetFontSize(int points);
    void SetPadding(const GUIMargins& value);
    void SetShowLineNumbers(bool value);
    void SetLineSpacing(float value);
    void SetTextRect(const Rectangle<float>& value);
    void SetContentSize(float width, float height);
    // Points the highlighter at the area (not owned; null for none).
    void SetSyntaxHighlighting(SyntaxHighlighting* value) { highlighter = value; }
    bool OnScrollbarChanged(const void* sender, const VoidEventArg& arg);

    // ---- Layout (the drawing's first step; callable headless with a plugged measurer) ----

    // Metrics, flow, scroll bars and caret, each only when its flag asks for it.
    void UpdateTextLayout();
    void UpdateFontMetrics(GUITextMeasurer& m);
    // Wraps or unwraps only the logical lines edited since the last flow.
    void FlowLines(GUITextMeasurer& m);
    // Re-flows every line, as after a change of width or font.
    void FlowAllLines(GUITextMeasurer& m);
    void UpdateScrollbars();
    void UpdateCaret(GUITextMeasurer& m);
    // After a derived class changed records directly: every cache is dropped.
    void RecordsChanged();

    // ---- Input helpers ----

    // A point in window coordinates to the position under it.
    GUITextPosition PositionAtPoint(const glm::vec2& point);
    void Duplicate();
    bool SetSearchText(const std::string& text);
    void Search(const std::string& text);
    void FindNext();
    void FindPrevious();
    void Replace(const std::string& text, const std::string& replacement);
    void ReplaceAll(const std::string& replacement);
    void SelectSearchResult();
    GUITextRange GetWordBeforeCaret();
    std::string GetCompletionPrefix();
    void UpdateCompletion();
    bool OnCompletionChosen(const void* sender, const VoidEventArg& arg);
    void ChooseCompletion();
    void HideCompletion();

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
    const std::deque<GUITextAreaLine>& GetLines() const { return lines; }
    // The caret as stored: its column may lie beyond its record after a vertical move.
    const GUITextPosition& GetStoredCaret() const { return caret; }
    // Measures with this measurer instead of the display's z::Graphics2D (not owned; null
    // restores the default).
    void SetMeasurer(GUITextMeasurer* value);
    // Without word wrap: joins every logical line into one record, keeping the caret and the
    // anchor by their indices, and clears layoutDirty.
    void JoinWrappedLines();

    // ---- Settings the owner sets after construction ----
    std::size_t indentWidth = 4;
    std::string commentPrefix = "//";
    bool commentShortcut = false;
    bool autoIndent = false;
    bool smartHome = false;
    bool duplicateShortcut = false;
    bool searchEnabled = false;
    bool searchCaseSensitive = false;
    // Set by the font metrics; vertical moves keep the column instead of measuring.
    bool monospace = false;
    bool wordWrap = true;
    int fontId;
    // Pixels.
    int fontSize;
    bool highlightCurrentLine = false;
    ColorRGBA currentLineColor{1.0f, 1.0f, 1.0f, 0.25f};
    bool pulseCurrentLine = false;
    bool showLineNumbers = false;
    float gutterWidth = 30.0f;
    ColorRGBA gutterColor{0.0f, 0.0f, 0.0f, 0.75f};
    ColorRGBA lineNumberColor{0.5f, 0.5f, 0.5f, 1.0f};
    ColorRGBA currentLineNumberColor{0.8f, 0.8f, 0.8f, 1.0f};
    bool errorMarker = false;
    int errorLine = -1;
    ColorRGBA errorMarkerColor{1.0f, 0.0f, 0.0f, 0.5f};
    // Not owned; null for none.
    SyntaxHighlighting* highlighter = nullptr;
    CompletionList* completionList = nullptr;
    // 0 shown while the content overflows, 1 always, 2 never; set scrollbarsDirty after a change.
    int scrollbarModeV = 0;
    int scrollbarModeH = 0;
    ColorRGBA textColor;
    ColorRGBA caretColor;
    float caretWidth = 1.0f;
    ColorRGBA selectionColor;
    // Drawn at half alpha while the area is empty and not focused.
    std::string placeholder;

    // ---- View state (read by owners and tests; written by the area) ----

    bool focused = false;
    Rectangle<float> textRect;
    GUIMargins padding{4.0f, 4.0f, 4.0f, 4.0f};
    glm::vec2 contentSize{0.0f, 0.0f};
    // 0 or negative, whole pixels.
    glm::vec2 scrollOffset{0.0f, 0.0f};
    GUIScrollbar* scrollH = nullptr;
    GUIScrollbar* scrollV = nullptr;
    GUIView* scrollCorner = nullptr;
    GUIMenu* completionMenu = nullptr;
    float lineSpacing = 0.0f;
    float lineHeight = 0.0f;
    float lineStep = 0.0f;
    float ascent = 0.0f;
    float descent = 0.0f;
    float spaceWidth = 0.0f;
    float caretX = 0.0f;
    float caretY = 0.0f;
    // Microseconds of z::GUIClock at the last key or pointer input; the caret pulses from it.
    double lastInput;
    std::string searchText;
    std::size_t searchStart = 0;
    std::size_t searchIndex = 0;
    std::vector<std::size_t> searchResults;
    bool fontDirty = true;
    bool scrollbarsDirty = true;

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
    // Either Shift key down on the current display.
    virtual bool IsShiftDown() const;

    std::deque<GUITextAreaLine> lines;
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
    void BeginSelect();
    void EndSelect();
    std::size_t RecordLengthWithBreak(std::size_t line) const;
    void ChangeLines(LineChange change);

    // Record bookkeeping: every change of lines goes through these so that the flow and the
    // index cache know what changed. Touch before changing a record's text in place.
    void TouchRecord(std::size_t i);
    void SetRecordWrapped(std::size_t i, bool wrapped);
    void InsertRecords(std::size_t at, std::vector<GUITextAreaLine> records);
    void EraseRecords(std::size_t first, std::size_t end);
    void MarkRecords(std::size_t first, std::size_t end);
    void MarkAllRecords();
    // The start index of record i, extending the cache as needed.
    std::size_t RecordStart(std::size_t i) const;

    GUITextMeasurer* Measurer(Graphics2D* graphics) const;
    void FlowRange(GUITextMeasurer& m, std::size_t first, std::size_t end);
    void WrapLogicalLine(GUITextMeasurer& m, const std::string& text, std::vector<GUITextAreaLine>& out);
    void ScrollBy(float dy);
    float PulseAlpha(double now) const;
    float ShadeFactor(double now) const;
    std::size_t LogicalLineOf(std::size_t record);
    // Moves the cached numbering back to a record at or before first, before records from
    // first on change.
    void RewindNumbering(std::size_t first);
    void PlaceCompletionMenu(GUITextMeasurer& m);
    // The completion menu's own operations (z_GUITextAreaCompletion.cpp).
    void CreateCompletionMenu();
    bool CompletionShown() const;
    void MoveCompletionHighlight(int delta);
    void SetCompletionFont(int font);
    void SetCompletionFontSize(int points);
    void FillCompletionMenu(const std::vector<std::string>& words);

    UndoStack undoStack;
    std::vector<Poco::AutoPtr<UndoableAction>> pendingUndo;
    bool undoing = false;
    // Set with modified; cleared whenever changedEvent fires.
    bool changedSinceCommit = false;
    GUITextMeasurer* measurer = nullptr;

    // Records [dirtyFirst, lines.size() - cleanTail) changed since the last flow (when
    // anyDirty); flowAll asks for every record.
    std::size_t dirtyFirst = 0;
    std::size_t cleanTail = 0;
    bool anyDirty = false;
    bool flowAll = true;
    // The greatest measured width (unwrapped) and whether an edit may have shrunk it.
    float widestLine = 0.0f;
    bool widestStale = false;
    // Records [0, startsValid) hold their start index plus startBias.
    mutable std::size_t startsValid = 0;
    mutable std::size_t startBias = 0;
    // A record and its logical line number, both from before the first changed record.
    std::size_t numberedRecord = 0;
    std::size_t numberedLine = 0;
    bool cursorPushed = false;
};

}
