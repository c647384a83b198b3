#pragma once
#include "z_Color.h"
#include "z_Display.h"
#include "z_Event.h"
#include "z_GUIAlignment.h"
#include "z_GUIMargins.h"
#include "z_GUITextResponder.h"
#include "z_Pointer.h"
#include "z_Rectangle.h"
#include "z_UndoStack.h"
#include "z_UndoableAction.h"

#include <Poco/AutoPtr.h>

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace z
{

class GUITextMeasurer;

// A single-line text editor: one line of UTF-8 text in a rectangle inset from the frame,
// scrolled horizontally when it overflows, edited by keys, pointer, input method and the Edit
// commands of the GUI root, with its own undo history. changedEvent tells the owner about a
// committed change (Enter or focus loss). Text entering the field is made valid UTF-8 (invalid
// sequences become U+FFFD). Widths, scroll and caret are cached and refreshed at the next
// drawing. Main thread only.
class GUITextField : public GUITextResponder
{
public:
    GUITextField();
    ~GUITextField() override;

    // ---- Events (fired with the field as sender) ----

    Event<VoidEventArg> changedEvent;
    Event<VoidEventArg> focusGainedEvent;
    Event<VoidEventArg> focusLostEvent;

    // ---- Appearance ----

    // {h, v}: 1 start, 2 centre, 3 end.
    void SetTextAlignment(const GUIAlignment& value);
    const GUIAlignment& GetTextAlignment() const { return textAlignment; }
    void SetInsets(const GUIMargins& value);
    const GUIMargins& GetInsets() const { return insets; }
    void SetFont(int fontId);
    int GetFont() const { return font; }
    // points at the view's scale: the stored pixel size is floor(points x scale).
    void SetFontSize(int points);
    int GetFontSize() const { return fontSize; }
    // Theme "textField.text" until an owner sets another; shown at the next draw.
    void SetTextColor(const ColorRGBA& value) { textColor = value; }
    const ColorRGBA& GetTextColor() const { return textColor; }
    // Until the next layout.
    void SetTextRect(const Rectangle<float>& rect);
    const Rectangle<float>& GetTextRect() const { return textRect; }
    // x from the left edge of the text rectangle to the nearest character boundary, after
    // scroll and alignment as last drawn.
    std::size_t GetIndexAtX(float x);
    // Measures with this measurer instead of the display's z::Graphics2D (not owned; null
    // restores the default).
    void SetMeasurer(GUITextMeasurer* value);

    // ---- Cached layout, as the last drawing left it ----

    glm::vec2 GetScrollOffset() const { return scrollOffset; }
    float GetScrollFraction() const { return scrollFraction; }
    float GetCaretX() const { return caretX; }
    // The caret's brightness at the given clock time (microseconds of z::GUIClock).
    float GetCaretPulse(double microseconds) const;
    // Refreshes what is dirty (metrics, text, scroll, caret) as DrawContent does first.
    void UpdateLayoutCache();

    // ---- View ----

    void OnPointers(const std::vector<Pointer>& pointers) override;
    void OnPointerDown(int id, float x, float y, int button) override;
    void OnPointerMove(int id, float x, float y, int button) override;
    void OnPointerEnter() override;
    void OnPointerLeave() override;
    void OnLayout() override;
    // Every key is reported handled.
    bool OnKey(const Display::KeyEventData& data) override;
    void OnTextInput(const std::string& text) override;
    void OnTextEdit(const std::string& text, int cursor, int selectionLength) override;
    void OnFocusGained() override;
    void OnFocusLost() override;
    void DrawContent(Graphics2D& graphics) override;
    void SetScale(float newScale) override;

    // ---- Responder ----

    std::string GetText() const override { return text; }
    std::string GetMarkedText() const override { return markedText; }
    void SetText(const std::string& value) override;
    void InsertText(const std::string& value) override;
    void Delete() override;
    void DeleteForward() override;
    void DeleteToLineStart(bool logicalLine) override;
    void DeleteToLineEnd(bool logicalLine) override;
    void DeleteWordBackward() override;
    void DeleteWordForward() override;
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
    void SelectRight() override;
    void SelectLeft() override;
    void SelectUp() override;
    void SelectDown() override;
    void SelectToLineEnd(bool logicalLine) override;
    void SelectToLineStart(bool logicalLine) override;
    void SelectToEnd() override;
    // To the start of the text, like SelectToLineStart.
    void SelectToStart() override;
    void SelectWordRight() override;
    void SelectWordLeft() override;
    GUITextPosition GetCaretPosition() override { return caret; }
    std::size_t GetCaretIndex() override { return caret.column; }
    void SetCaretPosition(const GUITextPosition& position, bool scrollToCaret) override;
    void SetCaretIndex(std::size_t index, bool scrollToCaret) override;
    void Select() override;
    void ClearSelection() override;
    void SelectAll() override;
    bool HasSelection() override { return !selectionEmpty; }
    GUITextRange GetSelection() override;
    void SetSelection(const GUITextRange& range) override;
    void SelectRange(std::size_t index, std::size_t count) override;
    std::string GetSelectedText() const override;
    void Undo() override;
    void Redo() override;
    // Only with a step of its own, or while composing (which ignores them): a text the field
    // has committed is its owner's to take back, even while the field keeps the focus.
    bool TakesUndo() const override;
    bool TakesRedo() const override;
    // Fires changedEvent when the text differs from the last committed text (as Enter does).
    void CommitText() override;

    // ---- Owner's settings ----

    // Drawn while the field is empty and not focused.
    std::string placeholder;
    // OnFocusGained selects the whole text.
    bool selectAllOnFocus = true;

    std::size_t GetLength() const { return textLength; }
    const std::string& GetCommittedText() const { return committedText; }
    UndoStack& GetUndoStack() { return undoStack; }

protected:
    // Either Shift key down on the current display; the pointer extends the selection then.
    virtual bool IsShiftDown() const;
    // The composition stands selected until it is committed; only the field's own replacement
    // of it may move the caret or the selection meanwhile.
    bool ComposingOutsideReplay() const { return !markedText.empty() && !replaying; }

private:
    GUITextMeasurer* Measurer(Graphics2D* graphics);
    std::size_t SelectionStart() const;
    std::size_t SelectionEnd() const;
    void PlaceCaret(std::size_t column, bool scroll);
    void BeginSelect();
    void EndSelect();
    std::size_t WordRightTarget() const;
    std::size_t WordLeftTarget() const;
    std::size_t IndexAtLocalX(float x);
    void Record(UndoableAction* step);
    void EndCommand();
    void MarkAllDirty();
    void UpdateScroll();
    void UpdateCaret();

    std::string text;
    std::string markedText;
    std::size_t textLength = 0;
    bool focused = false;
    Rectangle<float> textRect;
    GUIAlignment textAlignment{1, 2};
    GUIMargins insets{2.0f, 2.0f, 4.0f, 4.0f};
    float textWidth = 0.0f;
    float textHeight = 0.0f;
    glm::vec2 scrollOffset{0.0f, 0.0f};
    std::string committedText;
    float scrollFraction = 0.0f;
    int font;
    int fontSize;
    float lineHeight = 0.0f;
    float ascender = 0.0f;
    GUITextPosition caret;
    float caretX = 0.0f;
    // Microseconds of z::GUIClock; the caret pulse counts from it.
    double lastInputTime;
    GUITextPosition anchor;
    bool selectionEmpty = true;
    bool metricsDirty = true;
    bool textDirty = true;
    bool scrollDirty = true;
    bool caretDirty = true;
    bool scrollToCaret = false;
    UndoStack undoStack;
    bool replaying = false;
    std::vector<Poco::AutoPtr<UndoableAction>> pendingSteps;
    ColorRGBA textColor;
    ColorRGBA cursorColor;
    ColorRGBA selectionColor;
    GUITextMeasurer* measurer = nullptr;
    bool cursorPushed = false;
};

}
