/*
 * Holds and edits multi-line text as a deque of line records. Each record has its text, its length
 * in characters, and a wrapped flag that marks a soft break, one that holds no newline. Positions
 * are {column, line} pairs, and conversions to and from flat character indices use record starts
 * that RecordStart caches lazily. The caret and the anchor define the selection; the Select*
 * commands surround the Move* commands with BeginSelect and EndSelect so that the anchor is kept.
 * Every edit sends its undo steps to AddUndo and ends in Finish, which marks layout and search
 * stale and commits the pending steps as one undo group.
 */
#include "z_GUITextArea.h"

#include "z_Factory.h"
#include "z_GUITextMeasurer.h"
#include "z_GUITextUndo.h"
#include "z_Text.h"
#include "z_TextUtilities.h"
#include "z_UndoableActionGroup.h"

#include <Poco/Exception.h>
#include <Poco/RegularExpression.h>
#include <Poco/Unicode.h>

#include <algorithm>

namespace z
{

namespace
{

class textAreaViewFactory : public FactoryBase<GUIView>
{
public:
    textAreaViewFactory() : FactoryBase<GUIView>("textArea", typeid(GUITextArea)) {}

    // Each call answers a new, separate text area.
    GUIView* Create() override { return new GUITextArea(); }
};

textAreaViewFactory textAreaFactory;

// Characters before the byte offset.
std::size_t CharsBefore(const std::string& text, std::size_t byteOffset)
{
    // Regex match offsets are bytes; this turns them into columns. Example: offset 3 in "é b"
    // covers "é " (2 bytes, then 1), which is 2 characters.
    return UTF8Count(text.substr(0, byteOffset));
}

bool StartsWithSeparator(const std::string& text)
{
    if (text.empty())
        return false;
    Poco::Unicode::CharacterProperties properties;
    // Only the first code point is checked, against the Unicode separator category.
    Poco::Unicode::properties(static_cast<int>(*UTF8Begin(text)), properties);
    return properties.category == Poco::Unicode::UCP_SEPARATOR;
}

// Empty pieces are kept, so the piece count is always one more than the count of '\n'. Example:
// "a\n" gives {"a", ""} and "" gives {""}.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
        {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

GUITextAreaLine MakeAreaLine(std::string text, bool wrapped)
{
    GUITextAreaLine line;
    // The length is counted before text is moved from.
    line.length = UTF8Count(text);
    line.text = std::move(text);
    line.wrapped = wrapped;
    return line;
}

}

// ---- Model ----

std::size_t GUITextArea::RecordLengthWithBreak(std::size_t line) const
{
    // A hard break takes one index and a soft break takes none. Example: an unwrapped "ab" spans 3
    // indices.
    return lines[line].length + (lines[line].wrapped ? 0 : 1);
}

// startsValid counts the leading records whose cached start is current; the loop extends that run
// only as far as i, and i must be below lines.size(). Example: records "ab" (hard), "cd" (soft)
// and "e" give starts 0, 3 and 5.
std::size_t GUITextArea::RecordStart(std::size_t i) const
{
    // The cache is filled lazily by readers; lines itself is not changed.
    auto& records = const_cast<std::deque<GUITextAreaLine>&>(lines);
    if (startsValid == 0)
    {
        startBias = 0;
        records.front().start = 0;
        startsValid = 1;
    }
    for (; startsValid <= i && startsValid < records.size(); ++startsValid)
        records[startsValid].start = records[startsValid - 1].start + RecordLengthWithBreak(startsValid - 1);
    return records[i].start - startBias;
}

std::size_t GUITextArea::PositionToIndex(const GUITextPosition& position) const
{
    // A line past the end maps to the index just past the last record's break.
    if (position.line >= lines.size())
        return RecordStart(lines.size() - 1) + RecordLengthWithBreak(lines.size() - 1);
    // The column may reach length plus the break. Example: with starts 0, 3, 5, position {1, 1}
    // gives 3 + 1 = 4.
    return RecordStart(position.line) + std::min(position.column, RecordLengthWithBreak(position.line));
}

GUITextPosition GUITextArea::IndexToPosition(std::size_t index) const
{
    // The last record starting at or before index, by bisection over the cached starts.
    const std::size_t last = lines.size() - 1;
    std::size_t low = 0;
    std::size_t high = last;
    if (RecordStart(last) <= index)
        low = last;
    else
        while (low < high)
        {
            // Rounding the middle up makes low = middle always advance, so the loop ends.
            const std::size_t middle = low + (high - low + 1) / 2;
            if (RecordStart(middle) <= index)
                low = middle;
            else
                high = middle - 1;
        }
    // The end of a record before a soft break has the same index as the next start: the
    // earlier record holds it.
    while (low > 0 && RecordStart(low) == index && lines[low - 1].wrapped)
        --low;
    // Example: with starts 0, 3, 5 and index 5, the bisection gives record 2, but record 1 is
    // wrapped and so holds the index instead. Then rest = 2 equals record 1's size, and the result
    // is {2, 1}.
    std::size_t rest = index - RecordStart(low);
    for (std::size_t i = low; i < lines.size(); ++i)
    {
        const std::size_t size = RecordLengthWithBreak(i);
        if (rest < size || (rest == size && lines[i].wrapped))
            return {rest, i};
        rest -= size;
    }
    // Only an index past the whole text gets here, and the answer's line is then lines.size().
    return {0, lines.size()};
}

void GUITextArea::JoinWrappedLines()
{
    // Soft breaks take no index, so indices saved before the join still point at the same
    // characters afterwards.
    const std::size_t caretIndex = PositionToIndex(GetCaretPosition());
    const std::size_t anchorIndex = PositionToIndex(anchor);
    std::deque<GUITextAreaLine> joined;
    bool continues = false;
    // Each chain of soft-wrapped records becomes one record that carries the last piece's wrapped
    // flag.
    for (GUITextAreaLine& line : lines)
    {
        if (continues)
        {
            joined.back().text += line.text;
            joined.back().length += line.length;
            joined.back().wrapped = line.wrapped;
        }
        else
            joined.push_back(std::move(line));
        continues = joined.back().wrapped;
    }
    // A soft break at the very end has nothing to join.
    joined.back().wrapped = false;
    lines = std::move(joined);
    MarkAllRecords();
    SetCaretIndex(caretIndex, false);
    anchor = IndexToPosition(anchorIndex);
    layoutDirty = false;
}

// Records without a soft break append '\n'. Example: SetText("ab\n") gives one record "ab", and
// GetText answers "ab\n" again.
std::string GUITextArea::GetText() const
{
    std::string text;
    for (const GUITextLine& line : lines)
    {
        text += line.text;
        if (!line.wrapped)
            text += '\n';
    }
    return text;
}

void GUITextArea::SetText(const std::string& text)
{
    HideCompletion();
    // New text starts a new history, so undo cannot reach back into the old text.
    undoStack.Clear();
    pendingUndo.clear();
    ClearSelection();
    SetCaretPosition({0, 0}, false);
    lines.clear();
    // Tabs become spaces at a width of 4 counted from column 0, and the text is sanitized before
    // splitting.
    const std::string expanded = ExpandTabs(UTF8Sanitize(text), 4, 0);
    if (!expanded.empty())
    {
        std::vector<std::string> pieces = SplitLines(expanded);
        // A final newline gives no empty last record, so GetText and SetText round-trip.
        if (pieces.back().empty())
            pieces.pop_back();
        for (std::string& piece : pieces)
            lines.push_back(MakeAreaLine(std::move(piece), false));
    }
    // Most methods use lines.back() or lines.size() - 1, so at least one record must be there.
    if (lines.empty())
        lines.emplace_back();
    MarkAllRecords();
    scrollbarsDirty = true;
    searchResults.clear();
    layoutDirty = true;
    caretMoved = true;
    modified = true;
    changedSinceCommit = true;
    lastEdit.update();
}

std::string GUITextArea::GetSelectedText() const
{
    if (selectionEmpty)
        return {};
    // GetSelection is not const, so the const version here casts it away.
    GUITextRange r = const_cast<GUITextArea*>(this)->GetSelection();
    if (r.start.line == r.end.line)
        return UTF8Substring(lines[r.start.line].text, static_cast<std::int64_t>(r.start.column),
                             static_cast<std::int64_t>(r.end.column - r.start.column));
    std::string text = UTF8Substring(lines[r.start.line].text, static_cast<std::int64_t>(r.start.column), -1);
    // Breaks follow the same rule as in GetText: only records without a soft break add '\n'.
    if (!lines[r.start.line].wrapped)
        text += '\n';
    for (std::size_t i = r.start.line + 1; i < r.end.line; ++i)
    {
        text += lines[i].text;
        if (!lines[i].wrapped)
            text += '\n';
    }
    text += UTF8Substring(lines[r.end.line].text, 0, static_cast<std::int64_t>(r.end.column));
    return text;
}

// ---- Caret and selection ----

void GUITextArea::ClampCaret()
{
    // A caret past the last record goes to the end of the last record. caretMoved is set even when
    // nothing changed.
    if (caret.line >= lines.size())
        caret = {lines.back().length, lines.size() - 1};
    if (caret.column > lines[caret.line].length)
        caret.column = lines[caret.line].length;
    caretMoved = true;
}

GUITextPosition GUITextArea::GetCaretPosition()
{
    // Clamps a copy, so the stored caret may still lie out of range.
    GUITextPosition position = caret;
    position.line = std::min(position.line, lines.size() - 1);
    position.column = std::min(position.column, lines[position.line].length);
    return position;
}

std::size_t GUITextArea::GetCaretIndex()
{
    return PositionToIndex(GetCaretPosition());
}

// Positions are stored without clamping, and caretMoved is set only when the caret actually
// changes.
void GUITextArea::SetCaretPosition(const GUITextPosition& position, bool scroll)
{
    if (position != caret)
    {
        caret = position;
        caretMoved = true;
    }
    if (scroll)
        scrollToCaret = true;
}

void GUITextArea::SetCaretIndex(std::size_t index, bool scroll)
{
    SetCaretPosition(IndexToPosition(index), scroll);
}

GUITextRange GUITextArea::GetSelection()
{
    // Both ends are clamped to real records before they are compared.
    auto clamp = [this](GUITextPosition p) {
        p.line = std::min(p.line, lines.size() - 1);
        p.column = std::min(p.column, lines[p.line].length);
        return p;
    };
    // The third field is 0 for an empty selection, 1 when the caret lies before the anchor and 2
    // when it lies after.
    const GUITextPosition c = clamp(caret);
    if (selectionEmpty)
        return {c, c, 0};
    const GUITextPosition a = clamp(anchor);
    if (c < a)
        return {c, a, 1};
    return {a, c, 2};
}

void GUITextArea::SetSelection(const GUITextRange& range)
{
    HideCompletion();
    GUITextPosition lo = std::min(range.start, range.end);
    GUITextPosition hi = std::max(range.start, range.end);
    for (GUITextPosition* p : {&lo, &hi})
    {
        p->line = std::min(p->line, lines.size() - 1);
        p->column = std::min(p->column, lines[p->line].length);
    }
    // Direction 2 puts the caret at the end; any other value puts it at the start. Example:
    // SelectRange(3, 4) leaves the caret at index 7.
    if (range.direction == 2)
    {
        SetCaretPosition(hi, false);
        anchor = lo;
    }
    else
    {
        SetCaretPosition(lo, false);
        anchor = hi;
    }
    selectionEmpty = caret == anchor;
}

void GUITextArea::SelectRange(std::size_t index, std::size_t count)
{
    SetSelection({IndexToPosition(index), IndexToPosition(index + count), 2});
}

void GUITextArea::ClearSelection()
{
    // Nothing changes while markedText is non-empty; SelectAll and Select follow the same rule.
    if (!markedText.empty())
        return;
    HideCompletion();
    selectionEmpty = true;
}

void GUITextArea::SelectAll()
{
    if (!markedText.empty())
        return;
    HideCompletion();
    anchor = {0, 0};
    MoveToEnd();
    selectionEmpty = caret == anchor;
}

// Selects the run around the caret. The text left of the caret is reversed, so one forward pattern
// finds the nearest boundary on both sides.
void GUITextArea::Select()
{
    if (!markedText.empty())
        return;
    HideCompletion();
    ClampCaret();
    const std::string& text = lines[caret.line].text;
    const std::string right = UTF8Substring(text, static_cast<std::int64_t>(caret.column), -1);
    const std::string left = UTF8Reverse(UTF8Substring(text, 0, static_cast<std::int64_t>(caret.column)));
    // The pattern is chosen by whether a separator touches the caret on either side.
    const Poco::RegularExpression& pattern =
        StartsWithSeparator(right) || StartsWithSeparator(left) ? UTF8WordCharOrEnd() : UTF8NonWordCharOrEnd();
    try
    {
        Poco::RegularExpression::Match rightMatch;
        Poco::RegularExpression::Match leftMatch;
        // If either side has no match, the selection stays as it was.
        if (pattern.match(right, 0, rightMatch) == 0 || pattern.match(left, 0, leftMatch) == 0)
            return;
        // Example: with the caret at 5, a right match at byte 2 of an ASCII line and a left match
        // at byte 1 select columns 4 to 7.
        const std::size_t end = caret.column + CharsBefore(right, rightMatch.offset);
        const std::size_t start = caret.column - CharsBefore(left, leftMatch.offset);
        SetSelection({{start, caret.line}, {end, caret.line}, 2});
    }
    catch (const Poco::Exception&)
    {
    }
}

// ---- Movement ----

void GUITextArea::MoveRight()
{
    ClampCaret();
    updateGoalX = true;
    // A selection collapses to its end without moving a further character.
    if (!selectionEmpty)
    {
        const GUITextPosition end = GetSelection().end;
        ClearSelection();
        SetCaretPosition(end, true);
        return;
    }
    if (caret.column >= lines[caret.line].length)
    {
        // At the end of a record the caret goes onto the next record and then to its line start.
        // On the last record nothing happens.
        if (caret.line + 1 < lines.size())
        {
            MoveDown();
            MoveToLineStart(false);
        }
        return;
    }
    SetCaretPosition({caret.column + 1, caret.line}, true);
}

void GUITextArea::MoveLeft()
{
    ClampCaret();
    updateGoalX = true;
    // A selection collapses to its start without moving a further character.
    if (!selectionEmpty)
    {
        const GUITextPosition start = GetSelection().start;
        ClearSelection();
        SetCaretPosition(start, true);
        return;
    }
    if (caret.column == 0)
    {
        if (caret.line > 0)
        {
            MoveUp();
            MoveToLineEnd(false);
        }
        return;
    }
    SetCaretPosition({caret.column - 1, caret.line}, true);
}

void GUITextArea::MoveUp()
{
    // While the completion list is shown, the arrow keys move its highlight instead of the caret.
    if (CompletionShown())
    {
        MoveCompletionHighlight(-1);
        return;
    }
    ClearSelection();
    if (caret.line == 0 || caret.line >= lines.size())
    {
        SetCaretPosition(caret.line == 0 ? GUITextPosition{0, 0} : GUITextPosition{0, lines.size() - 1}, true);
        return;
    }
    std::size_t column = caret.column;
    const GUITextLine& target = lines[caret.line - 1];
    // With a proportional font, goalX turns into a column, but only if the target line reaches
    // that x. Otherwise the column is kept and clamped later.
    if (!monospace && measurer != nullptr && goalX < measurer->GetTextWidth(fontSize, target.text, fontId))
        column = measurer->GetTextIndexAtX(fontSize, target.text, fontId, goalX);
    SetCaretPosition({column, caret.line - 1}, true);
}

void GUITextArea::MoveDown()
{
    if (CompletionShown())
    {
        MoveCompletionHighlight(1);
        return;
    }
    ClearSelection();
    // On the last record, moving down goes to its end.
    if (caret.line + 1 >= lines.size())
    {
        const std::size_t last = lines.size() - 1;
        SetCaretPosition({lines[last].length, last}, true);
        return;
    }
    std::size_t column = caret.column;
    const GUITextLine& target = lines[caret.line + 1];
    if (!monospace && measurer != nullptr && goalX < measurer->GetTextWidth(fontSize, target.text, fontId))
        column = measurer->GetTextIndexAtX(fontSize, target.text, fontId, goalX);
    SetCaretPosition({column, caret.line + 1}, true);
}

void GUITextArea::MoveToLineEnd(bool logicalLine)
{
    ClearSelection();
    // A logical line end walks down through the soft-wrapped records first.
    if (logicalLine)
        while (lines[std::min(caret.line, lines.size() - 1)].wrapped && caret.line + 1 < lines.size())
            MoveDown();
    ClampCaret();
    const GUITextLine& line = lines[caret.line];
    std::size_t target = line.length;
    // Smart end stops before trailing spaces first. Example: in "ab  " from column 0 the first
    // call goes to 2 and a second call goes to 4.
    if (smartHome && !line.text.empty() && line.text.back() == ' ')
    {
        const std::size_t trailing = line.text.size() - line.text.find_last_not_of(' ') - 1;
        const std::size_t e = line.length - std::min(trailing, line.length);
        if (caret.column < e)
            target = e;
    }
    SetCaretPosition({target, caret.line}, true);
    updateGoalX = true;
}

void GUITextArea::MoveToLineStart(bool logicalLine)
{
    ClearSelection();
    if (logicalLine)
        while (caret.line > 0 && caret.line < lines.size() && lines[caret.line - 1].wrapped)
            MoveUp();
    ClampCaret();
    std::size_t target = 0;
    // Smart home stops at the indentation first. Example: in "    x" from column 6 the first call
    // goes to 4 and a second call goes to 0.
    if (smartHome)
    {
        const std::size_t leading = CountLeadingChars(lines[caret.line].text, ' ');
        if (leading < caret.column)
            target = leading;
    }
    SetCaretPosition({target, caret.line}, true);
    updateGoalX = true;
}

void GUITextArea::MoveToEnd()
{
    ClearSelection();
    SetCaretPosition({lines.back().length, lines.size() - 1}, true);
    updateGoalX = true;
}

void GUITextArea::MoveToStart()
{
    ClearSelection();
    SetCaretPosition({0, 0}, true);
    updateGoalX = true;
}

void GUITextArea::MoveWordRight()
{
    ClearSelection();
    ClampCaret();
    updateGoalX = true;
    const bool lastLine = caret.line + 1 == lines.size();
    // At the end of a record the caret jumps to the next record's start; on the last record it
    // stays.
    if (caret.column == lines[caret.line].length)
    {
        if (!lastLine)
        {
            MoveDown();
            MoveToLineStart(false);
        }
        return;
    }
    try
    {
        const std::string right = UTF8Substring(lines[caret.line].text, static_cast<std::int64_t>(caret.column), -1);
        Poco::RegularExpression::Match match;
        if (UTF8WordPattern().match(right, 0, match) > 0)
        {
            // The caret moves just past the end of the first word match in the rest of the line.
            SetCaretPosition({caret.column + CharsBefore(right, match.offset + match.length), caret.line}, true);
            return;
        }
    }
    catch (const Poco::Exception&)
    {
        // A regex failure leaves the caret where it is.
        return;
    }
    // With no match, the caret goes to the end of the last record or to the next record's start.
    if (lastLine)
        MoveToLineEnd(false);
    else
    {
        MoveDown();
        MoveToLineStart(false);
    }
}

void GUITextArea::MoveWordLeft()
{
    ClearSelection();
    ClampCaret();
    updateGoalX = true;
    if (caret.column > 0)
    {
        try
        {
            // The part left of the caret is reversed, so the match's end, counted in characters,
            // is the distance back to the word's start.
            const std::string left =
                UTF8Reverse(UTF8Substring(lines[caret.line].text, 0, static_cast<std::int64_t>(caret.column)));
            Poco::RegularExpression::Match match;
            if (UTF8WordPattern().match(left, 0, match) > 0)
            {
                SetCaretPosition({caret.column - CharsBefore(left, match.offset + match.length), caret.line}, true);
                return;
            }
        }
        catch (const Poco::Exception&)
        {
            return;
        }
    }
    // With no word to the left, the caret goes to the end of the record above, or to column 0 on
    // the first record.
    if (caret.line > 0)
    {
        MoveUp();
        MoveToLineEnd(false);
    }
    else
        MoveToLineStart(false);
}

void GUITextArea::MovePageUp()
{
    // Each step is a full MoveUp, so while the completion list is shown this moves its highlight
    // pageLines times.
    for (std::uint32_t i = 0; i < pageLines; ++i)
        MoveUp();
}

void GUITextArea::MovePageDown()
{
    for (std::uint32_t i = 0; i < pageLines; ++i)
        MoveDown();
}

// ---- Selection commands ----

void GUITextArea::BeginSelect()
{
    // The anchor is set only when there is no selection yet, so repeated Select* calls extend from
    // the same anchor.
    if (selectionEmpty)
    {
        ClampCaret();
        anchor = caret;
    }
}

void GUITextArea::EndSelect()
{
    // The Move* calls inside Select* empty the selection through ClearSelection but leave the
    // anchor alone. This line rebuilds the selection from the anchor and the caret.
    selectionEmpty = caret == anchor;
}

void GUITextArea::SelectRight()
{
    BeginSelect();
    ClampCaret();
    // The caret steps one character on the same record, or moves onto the next record when at the
    // end of this one.
    if (caret.column < lines[caret.line].length)
        SetCaretPosition({caret.column + 1, caret.line}, true);
    else if (caret.line + 1 < lines.size())
    {
        MoveDown();
        MoveToLineStart(false);
    }
    updateGoalX = true;
    EndSelect();
}

void GUITextArea::SelectLeft()
{
    BeginSelect();
    HideCompletion();
    ClampCaret();
    if (caret.column > 0)
        SetCaretPosition({caret.column - 1, caret.line}, true);
    else if (caret.line > 0)
    {
        MoveUp();
        MoveToLineEnd(false);
    }
    updateGoalX = true;
    EndSelect();
}

// Each generated Select* runs its move between BeginSelect and EndSelect.
#define Z_TEXTAREA_SELECT(name, move)                                                                                  \
    void GUITextArea::name()                                                                                           \
    {                                                                                                                  \
        BeginSelect();                                                                                                 \
        move;                                                                                                          \
        EndSelect();                                                                                                   \
    }

Z_TEXTAREA_SELECT(SelectUp, MoveUp())
Z_TEXTAREA_SELECT(SelectDown, MoveDown())
Z_TEXTAREA_SELECT(SelectToEnd, MoveToEnd())
Z_TEXTAREA_SELECT(SelectToStart, MoveToStart())
Z_TEXTAREA_SELECT(SelectWordRight, MoveWordRight())
Z_TEXTAREA_SELECT(SelectWordLeft, MoveWordLeft())
#undef Z_TEXTAREA_SELECT

void GUITextArea::SelectToLineEnd(bool logicalLine)
{
    BeginSelect();
    MoveToLineEnd(logicalLine);
    EndSelect();
}

void GUITextArea::SelectToLineStart(bool logicalLine)
{
    BeginSelect();
    MoveToLineStart(logicalLine);
    EndSelect();
}

void GUITextArea::SelectPageUp()
{
    // After the first step the selection is usually non-empty, so later steps keep the anchor.
    for (std::uint32_t i = 0; i < pageLines; ++i)
        SelectUp();
}

void GUITextArea::SelectPageDown()
{
    for (std::uint32_t i = 0; i < pageLines; ++i)
        SelectDown();
}

// ---- History ----

void GUITextArea::AddUndo(UndoableAction* step)
{
    // The AutoPtr takes the reference from new. A step made while undoing is dropped here and
    // released.
    Poco::AutoPtr<UndoableAction> owned(step);
    if (!undoing)
        pendingUndo.push_back(owned);
}

void GUITextArea::CommitUndoGroup()
{
    if (pendingUndo.empty())
        return;
    // One group per command, so a single Undo reverts every step the command made.
    Poco::AutoPtr<UndoableActionGroup> group(new UndoableActionGroup);
    for (const Poco::AutoPtr<UndoableAction>& step : pendingUndo)
        group->Add(step);
    pendingUndo.clear();
    // The true argument adds a reference, so the stack's pointer and group share the object.
    undoStack.Add(Poco::AutoPtr<UndoableAction>(group.get(), true));
}

void GUITextArea::Undo()
{
    if (!markedText.empty() || !editable)
        return;
    // Edits replayed by undo steps see undoing set, so they record no new steps.
    undoing = true;
    undoStack.Undo();
    undoing = false;
}

void GUITextArea::Redo()
{
    if (!markedText.empty() || !editable)
        return;
    undoing = true;
    undoStack.Redo();
    undoing = false;
}

void GUITextArea::Finish(bool collapseSelection)
{
    if (collapseSelection)
    {
        // Collapsing puts the anchor at the caret, which is the end state of a delete.
        selectionEmpty = true;
        anchor = caret;
    }
    layoutDirty = true;
    scrollbarsDirty = true;
    modified = true;
    changedSinceCommit = true;
    searchResults.clear();
    lastEdit.update();
    // Commits the steps gathered since the last commit as one undo group.
    CommitUndoGroup();
}

// ---- Editing ----

void GUITextArea::InsertText(const std::string& rawText)
{
    if (!selectionEmpty)
        Delete();
    ClampCaret();
    updateGoalX = true;
    const std::string text =
        ExpandTabs(UTF8Sanitize(rawText), static_cast<int>(indentWidth), static_cast<int>(caret.column));
    // Nothing to insert: a step of no characters would make its undo delete the one before.
    if (text.empty())
    {
        UpdateCompletion();
        return;
    }
    const std::size_t count = UTF8Count(text);
    auto* step = new GUITextUndoInsertText;
    step->textArea = this;
    step->text = text;
    // The step records the index where the insertion starts, taken before any record changes.
    step->index = GetCaretIndex();
    step->count = count;
    AddUndo(step);
    TouchRecord(caret.line);
    GUITextAreaLine& line = lines[caret.line];
    if (text.find('\n') == std::string::npos)
    {
        UTF8Insert(line.text, text, static_cast<std::int64_t>(caret.column));
        line.length += count;
        SetCaretPosition({caret.column + count, caret.line}, true);
    }
    else
    {
        // Example: with "abXY", the caret at 2 and the text "1\n2\n3", the records become "ab1",
        // "2" and "3XY". "3XY" keeps the old wrapped flag, and the caret ends at {1, first + 2}.
        const std::vector<std::string> pieces = SplitLines(text);
        const std::string before = UTF8Substring(line.text, 0, static_cast<std::int64_t>(caret.column));
        const std::string after = UTF8Substring(line.text, static_cast<std::int64_t>(caret.column), -1);
        const bool wrapped = line.wrapped;
        const std::size_t first = caret.line;
        lines[first] = MakeAreaLine(before + pieces.front(), false);
        std::vector<GUITextAreaLine> added;
        for (std::size_t i = 1; i + 1 < pieces.size(); ++i)
            added.push_back(MakeAreaLine(pieces[i], false));
        added.push_back(MakeAreaLine(pieces.back() + after, wrapped));
        const std::size_t addedCount = added.size();
        InsertRecords(first + 1, std::move(added));
        SetCaretPosition({UTF8Count(pieces.back()), first + addedCount}, false);
    }
    Finish(false);
    UpdateCompletion();
}

void GUITextArea::InsertNewline()
{
    HideCompletion();
    if (!selectionEmpty)
        Delete();
    ClampCaret();
    updateGoalX = true;
    // The first record of the logical line the caret is on, for the indentation to copy.
    std::size_t logicalStart = caret.line;
    // The indentation is copied from the first record of the logical line; without word wrap, that
    // is the caret's own record.
    while (wordWrap && logicalStart > 0 && lines[logicalStart - 1].wrapped)
        --logicalStart;
    const std::size_t indent = CountLeadingChars(lines[logicalStart].text, ' ');

    auto* step = new GUITextUndoInsertNewline;
    step->textArea = this;
    step->index = GetCaretIndex();
    AddUndo(step);
    if (caret.column == 0)
    {
        // At column 0 after a soft break the split already exists, so making the break hard is the
        // whole newline.
        if (caret.line > 0 && lines[caret.line - 1].wrapped)
            SetRecordWrapped(caret.line - 1, false);
        else
        {
            // Otherwise an empty record goes in before the caret's record. This case does no
            // auto-indent.
            InsertRecords(caret.line, std::vector<GUITextAreaLine>(1));
            SetCaretPosition({0, caret.line + 1}, true);
        }
        Finish(false);
        return;
    }
    if (caret.column >= lines[caret.line].length)
    {
        // At a record's end, a soft break becomes hard. If the break was already hard, an empty
        // record follows.
        if (lines[caret.line].wrapped)
            SetRecordWrapped(caret.line, false);
        else
            InsertRecords(caret.line + 1, std::vector<GUITextAreaLine>(1));
    }
    else
    {
        TouchRecord(caret.line);
        GUITextAreaLine& line = lines[caret.line];
        // The tail of the record moves to a new record and takes the wrapped flag with it; the
        // head ends in a hard break.
        std::vector<GUITextAreaLine> rest(
            1, MakeAreaLine(UTF8Substring(line.text, static_cast<std::int64_t>(caret.column), -1), line.wrapped));
        line.text = UTF8Substring(line.text, 0, static_cast<std::int64_t>(caret.column));
        line.length = caret.column;
        line.wrapped = false;
        InsertRecords(caret.line + 1, std::move(rest));
    }
    SetCaretPosition({0, caret.line + 1}, true);
    Finish(false);

    // Auto-indent runs after the newline's group has been committed, so undoing it takes a
    // separate Undo. It is skipped while undoing.
    if (!autoIndent || undoing || indent == 0)
        return;
    GUITextAreaLine& next = lines[caret.line];
    // Spaces already at the start of the new line are removed first. Example: indent 4 and "  x"
    // give "    x".
    const std::size_t present = CountLeadingChars(next.text, ' ');
    if (present > 0)
    {
        TouchRecord(caret.line);
        AddUndo(new GUITextUndoDeleteBackward(this, std::string(present, ' '), GetCaretIndex(), present));
        next.text.erase(0, present);
        next.length -= present;
    }
    InsertText(std::string(indent, ' '));
}

void GUITextArea::InsertTab()
{
    if (!selectionEmpty)
        Delete();
    ClampCaret();
    const std::size_t width = std::max<std::size_t>(indentWidth, 1);
    // Pads to the next multiple of indentWidth; a width of 0 counts as 1. Example: width 4 at
    // column 6 inserts 2 spaces.
    InsertText(std::string(width - caret.column % width, ' '));
}

void GUITextArea::Delete()
{
    ClampCaret();
    updateGoalX = true;
    if (!selectionEmpty)
    {
        const GUITextRange r = GetSelection();
        const std::size_t startIndex = PositionToIndex(r.start);
        AddUndo(
            new GUITextUndoDeleteBackward(this, GetSelectedText(), startIndex, PositionToIndex(r.end) - startIndex));
        if (r.start.line == r.end.line)
        {
            TouchRecord(r.start.line);
            GUITextAreaLine& line = lines[r.start.line];
            UTF8Erase(line.text, static_cast<std::int64_t>(r.start.column),
                      static_cast<std::int64_t>(r.end.column - r.start.column));
            line.length -= r.end.column - r.start.column;
        }
        else
        {
            const GUITextAreaLine& last = lines[r.end.line];
            GUITextAreaLine joined =
                MakeAreaLine(UTF8Substring(lines[r.start.line].text, 0, static_cast<std::int64_t>(r.start.column)) +
                                 UTF8Substring(last.text, static_cast<std::int64_t>(r.end.column), -1),
                             last.wrapped);
            // No empty record before a soft break.
            if (r.start.column == 0 && r.end.column == 0)
            {
                // Whole records go and the end record stays as it is: a log's front trim
                // keeps every later record's cached start and width.
                EraseRecords(r.start.line, r.end.line);
                // If the end record left behind is empty and wrapped, it goes too.
                if (lines[r.start.line].length == 0 && lines[r.start.line].wrapped)
                    EraseRecords(r.start.line, r.start.line + 1);
            }
            else if (joined.length == 0 && joined.wrapped)
                EraseRecords(r.start.line, r.end.line + 1);
            else
            {
                EraseRecords(r.start.line + 1, r.end.line + 1);
                TouchRecord(r.start.line);
                lines[r.start.line] = std::move(joined);
            }
            // The area is never left without a record.
            if (lines.empty())
                InsertRecords(0, std::vector<GUITextAreaLine>(1));
        }
        SetCaretPosition(r.start, false);
        ClampCaret();
    }
    else if (caret.column > 0)
    {
        TouchRecord(caret.line);
        GUITextAreaLine& line = lines[caret.line];
        const std::size_t width = indentWidth;
        const std::size_t leading = CountLeadingChars(line.text, ' ');
        // Backspace at the end of leading spaces on a tab stop removes a whole indent. Example:
        // width 4 and "        x" with the caret at 8 remove columns 4 to 8.
        if (autoIndent && width > 0 && caret.column % width == 0 && leading > 0 && leading % width == 0 &&
            caret.column == leading)
        {
            // The caret moves first so that GetCaretIndex gives the start of the removed spaces.
            SetCaretPosition({caret.column - width, caret.line}, true);
            AddUndo(new GUITextUndoDeleteBackward(this, std::string(width, ' '), GetCaretIndex(), width));
            UTF8Erase(line.text, static_cast<std::int64_t>(caret.column), static_cast<std::int64_t>(width));
            line.length -= width;
        }
        else
        {
            // With an empty selection and a column above 0, MoveLeft just steps one character left
            // on this record.
            MoveLeft();
            AddUndo(new GUITextUndoDeleteBackward(
                this, UTF8Substring(line.text, static_cast<std::int64_t>(caret.column), 1), GetCaretIndex(), 0));
            UTF8Erase(line.text, static_cast<std::int64_t>(caret.column), 1);
            line.length -= 1;
        }
    }
    else if (caret.line > 0)
    {
        GUITextAreaLine& above = lines[caret.line - 1];
        // An empty record above is removed, whether its break was hard or soft.
        if (above.length == 0)
        {
            const std::size_t line = caret.line - 1;
            EraseRecords(line, line + 1);
            SetCaretPosition({0, line}, true);
            auto* step = new GUITextUndoDeleteNewline;
            step->textArea = this;
            step->index = GetCaretIndex();
            AddUndo(step);
        }
        else if (above.wrapped)
        {
            // A soft break holds no character: the last one before it goes instead.
            TouchRecord(caret.line - 1);
            SetCaretPosition({above.length - 1, caret.line - 1}, true);
            AddUndo(new GUITextUndoDeleteBackward(
                this, UTF8Substring(above.text, static_cast<std::int64_t>(caret.column), 1), GetCaretIndex(), 0));
            UTF8Erase(above.text, static_cast<std::int64_t>(caret.column), 1);
            above.length -= 1;
        }
        else
        {
            // The line break becomes a soft break; the next flow joins the records.
            SetCaretPosition({above.length, caret.line - 1}, true);
            // caret.line already points at the record above here, so it is that record's break
            // that turns soft.
            SetRecordWrapped(caret.line, true);
            auto* step = new GUITextUndoDeleteNewline;
            step->textArea = this;
            step->index = GetCaretIndex();
            AddUndo(step);
        }
    }
    // Every branch collapses the selection and commits its steps as one group.
    Finish(true);
    UpdateCompletion();
}

void GUITextArea::DeleteForward()
{
    if (!selectionEmpty)
    {
        Delete();
        return;
    }
    ClampCaret();
    GUITextAreaLine& line = lines[caret.line];
    // At the very end of the text there is nothing to delete, and no undo step is made.
    if (caret.line + 1 == lines.size() && caret.column == line.length)
    {
        UpdateCompletion();
        return;
    }
    const std::size_t width = indentWidth;
    // At a tab stop followed by a full indent of spaces, one whole indent is removed. Example:
    // width 4 and "    x" with the caret at 0.
    if (autoIndent && width > 0 && caret.column % width == 0 && caret.column + width <= line.length &&
        UTF8Substring(line.text, static_cast<std::int64_t>(caret.column), static_cast<std::int64_t>(width)) ==
            std::string(width, ' '))
    {
        updateGoalX = true;
        AddUndo(new GUITextUndoDeleteBackward(this, std::string(width, ' '), GetCaretIndex(), width));
        TouchRecord(caret.line);
        UTF8Erase(line.text, static_cast<std::int64_t>(caret.column), static_cast<std::int64_t>(width));
        line.length -= width;
        Finish(true);
        UpdateCompletion();
        return;
    }
    // At the end of a wrapped record the character after the soft break is the one to go,
    // so step over the break first.
    if (caret.column == line.length && line.wrapped)
        SetCaretPosition({0, caret.line + 1}, false);
    // Forward delete is done as a step right followed by a backspace. At the end of a record with
    // a hard break, this joins the next record.
    MoveRight();
    Delete();
}

void GUITextArea::DeleteToLineStart(bool logicalLine)
{
    ClampCaret();
    // Column 0 of a record has nothing before it on that record; a logical request still goes on.
    if (caret.column == 0 && !logicalLine)
        return;
    if (!selectionEmpty)
    {
        Delete();
        return;
    }
    // Selects back to the start, then deletes the selection through DeleteForward, which hands it
    // to Delete.
    SelectToLineStart(logicalLine);
    DeleteForward();
}

void GUITextArea::DeleteToLineEnd(bool logicalLine)
{
    ClampCaret();
    if (caret.column == lines[caret.line].length && !logicalLine)
        return;
    if (!selectionEmpty)
    {
        DeleteForward();
        return;
    }
    SelectToLineEnd(logicalLine);
    DeleteForward();
}

void GUITextArea::DeleteWordBackward()
{
    ClampCaret();
    // At column 0, Delete joins the caret's record with the one above.
    if (!selectionEmpty || caret.column == 0)
    {
        Delete();
        return;
    }
    SelectWordLeft();
    DeleteForward();
}

void GUITextArea::DeleteWordForward()
{
    ClampCaret();
    // At the end of a record, DeleteForward joins the next record.
    if (!selectionEmpty || caret.column == lines[caret.line].length)
    {
        DeleteForward();
        return;
    }
    SelectWordRight();
    DeleteForward();
}

void GUITextArea::IncreaseIndent()
{
    ChangeLines(LineChange::increaseIndent);
}

void GUITextArea::DecreaseIndent()
{
    ChangeLines(LineChange::decreaseIndent);
}

void GUITextArea::Comment()
{
    ChangeLines(LineChange::comment);
}

void GUITextArea::Uncomment()
{
    ChangeLines(LineChange::uncomment);
}

void GUITextArea::ToggleComment()
{
    ChangeLines(LineChange::toggleComment);
}

void GUITextArea::ChangeLines(LineChange change)
{
    HideCompletion();
    // The one-shot flag is used up on every call, even one that returns early.
    const bool includeEndLine = includeEndLineOnce;
    includeEndLineOnce = false;
    // Only increasing the indent goes ahead while markedText is non-empty.
    if (change != LineChange::increaseIndent && !markedText.empty())
        return;
    ClampCaret();
    updateGoalX = true;
    const bool hasSelection = !selectionEmpty;
    GUITextRange r = GetSelection();
    const std::size_t beforeIndex = PositionToIndex(r.start);
    const std::size_t beforeCount = PositionToIndex(r.end) - beforeIndex;

    std::size_t first = r.start.line;
    std::size_t last = r.end.line;
    if (hasSelection && caret.line != anchor.line && r.end.column == 0 && last > first && !includeEndLine)
        --last;
    // With word wrap, only records that start a logical line get the prefix, and the range reaches
    // back to its first record.
    if (wordWrap)
        while (first > 0 && lines[first - 1].wrapped)
            --first;
    std::vector<std::size_t> chosen;
    for (std::size_t i = first; i <= last; ++i)
        if (!wordWrap || i == 0 || !lines[i - 1].wrapped)
            chosen.push_back(i);

    const std::string spaces(indentWidth, ' ');
    auto startsWith = [this](std::size_t i, const std::string& prefix) {
        return lines[i].text.compare(0, prefix.size(), prefix) == 0;
    };
    auto all = [&](const std::string& prefix) {
        return std::all_of(chosen.begin(), chosen.end(), [&](std::size_t i) { return startsWith(i, prefix); });
    };
    bool insert = true;
    std::string prefix;
    switch (change)
    {
    case LineChange::increaseIndent:
        prefix = spaces;
        break;
    case LineChange::decreaseIndent:
        prefix = spaces;
        insert = false;
        // Removal runs only when every chosen line carries the prefix; otherwise nothing changes.
        if (!all(prefix))
            return;
        break;
    case LineChange::comment:
        prefix = commentPrefix;
        break;
    case LineChange::uncomment:
        prefix = commentPrefix;
        insert = false;
        if (!all(prefix))
            return;
        break;
    case LineChange::toggleComment:
        prefix = commentPrefix;
        // Toggle removes the prefix when every chosen line has it, and inserts it otherwise.
        insert = !all(prefix);
        break;
    }
    // The prefixes are ASCII: bytes and characters agree.
    const std::size_t size = prefix.size();
    bool startChanged = false;
    bool endChanged = false;
    for (std::size_t i : chosen)
    {
        TouchRecord(i);
        if (insert)
        {
            lines[i].text.insert(0, prefix);
            lines[i].length += size;
        }
        else
        {
            lines[i].text.erase(0, size);
            lines[i].length -= size;
        }
        startChanged = startChanged || i == r.start.line;
        endChanged = endChanged || i == r.end.line;
    }
    // Removal clamps at 0. Example: removing "// " (size 3) moves column 2 to 0 and column 5 to 2.
    auto shift = [&](std::size_t column) { return insert ? column + size : (column > size ? column - size : 0); };
    std::size_t afterIndex = 0;
    std::size_t afterCount = 0;
    if (hasSelection)
    {
        if (startChanged)
            r.start.column = shift(r.start.column);
        if (endChanged)
            r.end.column = shift(r.end.column);
        SetSelection(r);
        afterIndex = PositionToIndex(r.start);
        afterCount = PositionToIndex(r.end) - afterIndex;
    }
    else
    {
        if (startChanged)
            SetCaretPosition({shift(caret.column), caret.line}, true);
        afterIndex = GetCaretIndex();
    }
    GUITextUndoLineCommand* step = nullptr;
    if (change == LineChange::increaseIndent)
        step = new GUITextUndoIncreaseIndent;
    else if (change == LineChange::decreaseIndent)
        step = new GUITextUndoDecreaseIndent;
    else
    {
        auto* comment = new GUITextUndoToggleComment;
        comment->commented = insert;
        step = comment;
    }
    step->textArea = this;
    step->beforeIndex = beforeIndex;
    step->beforeCount = beforeCount;
    step->afterIndex = afterIndex;
    step->afterCount = afterCount;
    // Set when the selection ends at column 0 on a later line that was itself changed, which only
    // happens when includeEndLine was set.
    step->afterIncludesEndLine = hasSelection && endChanged && r.end.column == 0 && r.end.line != r.start.line;
    AddUndo(step);
    Finish(false);
}

}
