/*
 * Implements a single-line editable text field over UTF-8 text, with caret and anchor as
 * code-point columns on row 0. Edits go through InsertText and Delete, which record InsertStep or
 * DeleteStep objects into pendingSteps; EndCommand then groups them into one undo entry. Undo and
 * Redo replay those steps through the same operations with replaying set, so the replay itself is
 * not recorded. Setters only raise dirty flags, and UpdateLayoutCache recomputes metrics, text
 * width, scroll and caret in that order when drawing or hit-testing. While a composition
 * (markedText) is open, most editing and selection operations return early.
 */
#include "z_GUITextField.h"

#include "z_Factory.h"
#include "z_FlagScope.h"
#include "z_GUIClock.h"
#include "z_GUIDefaultFont.h"
#include "z_GUITextEditCommands.h"
#include "z_GUITextMeasurer.h"
#include "z_GUITheme.h"
#include "z_Graphics2D.h"
#include "z_Key.h"
#include "z_Text.h"
#include "z_UndoableActionGroup.h"

#include <Poco/Exception.h>
#include <Poco/RegularExpression.h>
#include <Poco/Unicode.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace z
{

namespace
{

// Creates text fields for the factory under the name "textField".
class textFieldViewFactory : public FactoryBase<GUIView>
{
public:
    textFieldViewFactory() : FactoryBase<GUIView>("textField", typeid(GUITextField)) {}

    GUIView* Create() override { return new GUITextField(); }
};

// A namespace-scope instance, constructed during static initialisation.
textFieldViewFactory textFieldFactory;

// The field's patterns, compiled once.
const Poco::RegularExpression& NonWordOrEndPattern()
{
    // Matches a non-word character or the end of the text. It is compiled and studied once, on
    // first use.
    static const Poco::RegularExpression pattern("\\W|$", Poco::RegularExpression::RE_UTF8 | Poco::RegularExpression::RE_NO_UTF8_CHECK, true);
    return pattern;
}

const Poco::RegularExpression& WordOrEndPattern()
{
    static const Poco::RegularExpression pattern("\\w|$", Poco::RegularExpression::RE_UTF8 | Poco::RegularExpression::RE_NO_UTF8_CHECK, true);
    return pattern;
}

// The field's text is always valid UTF-8, so code points are counted by their lead bytes.
std::size_t CountCodePoints(const std::string& text, std::size_t bytes = std::string::npos)
{
    // bytes limits the count to a prefix. Example: in "héllo", a limit of 3 bytes counts "h" and
    // the lead byte of "é" but skips its continuation byte, giving 2.
    const std::size_t end = std::min(bytes, text.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < end; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++count;
    return count;
}

// Returns the byte offset where code point number codePoints begins, or the size of the text when
// it is past the end. Example: 2 in "héllo" gives 3.
std::size_t ByteOffset(const std::string& text, std::size_t codePoints)
{
    std::size_t i = 0;
    for (; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
        {
            if (codePoints == 0)
                return i;
            --codePoints;
        }
    return text.size();
}

std::string CodePoints(const std::string& text, std::size_t start, std::size_t count)
{
    const std::size_t from = ByteOffset(text, start);
    const std::size_t to = ByteOffset(text, start + std::min(count, text.size()));
    return text.substr(from, to - from);
}

// The code point that begins at byte i, or -1.
int CodePointAt(const std::string& text, std::size_t i)
{
    // -1 at or past the end. Decoding is unchecked and relies on the text being valid UTF-8.
    if (i >= text.size())
        return -1;
    auto it = text.begin() + static_cast<std::ptrdiff_t>(i);
    return static_cast<int>(utf8::unchecked::next(it));
}

bool IsSeparator(int codePoint)
{
    // -1 (no character) is never a separator; any other code point is one when Unicode puts it in
    // the separator category.
    if (codePoint < 0)
        return false;
    Poco::Unicode::CharacterProperties properties;
    Poco::Unicode::properties(codePoint, properties);
    return properties.category == Poco::Unicode::UCP_SEPARATOR;
}

// The offset, in code points, of the first match in text; nothing on no match or a matcher error.
bool FirstMatch(const Poco::RegularExpression& pattern, const std::string& text, std::size_t& offset, std::size_t& length)
{
    try
    {
        Poco::RegularExpression::Match match;
        // Since the field's patterns end in |$, they match at the text's end when nothing earlier
        // matches, giving the text's length as the offset.
        if (pattern.match(text, 0, match) == 0 || match.offset == std::string::npos)
            return false;
        // Byte offsets from the matcher are turned into code-point counts for the caret.
        offset = CountCodePoints(text, match.offset);
        length = CountCodePoints(text.substr(match.offset, match.length));
        return true;
    }
    catch (const Poco::Exception&)
    {
        return false;
    }
}

// The field's undo steps, replayed through the responder operations.
class InsertStep : public UndoableAction
{
public:
    // Undo selects the inserted characters and deletes them; Redo puts the caret back and inserts
    // again. Both run while replaying is set, so the steps their edits would record are dropped.
    InsertStep(GUITextResponder& view, std::size_t index, std::string text, std::size_t length)
        : view(view), index(index), text(std::move(text)), length(length)
    {
    }
    bool Undo() override
    {
        view.ClearSelection();
        view.SelectRange(index, length);
        view.Delete();
        return true;
    }
    bool Redo() override
    {
        view.ClearSelection();
        view.SetCaretIndex(index, false);
        view.InsertText(text);
        return true;
    }

private:
    GUITextResponder& view;
    std::size_t index;
    std::string text;
    std::size_t length;
};

class DeleteStep : public UndoableAction
{
public:
    // count: the selected characters deleted; 0 for one character before the caret.
    DeleteStep(GUITextResponder& view, std::size_t index, std::string text, std::size_t count)
        : view(view), index(index), text(std::move(text)), count(count)
    {
    }
    // Undo inserts the deleted text at its index again and, for a selection, selects it once more.
    bool Undo() override
    {
        view.ClearSelection();
        view.SetCaretIndex(index, false);
        view.InsertText(text);
        if (count != 0)
            view.SelectRange(index, count);
        return true;
    }
    // A single-character step puts the caret just after the character and deletes backwards, as
    // the original deletion did.
    bool Redo() override
    {
        view.ClearSelection();
        if (count != 0)
            view.SelectRange(index, count);
        else
            view.SetCaretIndex(index + 1, false);
        view.Delete();
        return true;
    }

private:
    GUITextResponder& view;
    std::size_t index;
    std::string text;
    std::size_t count;
};


}

GUITextField::GUITextField()
    : font(GUIDefaultFont)
    , fontSize(GUIDefaultFontSize)
    , lastInputTime(GUIClock::GetMicroseconds())
{
    GUITheme* theme = GUITheme::GetInstance();
    backgroundColor = theme->GetColor("textField.background");
    outlineColor = theme->GetColor("textField.outline");
    textColor = theme->GetColor("textField.text");
    cursorColor = theme->GetColor("textField.cursor");
    selectionColor = theme->GetColor("textField.selection");
    for (const unsigned bit : {GUIViewFlag::GLOSS, GUIViewFlag::GLOSS_BOTTOM, GUIViewFlag::POINTER, GUIViewFlag::FOCUSABLE,
                               GUIViewFlag::TEXT_INPUT, GUIViewFlag::HOVER})
        flags.set(bit);
    // The first text rectangle is the frame less the insets; OnLayout recomputes it.
    textRect = {frame.x + insets.left, frame.y + insets.top, frame.w - insets.left - insets.right,
                frame.h - insets.top - insets.bottom};
}

GUITextField::~GUITextField()
{
    // Pops the cursor only if OnPointerEnter pushed it and OnPointerLeave has not popped it yet.
    if (cursorPushed)
        if (Display* display = Display::GetCurrent())
            display->PopCursor();
}

// ---- Appearance ----

void GUITextField::SetTextAlignment(const GUIAlignment& value)
{
    if (value == textAlignment)
        return;
    textAlignment = value;
    // OnLayout recomputes the text rectangle. Alignment changes where the text sits, so scroll and
    // caret are redone.
    OnLayout();
    textDirty = scrollDirty = caretDirty = true;
}

void GUITextField::SetInsets(const GUIMargins& value)
{
    if (value == insets)
        return;
    insets = value;
    OnLayout();
    textDirty = scrollDirty = caretDirty = true;
}

void GUITextField::SetFont(int fontId)
{
    if (fontId == font)
        return;
    font = fontId;
    metricsDirty = textDirty = scrollDirty = caretDirty = true;
}

void GUITextField::SetFontSize(int points)
{
    // The stored size is in pixels at the view's scale, so compare what it would become.
    const int pixels = static_cast<int>(std::floor(static_cast<float>(points) * scale));
    // Example: 10 points at scale 2 gives floor(20.0) = 20, so a repeat call is a no-op.
    if (pixels == fontSize)
        return;
    fontSize = pixels;
    MarkAllDirty();
}

void GUITextField::SetTextRect(const Rectangle<float>& rect)
{
    // The text's width does not depend on the rectangle, so only scroll and caret are redone.
    textRect = rect;
    scrollDirty = caretDirty = true;
}

void GUITextField::SetMeasurer(GUITextMeasurer* value)
{
    measurer = value;
    MarkAllDirty();
}

void GUITextField::MarkAllDirty()
{
    metricsDirty = textDirty = scrollDirty = caretDirty = true;
}

// The same lookup as the text area's, with its own static adapter: a plugged measurer wins, then
// the given or display graphics; null when neither exists.
GUITextMeasurer* GUITextField::Measurer(Graphics2D* graphics)
{
    if (measurer)
        return measurer;
    if (!graphics && GUIView::displayServices.graphics)
        graphics = GUIView::displayServices.graphics();
    if (!graphics)
        return nullptr;
    static std::unique_ptr<Graphics2DTextMeasurer> adapter;
    static Graphics2D* adapted = nullptr;
    if (adapted != graphics)
    {
        adapter = std::make_unique<Graphics2DTextMeasurer>(*graphics);
        adapted = graphics;
    }
    return adapter.get();
}

// Removes the offset that UpdateScroll put on the text, so x becomes a position within the text.
// Overflowing text uses the scroll offset; otherwise the alignment decides. Example: a 100-wide
// text centred in 200 starts at 50, so x 70 becomes 20.
std::size_t GUITextField::GetIndexAtX(float x)
{
    UpdateLayoutCache();
    if (textWidth > textRect.w)
        x -= scrollOffset.x;
    else if (textAlignment.h == 2)
        x -= (textRect.w - textWidth) / 2.0f;
    else if (textAlignment.h == 3)
        x -= textRect.w - textWidth;
    return IndexAtLocalX(x);
}

std::size_t GUITextField::IndexAtLocalX(float x)
{
    GUITextMeasurer* m = Measurer(nullptr);
    // With no measurer the caret's column is returned unchanged.
    if (!m)
        return caret.column;
    // The measured index is clamped to the text's length.
    return std::min(m->GetTextIndexAtX(fontSize, text, font, x), textLength);
}

float GUITextField::GetCaretPulse(double microseconds) const
{
    // For 0.6 s after the last input the caret is fully lit. After that, |cos| scaled by 0.66 plus
    // 0.33 pulses it between 0.33 and 0.99. Example: about 0.349 s into the pulse the cosine's
    // argument reaches π/2, giving 0.33.
    const double t = microseconds - lastInputTime;
    if (t < 600000.0)
        return 1.0f;
    return static_cast<float>(std::fabs(std::cos((t - 600000.0) * 4.5e-6)) * static_cast<double>(0.66f) +
                              static_cast<double>(0.33f));
}

// ---- Layout cache ----

void GUITextField::UpdateLayoutCache()
{
    GUITextMeasurer* m = Measurer(nullptr);
    // Metrics come before the text because textHeight copies lineHeight.
    if (metricsDirty && m)
    {
        lineHeight = m->GetFontLineHeight(fontSize, font);
        ascender = m->GetFontAscender(fontSize, font);
        metricsDirty = false;
    }
    if (textDirty && m)
    {
        textWidth = m->GetTextWidth(fontSize, text, font);
        textHeight = lineHeight;
        textLength = CountCodePoints(text);
        textDirty = false;
    }
    // Scroll is recomputed even without a measurer, using the widths last measured.
    if (scrollDirty)
        UpdateScroll();
    if (caretDirty && m)
    {
        UpdateCaret();
        // A caret brought into sight moves the scroll; show it from this drawing on.
        if (scrollDirty)
            UpdateScroll();
    }
}

void GUITextField::UpdateScroll()
{
    scrollOffset = {0.0f, 0.0f};
    // The field scrolls only while focused and overflowing. Otherwise the alignment places the
    // text and left alignment keeps offset 0.
    if (focused && textWidth > textRect.w)
        scrollOffset.x = std::round((textRect.w - textWidth) * scrollFraction);
    else if (textAlignment.h == 2)
    {
        // For centre and right alignment the matching fraction is stored. The first branch reads
        // it once the field is focused and overflowing, so the text starts scrolled to the same
        // side.
        scrollFraction = 0.5f;
        scrollOffset.x = (textRect.w - textWidth) * 0.5f;
    }
    else if (textAlignment.h == 3)
    {
        scrollFraction = 1.0f;
        scrollOffset.x = textRect.w - textWidth;
    }
    // Vertical alignment 2 centres the line, 3 puts it at the bottom, and any other value keeps it
    // at the top.
    if (textAlignment.v == 2)
        scrollOffset.y = (textRect.h - textHeight) * 0.5f;
    else if (textAlignment.v == 3)
        scrollOffset.y = textRect.h - textHeight;
    scrollDirty = false;
}

void GUITextField::UpdateCaret()
{
    GUITextMeasurer* m = Measurer(nullptr);
    // The caret's x is the measured width of the text before its column.
    caretX = m->GetTextWidth(fontSize, CodePoints(text, 0, caret.column), font);
    caretDirty = false;
    if (!scrollToCaret)
        return;
    scrollToCaret = false;
    if (textWidth <= textRect.w)
        return;
    // The fraction is chosen so the caret lands exactly on the left or the right edge. Example: a
    // 100-wide rectangle, 300-wide text, caretX 250 and offset 0 give (100 - 250) / (100 - 300) =
    // 0.75, an offset of -150, and the caret at 100.
    if (scrollOffset.x + caretX < 0.0f)
    {
        scrollFraction = -caretX / (textRect.w - textWidth);
        scrollDirty = true;
    }
    else if (scrollOffset.x + caretX > textRect.w)
    {
        scrollFraction = (textRect.w - caretX) / (textRect.w - textWidth);
        scrollDirty = true;
    }
}

// ---- Caret and selection helpers ----

std::size_t GUITextField::SelectionStart() const
{
    // Both ends are clamped to the text's length, in case a column outlived a shorter text.
    return std::min(std::min(caret.column, anchor.column), textLength);
}

std::size_t GUITextField::SelectionEnd() const
{
    return std::min(std::max(caret.column, anchor.column), textLength);
}

void GUITextField::PlaceCaret(std::size_t column, bool scroll)
{
    // Every position lies on row 0 and is clamped to the text.
    caret = {std::min(column, textLength), 0};
    caretDirty = true;
    if (scroll)
        scrollToCaret = true;
}

void GUITextField::BeginSelect()
{
    // The anchor is set only when nothing is selected, so repeated extensions keep the anchor
    // where the selection began.
    if (selectionEmpty)
        anchor = caret;
}

void GUITextField::EndSelect()
{
    // A selection exists exactly when caret and anchor differ.
    selectionEmpty = caret == anchor;
}

std::size_t GUITextField::WordRightTarget() const
{
    // The caret moves past the end of the first word-pattern match after it; with no match it goes
    // to the end of the text.
    const std::string after = CodePoints(text, caret.column, std::string::npos);
    std::size_t offset = 0, length = 0;
    if (!FirstMatch(UTF8WordPattern(), after, offset, length))
        return textLength;
    return caret.column + offset + length;
}

std::size_t GUITextField::WordLeftTarget() const
{
    // The text before the caret is reversed, so the match is measured backwards from the caret.
    const std::string before = UTF8Reverse(CodePoints(text, 0, caret.column));
    std::size_t offset = 0, length = 0;
    if (!FirstMatch(UTF8WordPattern(), before, offset, length))
        return 0;
    return caret.column - std::min(caret.column, offset + length);
}

// ---- Undo recording ----

void GUITextField::Record(UndoableAction* step)
{
    // The AutoPtr takes the new step's reference, so a step dropped during replay is released
    // here.
    Poco::AutoPtr<UndoableAction> held(step);
    if (!replaying)
        pendingSteps.push_back(held);
}

void GUITextField::EndCommand()
{
    // All steps pending since the last command become one undo entry.
    if (pendingSteps.empty())
        return;
    Poco::AutoPtr<UndoableActionGroup> group(new UndoableActionGroup());
    for (const auto& step : pendingSteps)
        group->Add(step);
    pendingSteps.clear();
    undoStack.Add(group.cast<UndoableAction>());
}

void GUITextField::CommitText()
{
    // changedEvent fires only when the text differs from what was last committed.
    if (text == committedText)
        return;
    committedText = text;
    changedEvent.Notify(this, VoidEventArg());
}

// ---- Responder: text ----

void GUITextField::SetText(const std::string& value)
{
    // The history is cleared before the comparison, so even setting the same text drops the undo
    // steps.
    undoStack.Clear();
    const std::string clean = UTF8Sanitize(value);
    if (clean == text)
        return;
    ClearSelection();
    anchor = caret = {0, 0};
    text = clean;
    // Text set this way counts as committed, so it raises no changedEvent on its own.
    committedText = clean;
    textLength = CountCodePoints(text);
    textWidth = textHeight = 0.0f;
    textDirty = scrollDirty = caretDirty = true;
}

void GUITextField::InsertText(const std::string& value)
{
    if (!selectionEmpty)
    {
        // A selected composition was never recorded as inserted; recording its removal would
        // make Undo bring back text the user never committed.
        if (!markedText.empty())
        {
            FlagScope scope(replaying);
            Delete();
        }
        else
            Delete();
    }
    const std::string clean = UTF8Sanitize(value);
    // An empty insertion changes nothing; recording it would make its undo delete a character.
    if (clean.empty())
        return;
    const std::size_t length = CountCodePoints(clean);
    // The step is recorded before the text changes, so it holds the index where the insertion
    // began.
    const std::size_t at = std::min(caret.column, textLength);
    Record(new InsertStep(*this, at, clean, length));
    text.insert(ByteOffset(text, at), clean);
    textLength += length;
    PlaceCaret(at + length, true);
    textDirty = scrollDirty = true;
    // The insertion is closed as its own undo entry; the deletion of a selection above already
    // closed its own inside Delete.
    EndCommand();
}

// ---- Responder: deleting ----

void GUITextField::Delete()
{
    // A composition was never recorded as inserted: only its own replacement may remove it.
    if (ComposingOutsideReplay())
        return;
    if (!selectionEmpty)
    {
        const std::size_t start = SelectionStart();
        const std::size_t end = SelectionEnd();
        // An empty but flagged selection deletes nothing; it only collapses the caret to its
        // start.
        if (end > start)
        {
            const std::size_t from = ByteOffset(text, start);
            const std::size_t to = ByteOffset(text, end);
            Record(new DeleteStep(*this, start, text.substr(from, to - from), end - start));
            text.erase(from, to - from);
            textLength -= end - start;
        }
        PlaceCaret(start, true);
        selectionEmpty = true;
        textDirty = scrollDirty = true;
    }
    else if (caret.column > 0)
    {
        // Removes the single code point before the caret, by its byte span.
        const std::size_t at = std::min(caret.column, textLength) - 1;
        const std::size_t from = ByteOffset(text, at);
        const std::size_t to = ByteOffset(text, at + 1);
        Record(new DeleteStep(*this, at, text.substr(from, to - from), 0));
        text.erase(from, to - from);
        textLength -= 1;
        PlaceCaret(at, true);
        textDirty = scrollDirty = true;
    }
    EndCommand();
}

void GUITextField::DeleteForward()
{
    if (!markedText.empty())
        return;
    if (!selectionEmpty)
    {
        Delete();
        return;
    }
    // At the end of the text there is nothing ahead to delete.
    if (caret.column >= textLength)
        return;
    // Stepping right and deleting backwards records the character as a single-character step at
    // its index.
    MoveRight();
    Delete();
}

// The line and word deletions delete only what their selection step selected: with nothing
// selected (at the start or the end of the text) they do nothing rather than delete the
// character on the other side.

void GUITextField::DeleteToLineStart(bool)
{
    if (!markedText.empty())
        return;
    if (selectionEmpty)
        SelectToLineStart(false);
    if (!selectionEmpty)
        Delete();
}

void GUITextField::DeleteToLineEnd(bool)
{
    if (!markedText.empty())
        return;
    if (selectionEmpty)
        SelectToLineEnd(false);
    if (!selectionEmpty)
        Delete();
}

void GUITextField::DeleteWordBackward()
{
    if (!markedText.empty())
        return;
    if (selectionEmpty)
        SelectWordLeft();
    if (!selectionEmpty)
        Delete();
}

void GUITextField::DeleteWordForward()
{
    if (!markedText.empty())
        return;
    if (selectionEmpty)
        SelectWordRight();
    if (!selectionEmpty)
        Delete();
}

// ---- Responder: moving ----

void GUITextField::MoveRight()
{
    // With a selection, Right collapses it to its end rather than moving on.
    if (!selectionEmpty)
    {
        const std::size_t end = SelectionEnd();
        ClearSelection();
        PlaceCaret(end, true);
    }
    else if (caret.column < textLength)
        PlaceCaret(caret.column + 1, true);
}

void GUITextField::MoveLeft()
{
    // With a selection, Left collapses it to its start.
    if (!selectionEmpty)
    {
        const std::size_t start = SelectionStart();
        ClearSelection();
        PlaceCaret(start, true);
    }
    else if (caret.column > 0)
        PlaceCaret(caret.column - 1, true);
}

// The field has one row, so up, down, start and end all go to the text's ends.
void GUITextField::MoveUp() { MoveToLineStart(false); }
void GUITextField::MoveDown() { MoveToLineEnd(false); }
void GUITextField::MoveToStart() { MoveToLineStart(false); }
void GUITextField::MoveToEnd() { MoveToLineEnd(false); }

void GUITextField::MoveToLineEnd(bool)
{
    ClearSelection();
    PlaceCaret(textLength, true);
}

void GUITextField::MoveToLineStart(bool)
{
    ClearSelection();
    PlaceCaret(0, true);
}

void GUITextField::MoveWordRight()
{
    ClearSelection();
    PlaceCaret(WordRightTarget(), true);
}

void GUITextField::MoveWordLeft()
{
    ClearSelection();
    PlaceCaret(WordLeftTarget(), true);
}

// ---- Responder: selecting ----

void GUITextField::SelectRight()
{
    // At the end of the text there is nothing to extend over.
    if (caret.column >= textLength)
        return;
    BeginSelect();
    PlaceCaret(caret.column + 1, true);
    EndSelect();
}

void GUITextField::SelectLeft()
{
    if (caret.column == 0)
        return;
    BeginSelect();
    PlaceCaret(caret.column - 1, true);
    EndSelect();
}

void GUITextField::SelectUp() { SelectToLineStart(false); }
void GUITextField::SelectDown() { SelectToLineEnd(false); }
void GUITextField::SelectToEnd() { SelectToLineEnd(false); }
void GUITextField::SelectToStart() { SelectToLineStart(false); }

void GUITextField::SelectToLineEnd(bool)
{
    BeginSelect();
    PlaceCaret(textLength, true);
    EndSelect();
}

void GUITextField::SelectToLineStart(bool)
{
    BeginSelect();
    PlaceCaret(0, true);
    EndSelect();
}

void GUITextField::SelectWordRight()
{
    BeginSelect();
    PlaceCaret(WordRightTarget(), true);
    EndSelect();
}

void GUITextField::SelectWordLeft()
{
    BeginSelect();
    PlaceCaret(WordLeftTarget(), true);
    EndSelect();
}

// ---- Responder: caret and selection ----

void GUITextField::SetCaretPosition(const GUITextPosition& position, bool scroll)
{
    if (ComposingOutsideReplay())
        return;
    // The row is ignored and the column clamped; an unchanged position does nothing.
    const GUITextPosition target{std::min(position.column, textLength), 0};
    if (target == caret)
        return;
    PlaceCaret(target.column, scroll);
}

void GUITextField::SetCaretIndex(std::size_t index, bool scroll)
{
    SetCaretPosition({index, 0}, scroll);
}

// Selects the run around the caret. Next to a separator it selects separators up to a word
// character; otherwise word characters up to a non-word one. Example: "foo bar" with the caret at
// 5 finds " " one back and the end two ahead, selecting [4,7], which is "bar".
void GUITextField::Select()
{
    if (!markedText.empty())
        return;
    const std::size_t at = std::min(caret.column, textLength);
    const std::string after = CodePoints(text, at, std::string::npos);
    const std::string before = UTF8Reverse(CodePoints(text, 0, at));
    const bool space = IsSeparator(CodePointAt(after, 0)) || IsSeparator(CodePointAt(before, 0));
    const Poco::RegularExpression& pattern = space ? WordOrEndPattern() : NonWordOrEndPattern();
    std::size_t endOffset = 0, startOffset = 0, length = 0;
    FirstMatch(pattern, after, endOffset, length);
    FirstMatch(pattern, before, startOffset, length);
    // Direction 2 leaves the caret at the selection's end.
    SetSelection({{at - std::min(at, startOffset), 0}, {at + endOffset, 0}, 2});
}

void GUITextField::ClearSelection()
{
    // During a composition the selection stays, since it marks the composed text.
    if (markedText.empty())
        selectionEmpty = true;
}

void GUITextField::SelectAll()
{
    if (!markedText.empty())
        return;
    // Anchor at the start and caret at the end, without scrolling.
    anchor = {0, 0};
    PlaceCaret(textLength, false);
    EndSelect();
}

GUITextRange GUITextField::GetSelection()
{
    if (selectionEmpty)
    {
        const GUITextPosition at{std::min(caret.column, textLength), 0};
        return {at, at, 0};
    }
    // Direction is 1 when the caret is at the start side and 2 when it is at the end; an empty
    // selection gives 0.
    return {{SelectionStart(), 0}, {SelectionEnd(), 0}, caret.column <= anchor.column ? 1 : 2};
}

void GUITextField::SetSelection(const GUITextRange& range)
{
    if (ComposingOutsideReplay())
        return;
    GUITextPosition start{std::min(range.start.column, textLength), 0};
    GUITextPosition end{std::min(range.end.column, textLength), 0};
    // The ends are ordered first, so direction alone decides which end gets the caret.
    if (end < start)
        std::swap(start, end);
    if (range.direction == 0 || range.direction == 1)
    {
        PlaceCaret(start.column, false);
        anchor = end;
    }
    else if (range.direction == 2)
    {
        PlaceCaret(end.column, false);
        anchor = start;
    }
    EndSelect();
}

void GUITextField::SelectRange(std::size_t index, std::size_t count)
{
    if (ComposingOutsideReplay())
        return;
    PlaceCaret(std::min(index, textLength), false);
    // The anchor sits count characters past the caret, clamped. Example: with a 5-character text,
    // SelectRange(3,4) puts the caret at 3 and the anchor at 5.
    anchor = {std::min(textLength, caret.column + std::min(count, textLength)), 0};
    EndSelect();
}

std::string GUITextField::GetSelectedText() const
{
    if (selectionEmpty)
        return {};
    return CodePoints(text, SelectionStart(), SelectionEnd() - SelectionStart());
}

void GUITextField::Undo()
{
    if (!markedText.empty() || !editable)
        return;
    // With replaying set, the edits the steps replay are not recorded as new steps.
    FlagScope scope(replaying);
    undoStack.Undo();
}

void GUITextField::Redo()
{
    if (!markedText.empty() || !editable)
        return;
    FlagScope scope(replaying);
    undoStack.Redo();
}

bool GUITextField::TakesUndo() const
{
    // While composing this reports true even though Undo itself then does nothing.
    return !markedText.empty() || (editable && !undoStack.GetUndoAction().isNull());
}

bool GUITextField::TakesRedo() const
{
    return !markedText.empty() || (editable && !undoStack.GetRedoAction().isNull());
}

// ---- View ----

bool GUITextField::IsShiftDown() const
{
    const Display* display = Display::GetCurrent();
    return display && (display->IsKeyDown(Key::LEFT_SHIFT) != 0 || display->IsKeyDown(Key::RIGHT_SHIFT) != 0);
}

void GUITextField::OnPointers(const std::vector<Pointer>& pointers)
{
    if (!markedText.empty())
        return;
    lastInputTime = GUIClock::GetMicroseconds();
    // Each pointer is dispatched first, then the first pointer's release decides on a multi-click
    // selection.
    for (const Pointer& pointer : pointers)
        DispatchPointer(pointer.state, pointer.id, pointer.x, pointer.y, pointer.button);
    if (pointers.empty())
        return;
    const Pointer& first = pointers.front();
    if (first.state != PointerState::UP)
        return;
    // Three clicks select the whole text; two select the run around the caret.
    if (first.clickCount == 3)
    {
        MoveToLineStart(false);
        SelectToLineEnd(false);
    }
    else if (first.clickCount == 2)
        Select();
}

void GUITextField::OnPointerDown(int, float x, float y, int)
{
    const glm::vec2 local = ConvertFromRoot({x, y});
    const std::size_t g = GetIndexAtX(local.x - frame.x - insets.left);
    if (IsShiftDown())
    {
        if (!selectionEmpty)
        {
            const std::size_t start = SelectionStart();
            const std::size_t end = SelectionEnd();
            // Shift-click keeps the selection end farther from the click as the anchor. Example:
            // with [2,8] selected, a click at 3 keeps 8 as the anchor; a click at 9 keeps 2.
            const bool nearerStart = g <= start || (g < end && g - start < end - g);
            anchor = {nearerStart ? end : start, 0};
        }
        else
            anchor = caret;
        PlaceCaret(g, true);
        EndSelect();
    }
    else
    {
        ClearSelection();
        PlaceCaret(g, true);
        // A plain click drops the selection and starts a new anchor for dragging.
        anchor = caret;
    }
}

void GUITextField::OnPointerMove(int, float x, float y, int)
{
    const glm::vec2 local = ConvertFromRoot({x, y});
    // A drag moves only the caret, so the selection runs from the anchor set on pointer down.
    PlaceCaret(GetIndexAtX(local.x - frame.x - insets.left), true);
    EndSelect();
}

void GUITextField::OnPointerEnter()
{
    // cursorPushed keeps the cursor pushed once, however often the pointer enters.
    if (Display* display = Display::GetCurrent(); display && !cursorPushed)
    {
        display->PushCursor(3);
        cursorPushed = true;
    }
}

void GUITextField::OnPointerLeave()
{
    if (Display* display = Display::GetCurrent(); display && cursorPushed)
    {
        display->PopCursor();
        cursorPushed = false;
    }
}

void GUITextField::OnLayout()
{
    const Rectangle<float> rect{frame.x + insets.left, frame.y + insets.top, frame.w - insets.left - insets.right,
                                frame.h - insets.top - insets.bottom};
    // The caret is redone only if the rectangle changed, while scroll is always redone.
    if (rect.x != textRect.x || rect.y != textRect.y || rect.w != textRect.w || rect.h != textRect.h)
        caretDirty = true;
    textRect = rect;
    scrollDirty = true;
}

bool GUITextField::OnKey(const Display::KeyEventData& data)
{
    // Every key is reported as handled, even when the field is read-only or composing.
    if (!editable || !markedText.empty())
        return true;
    lastInputTime = GUIClock::GetMicroseconds();
    // Only key events whose action is 2 edit the text.
    if (data.action != 2)
        return true;
    const TextEditAction::Type action = TextEditKeyMap::Find(data.key, data.modifiers);
    // Enter commits the text. Any other action goes through the shared command table, which
    // ignores actions it does not list.
    if (action == TextEditAction::NEWLINE)
        CommitText();
    else
        RunTextEditCommand(*this, action);
    return true;
}

void GUITextField::OnTextInput(const std::string& value)
{
    if (editable)
        InsertText(value);
}

void GUITextField::OnTextEdit(const std::string& value, int, int)
{
    if (!editable)
        return;
    // The first composition replaces a selection through a normal, recorded deletion.
    if (markedText.empty() && !selectionEmpty)
        Delete();
    const std::string clean = UTF8Sanitize(value);
    markedText = clean;
    // The previous composition stands selected, so inserting replaces it.
    FlagScope scope(replaying);
    GUITextRange range = GetSelection();
    // The new composition is selected with the caret at its end, so the next update replaces it.
    range.end.column = range.start.column + CountCodePoints(clean);
    range.direction = 2;
    InsertText(clean);
    SetSelection(range);
}

void GUITextField::OnFocusGained()
{
    focused = true;
    // The text on focus becomes the baseline, so losing focus commits only if it changed.
    committedText = text;
    if (selectAllOnFocus)
        SelectAll();
    scrollDirty = true;
    focusGainedEvent.Notify(this, VoidEventArg());
}

void GUITextField::OnFocusLost()
{
    focused = false;
    scrollDirty = true;
    // Losing focus puts the caret at the start, clears the selection and commits.
    caret = anchor = {0, 0};
    caretDirty = true;
    selectionEmpty = true;
    CommitText();
    focusLostEvent.Notify(this, VoidEventArg());
}

void GUITextField::SetScale(float newScale)
{
    // Insets and font size scale by the ratio of the scales, as in the text area; other scales go
    // straight to the base class.
    if (newScale != scale && newScale > 0.0f && std::isfinite(newScale))
    {
        const float ratio = newScale / scale;
        insets = {insets.top * ratio, insets.bottom * ratio, insets.left * ratio, insets.right * ratio};
        fontSize = static_cast<int>(static_cast<float>(fontSize) * ratio);
        MarkAllDirty();
    }
    GUIView::SetScale(newScale);
}

void GUITextField::DrawContent(Graphics2D& graphics)
{
    // Measure with the graphics being drawn with unless a measurer was plugged in.
    Graphics2DTextMeasurer drawing(graphics);
    GUITextMeasurer* const plugged = measurer;
    GUITextMeasurer* const m = plugged ? plugged : &drawing;
    // The temporary measurer is installed only for the layout pass and then swapped back, so the
    // field keeps no pointer to this local object.
    measurer = m;
    UpdateLayoutCache();
    measurer = plugged;

    const bool active = focused && editable;
    if (active)
    {
        if (GetFlag(GUIViewFlag::ROUNDED))
            graphics.StrokeRoundedRect(frame, outlineColor, 1.0f, 3.0f);
        else
            graphics.StrokeRect(frame, outlineColor, 1.0f);
    }
    // Clipping is pushed only when the text overflows the rectangle.
    const bool clip = textWidth > textRect.w || textHeight > textRect.h;
    if (clip)
    {
        const glm::vec2 origin = ConvertToRoot({textRect.x, textRect.y});
        // The clip is given in root coordinates, widened outward to whole pixels.
        graphics.PushClipRectAbsolute({static_cast<std::int32_t>(std::floor(origin.x)),
                                       static_cast<std::int32_t>(std::floor(origin.y)),
                                       static_cast<std::int32_t>(std::ceil(textRect.w)),
                                       static_cast<std::int32_t>(std::ceil(textRect.h))});
    }
    const float x0 = textRect.x + scrollOffset.x;
    const float y0 = textRect.y + scrollOffset.y;
    if (!selectionEmpty)
    {
        const float from = m->GetTextWidth(fontSize, CodePoints(text, 0, SelectionStart()), font);
        const float to = m->GetTextWidth(fontSize, CodePoints(text, 0, SelectionEnd()), font);
        // The highlight spans the measured widths before the selection's start and end.
        graphics.FillRect({x0 + from, y0, to - from, lineHeight}, selectionColor);
    }
    // The placeholder shows only when the field is unfocused and empty, drawn at a third of the
    // text's alpha.
    if (!focused && text.empty() && !placeholder.empty())
    {
        ColorRGBA hint = textColor;
        hint.a *= 0.33f;
        graphics.DrawTextInRect(textRect, fontSize, hint, textAlignment.h, textAlignment.v, placeholder, font, 0);
    }
    ColorRGBA color = textColor;
    if (!GetFlag(GUIViewFlag::ENABLED))
        color.a *= 0.5f;
    graphics.DrawText({x0, y0 + ascender}, fontSize, color, text, font, frame.w + std::fabs(scrollOffset.x), 0);
    if (clip)
        graphics.PopClipRect();
    if (active)
    {
        const float cx = x0 + caretX;
        // The caret is drawn only while its x and the line's top lie within the frame. The pulse
        // dims every component, alpha included, and the caret is at least one pixel wide.
        if (cx >= frame.x && cx <= frame.x + frame.w && y0 >= frame.y && y0 <= frame.y + frame.h)
        {
            const float pulse = GetCaretPulse(GUIClock::GetMicroseconds());
            const ColorRGBA c{cursorColor.r * pulse, cursorColor.g * pulse, cursorColor.b * pulse, cursorColor.a * pulse};
            graphics.FillRect({cx, y0, std::max(scale, 1.0f), lineHeight}, c);
        }
    }
}

}
