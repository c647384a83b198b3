/*
 * Handles a text area's input: pointers, keys, typed text and input-method compositions, focus,
 * line duplication, search and replace, and word completion. An active composition in markedText
 * blocks pointer, key, search and duplicate handling until it is committed. A composition is
 * inserted as selected text with undoing set, so it leaves no undo step and the next composition
 * or commit replaces it. Search results are character indices in searchResults, and searchIndex
 * picks the one selected; edits clear or rebuild them by rescanning. Completion reads the word
 * before the caret and fills the menu from completionList.
 */
#include "z_GUITextArea.h"

#include "z_CompletionList.h"
#include "z_CursorShape.h"
#include "z_FlagScope.h"
#include "z_GUIClock.h"
#include "z_GUIMenu.h"
#include "z_GUIScrollbar.h"
#include "z_GUITextEditCommands.h"
#include "z_GUITextMeasurer.h"
#include "z_Key.h"
#include "z_Log.h"
#include "z_Text.h"

#include <Poco/Exception.h>
#include <Poco/RegularExpression.h>
#include <Poco/String.h>
#include <Poco/Unicode.h>

#include <algorithm>
#include <cmath>

namespace z
{

// ---- Pointer ----

bool GUITextArea::IsShiftDown() const
{
    // False when there is no current display.
    const Display* display = Display::GetCurrent();
    return display && (display->IsKeyDown(Key::LEFT_SHIFT) != 0 || display->IsKeyDown(Key::RIGHT_SHIFT) != 0);
}

// Example: with lineStep 20 and a point 45 below the text top after scrolling, floor(45 / 20)
// gives record 2; rows past the end clamp to the last record.
GUITextPosition GUITextArea::PositionAtPoint(const glm::vec2& point)
{
    UpdateTextLayout();
    const glm::vec2 p = ConvertFromRoot(point);
    std::size_t line = 0;
    if (lineStep > 0.0f)
        line = static_cast<std::size_t>(std::floor(std::max(p.y - textRect.y - scrollOffset.y, 0.0f) / lineStep));
    line = std::min(line, lines.size() - 1);
    // Without a measurer the column falls back to 0 on the found record.
    GUITextMeasurer* m = Measurer(nullptr);
    if (!m)
        return {0, line};
    const std::size_t column =
        m->GetTextIndexAtX(fontSize, lines[line].text, fontId, std::max(p.x - textRect.x - scrollOffset.x, 0.0f));
    return {std::min(column, lines[line].length), line};
}

void GUITextArea::OnPointers(const std::vector<Pointer>& pointers)
{
    // Pointers are ignored while a composition is in progress.
    if (!markedText.empty())
        return;
    lastInput = GUIClock::GetMicroseconds();
    for (const Pointer& pointer : pointers)
        DispatchPointer(pointer.state, pointer.id, pointer.x, pointer.y, pointer.button);
    if (!pointers.empty() && !CompletionShown())
    {
        const Pointer& first = pointers.front();
        // A triple click selects the whole logical line: it climbs to the first record of the
        // wrapped chain, then extends the selection down over each record that continues it.
        if (first.state == PointerState::UP && first.clickCount == 3)
        {
            while (caret.line > 0 && caret.line < lines.size() && lines[caret.line - 1].wrapped)
                MoveUp();
            MoveToLineStart(false);
            SelectToLineEnd(false);
            while (caret.line + 1 < lines.size() && lines[caret.line].wrapped)
            {
                SelectDown();
                SelectToLineEnd(false);
            }
        }
        else if (first.state == PointerState::UP && first.clickCount == 2)
            Select();
    }
    // The caret's horizontal goal is recomputed from where the pointers left it.
    updateGoalX = true;
}

void GUITextArea::OnPointerDown(int, float x, float y, int)
{
    HideCompletion();
    const GUITextPosition p = PositionAtPoint({x, y});
    // Shift-click keeps one end of the selection as anchor and moves the other to the click.
    if (IsShiftDown())
    {
        if (selectionEmpty)
            anchor = caret;
        else
        {
            const GUITextRange r = GetSelection();
            if (p <= r.start)
                anchor = r.end;
            else if (p >= r.end)
                anchor = r.start;
            else
            {
                const std::size_t at = PositionToIndex(p);
                // Example: a selection 10–20 clicked at 14 gives 4 from the start and 6 from the
                // end, so anchor becomes 20 and the selection becomes 14–20.
                const std::size_t fromStart = at - PositionToIndex(r.start);
                const std::size_t fromEnd = PositionToIndex(r.end) - at;
                // The nearer end follows the click; at equal distance the end does.
                anchor = fromStart >= fromEnd ? r.start : r.end;
            }
        }
        SetCaretPosition(p, true);
    }
    else
    {
        ClearSelection();
        SetCaretPosition(p, true);
        anchor = caret;
    }
    // A click that lands on the anchor leaves no selection.
    selectionEmpty = caret == anchor;
}

void GUITextArea::OnPointerMove(int, float x, float y, int)
{
    SetCaretPosition(PositionAtPoint({x, y}), true);
    selectionEmpty = caret == anchor;
}

void GUITextArea::OnPointerUp(int id, float x, float y, int button)
{
    // Up and cancel both finish the drag at their own position.
    OnPointerMove(id, x, y, button);
}

void GUITextArea::OnPointerCancel(int id, float x, float y, int button)
{
    OnPointerMove(id, x, y, button);
}

void GUITextArea::OnScroll(float, float, float, float dy)
{
    if (!markedText.empty())
        return;
    GUIScrollbar* bar = nullptr;
    // The vertical scrollbar takes the wheel whenever the content overflows vertically; the
    // horizontal one only otherwise.
    if (contentSize.y > textRect.h)
        bar = scrollV;
    else if (contentSize.x > textRect.w)
        bar = scrollH;
    if (!bar)
        return;
    // One step of dy moves by one thumb size; the scrollbars are applied on the next draw.
    bar->SetPosition(bar->GetPosition() - dy * bar->GetThumbSize());
    scrollbarsDirty = true;
}

void GUITextArea::OnPointerEnter()
{
    if (Display* display = Display::GetCurrent())
    {
        // cursorPushed pairs each push with one pop, so a leave without an enter pops nothing.
        display->PushCursor(CursorShape::IBEAM);
        cursorPushed = true;
    }
}

void GUITextArea::OnPointerLeave()
{
    if (!cursorPushed)
        return;
    cursorPushed = false;
    if (Display* display = Display::GetCurrent())
        display->PopCursor();
}

// ---- Keys ----

bool GUITextArea::OnKey(const Display::KeyEventData& data)
{
    if (!editable || !markedText.empty())
        return true;
    lastInput = GUIClock::GetMicroseconds();
    // lastInput is refreshed for every key event, which restarts the caret blink, but only action
    // 2 is acted on; all events are reported as handled.
    if (data.action != 2)
        return true;
    const bool menuShown = CompletionShown();
    const TextEditAction::Type action = TextEditKeyMap::Find(data.key, data.modifiers);
    switch (action)
    {
    case TextEditAction::CANCEL:
        if (menuShown)
            HideCompletion();
        if (searchEnabled)
            searchCancelEvent.Notify(this, VoidEventArg());
        break;
    case TextEditAction::NEWLINE:
        // While the menu shows, Return picks the highlighted word instead of breaking the line.
        menuShown ? ChooseCompletion() : InsertNewline();
        break;
    case TextEditAction::INDENT:
    case TextEditAction::OUTDENT:
        // With the menu shown, Tab and Shift-Tab pick the word; otherwise Shift-Tab outdents, and
        // Tab indents a selection or inserts a tab.
        if (menuShown)
            ChooseCompletion();
        else if (action == TextEditAction::OUTDENT)
            DecreaseIndent();
        else if (!selectionEmpty)
            IncreaseIndent();
        else
            InsertTab();
        break;
    case TextEditAction::FIND_NEXT:
    case TextEditAction::FIND_PREVIOUS:
        if (searchEnabled)
            action == TextEditAction::FIND_NEXT ? FindNext() : FindPrevious();
        break;
    case TextEditAction::TOGGLE_COMMENT:
        if (commentShortcut)
            ToggleComment();
        break;
    case TextEditAction::DUPLICATE:
        Duplicate();
        break;
    case TextEditAction::FIND:
    case TextEditAction::REPLACE:
        if (searchEnabled)
            searchRequestEvent.Notify(this, action == TextEditAction::REPLACE);
        break;
    default:
        // Every other action goes to the shared edit commands.
        RunTextEditCommand(*this, action);
        break;
    }
    return true;
}

// ---- Typed text and the input method ----

void GUITextArea::OnTextInput(const std::string& text)
{
    if (!editable)
        return;
    if (!markedText.empty() && !selectionEmpty)
    {
        // The selected composition was never recorded as typed: its removal is no undo step,
        // so Undo never brings back text the user did not commit.
        FlagScope scope(undoing);
        Delete();
    }
    InsertText(text);
}

void GUITextArea::OnTextEdit(const std::string& text, int, int)
{
    if (!editable)
        return;
    // Only the first composition event removes the selection, as an ordinary edit; later ones
    // replace the selected composition.
    if (markedText.empty() && !selectionEmpty)
        Delete();
    markedText = UTF8Sanitize(text);
    FlagScope scope(undoing);
    const std::size_t start = PositionToIndex(GetSelection().start);
    InsertText(markedText);
    // The composition stays selected, counted in characters, so the next edit or commit replaces
    // it.
    SelectRange(start, UTF8Count(markedText));
}

// ---- Focus ----

void GUITextArea::OnFocusGained()
{
    focused = true;
    focusGainedEvent.Notify(this, VoidEventArg());
}

void GUITextArea::OnFocusLost()
{
    HideCompletion();
    focused = false;
    // Losing focus reports an edit and resets changedSinceCommit, so CommitText stays silent until
    // the next change.
    if (modified)
    {
        changedSinceCommit = false;
        changedEvent.Notify(this, VoidEventArg());
    }
    focusLostEvent.Notify(this, VoidEventArg());
}

void GUITextArea::CommitText()
{
    // Reports a change only once per batch of edits.
    if (!changedSinceCommit)
        return;
    changedSinceCommit = false;
    changedEvent.Notify(this, VoidEventArg());
}

// ---- Duplicate ----

void GUITextArea::Duplicate()
{
    if (!markedText.empty() || !editable || !duplicateShortcut)
        return;
    ClampCaret();
    // Without a selection the caret's record is copied below itself.
    if (selectionEmpty)
    {
        const std::size_t column = caret.column;
        const std::size_t line = caret.line;
        {
            // smartHome is turned off so the line start is column 0 and the whole record is
            // copied.
            const bool saved = smartHome;
            smartHome = false;
            MoveToLineStart(true);
            SelectToLineEnd(true);
            smartHome = saved;
        }
        const std::string text = GetSelectedText();
        MoveRight();
        {
            // autoIndent is turned off so the copy gets exactly the original's leading spaces.
            const bool saved = autoIndent;
            autoIndent = false;
            InsertNewline();
            autoIndent = saved;
        }
        if (!text.empty())
            InsertText(text);
        // The caret returns to its column on the copy, clamped to the last record.
        SetCaretPosition({column, std::min(line + 1, lines.size() - 1)}, true);
        return;
    }
    const std::string text = GetSelectedText();
    const std::size_t start = PositionToIndex(GetSelection().start);
    MoveRight();
    InsertText(text);
    const std::size_t count = UTF8Count(text);
    // Selects the copy: a 3-character selection at index 5 leaves the copy selected at 8–11.
    SelectRange(start + count, count);
}

// ---- Search ----

bool GUITextArea::SetSearchText(const std::string& text)
{
    // Case-insensitive search stores a lowercase needle, compared against lowercased records
    // below.
    const std::string wanted = searchCaseSensitive ? text : Poco::toLower(text);
    if (wanted == searchText)
        return false;
    searchText = wanted;
    searchResults.clear();
    return true;
}

void GUITextArea::Search(const std::string& text)
{
    if (!markedText.empty() || text.empty())
        return;
    // The same needle with results already found only advances to the next match.
    if (!SetSearchText(text) && !searchResults.empty())
    {
        FindNext();
        return;
    }
    searchResults.clear();
    searchIndex = 0;
    LogDebug(GetFrameworkLogger(), "Starting search for '%s'", searchText);
    ClampCaret();
    caretMoved = updateGoalX = true;
    const std::size_t needle = UTF8Count(searchText);
    bool current = false;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        // Matches are sought within single records.
        const std::string haystack = searchCaseSensitive ? lines[i].text : Poco::toLower(lines[i].text);
        std::size_t from = 0;
        for (;;)
        {
            const std::size_t at = haystack.find(searchText, from);
            if (at == std::string::npos)
                break;
            // Byte offsets are converted to character indices: the record's start index plus the
            // characters before the match.
            const std::size_t index = RecordStart(i) + UTF8Count(haystack.substr(0, at));
            // The first match at or after searchStart becomes current; with none, searchIndex
            // stays 0 and the search wraps to the first.
            if (!current && index >= searchStart)
            {
                searchIndex = searchResults.size();
                current = true;
            }
            searchResults.push_back(index);
            // Overlapping matches count: the next scan starts one character later.
            from = at + 1;
            // Skips UTF-8 continuation bytes (10xxxxxx) so the next scan starts on a character.
            // Searching "aa" in "aaa" finds 0 and 1.
            while (from < haystack.size() && (static_cast<unsigned char>(haystack[from]) & 0xC0) == 0x80)
                ++from;
        }
    }
    (void)needle;
    LogDebug(GetFrameworkLogger(), "Found %?d results", searchResults.size());
    SelectSearchResult();
}

void GUITextArea::SelectSearchResult()
{
    // With no match the selection is dropped and the caret returns to where the search began.
    if (searchResults.empty())
    {
        ClearSelection();
        SetCaretIndex(searchStart, true);
        return;
    }
    const std::size_t result = searchResults[searchIndex];
    SetCaretIndex(result, true);
    SelectRange(result, UTF8Count(searchText));
}

void GUITextArea::FindNext()
{
    if (searchText.empty())
        return;
    if (searchResults.empty())
    {
        // Clearing searchText makes Search see a new needle and rescan from the caret.
        searchStart = GetCaretIndex();
        const std::string text = searchText;
        searchText.clear();
        Search(text);
        return;
    }
    // Wraps past the last result: with 3 results, index 2 goes to 0.
    searchIndex = (searchIndex + 1) % searchResults.size();
    SelectSearchResult();
}

void GUITextArea::FindPrevious()
{
    if (searchText.empty())
        return;
    if (searchResults.empty())
    {
        searchStart = GetCaretIndex();
        const std::string text = searchText;
        searchText.clear();
        Search(text);
        return;
    }
    // Wraps before the first: index 0 goes to the last result.
    searchIndex = searchIndex == 0 ? searchResults.size() - 1 : searchIndex - 1;
    SelectSearchResult();
}

void GUITextArea::Replace(const std::string& text, const std::string& replacement)
{
    if (!markedText.empty())
        return;
    SetSearchText(text);
    if (searchText.empty())
        return;
    if (searchResults.empty())
    {
        searchStart = GetCaretIndex();
        const std::string wanted = searchText;
        searchText.clear();
        Search(wanted);
        if (searchResults.empty())
            return;
    }
    // Replaces the current match, then rescans from the caret so the stored indices match the
    // edited text.
    SelectSearchResult();
    replacement.empty() ? Delete() : InsertText(replacement);
    HideCompletion();
    searchStart = GetCaretIndex();
    const std::string wanted = searchText;
    searchText.clear();
    Search(wanted);
}

void GUITextArea::ReplaceAll(const std::string& replacement)
{
    if (!markedText.empty() || searchResults.empty() || searchText.empty())
        return;
    // Replacements run back to front so earlier indices stay valid: with matches at 2 and 10,
    // replacing at 10 first leaves 2 untouched.
    const std::vector<std::size_t> results = searchResults;
    const std::size_t count = UTF8Count(searchText);
    for (auto it = results.rbegin(); it != results.rend(); ++it)
    {
        SetCaretIndex(*it, true);
        SelectRange(*it, count);
        replacement.empty() ? Delete() : InsertText(replacement);
    }
    HideCompletion();
}

// ---- Completion ----

GUITextRange GUITextArea::GetWordBeforeCaret()
{
    if (!selectionEmpty)
        return {};
    const std::size_t line = std::min(caret.line, lines.size() - 1);
    const std::string& text = lines[line].text;
    const std::size_t end = std::min(caret.column, lines[line].length);
    // The text before the caret is reversed so the pattern finds the word's start as its first
    // match.
    const std::string reversed = UTF8Reverse(UTF8Substring(text, 0, static_cast<std::int64_t>(end)));
    std::size_t start = 0;
    try
    {
        bool separator = false;
        // When the character just before the caret is a separator, the range covers the run of
        // separators; otherwise it covers the word.
        if (!reversed.empty())
        {
            Poco::Unicode::CharacterProperties properties;
            Poco::Unicode::properties(static_cast<int>(*UTF8Begin(reversed)), properties);
            separator = properties.category == Poco::Unicode::UCP_SEPARATOR;
        }
        Poco::RegularExpression::Match match;
        // Example: "foo bar" with the caret at 7 reverses to "rab oof", the first non-word
        // character is at offset 3, and start = 7 − 3 = 4, giving "bar".
        if ((separator ? UTF8WordCharOrEnd() : UTF8NonWordCharOrEnd()).match(reversed, 0, match) > 0)
            start = end - std::min(end, UTF8Count(reversed.substr(0, match.offset)));
    }
    catch (const Poco::Exception&)
    {
        // A failing pattern makes the range run from the start of the record.
        start = 0;
    }
    return {{start, line}, {end, line}, 2};
}

std::string GUITextArea::GetCompletionPrefix()
{
    if (!selectionEmpty)
        return {};
    const GUITextRange r = GetWordBeforeCaret();
    return UTF8Substring(lines[r.start.line].text, static_cast<std::int64_t>(r.start.column),
                         static_cast<std::int64_t>(r.end.column - r.start.column));
}

void GUITextArea::HideCompletion()
{
    if (completionMenu)
        completionMenu->SetVisible(false);
}

void GUITextArea::UpdateCompletion()
{
    // Completion stays hidden during undo and redo and without a word list.
    if (!completionList || undoing)
    {
        HideCompletion();
        return;
    }
    const std::string prefix = GetCompletionPrefix();
    if (!selectionEmpty || prefix.empty())
    {
        HideCompletion();
        return;
    }
    completionList->prefix = prefix;
    completionList->matches.clear();
    completionList->words.Find(prefix, completionList->matches);
    if (completionList->matches.empty())
    {
        HideCompletion();
        return;
    }
    FillCompletionMenu(completionList->matches);
}

bool GUITextArea::OnCompletionChosen(const void*, const VoidEventArg&)
{
    ChooseCompletion();
    return true;
}

void GUITextArea::ChooseCompletion()
{
    if (!completionList || !CompletionShown())
        return;
    const int index = completionMenu->GetHighlightedItem();
    // The highlighted row is checked against the current matches before it is used.
    if (index < 0 || static_cast<std::size_t>(index) >= completionList->matches.size())
        return;
    const std::string word = completionList->matches[static_cast<std::size_t>(index)];
    // The chosen word replaces the word before the caret.
    SetSelection(GetWordBeforeCaret());
    InsertText(word);
    HideCompletion();
}

void GUITextArea::PlaceCompletionMenu(GUITextMeasurer& m)
{
    if (!CompletionShown())
        return;
    const float caretLeft = textRect.x + scrollOffset.x + caretX;
    const float caretTop = textRect.y + scrollOffset.y + caretY;
    const float cx = caretLeft - frame.x;
    const float cy = caretTop - frame.y;
    // The caret must lie wholly inside the frame, in frame coordinates, or the menu is hidden.
    const bool inside = cx >= 0.0f && cx <= frame.w && cy >= 0.0f && cy + lineHeight <= frame.h;
    if (!inside)
    {
        HideCompletion();
        return;
    }
    const std::string prefix = completionList ? completionList->prefix : std::string();
    // The menu is shifted left by 20 × scale plus the prefix's width, taking the word's start as
    // its left reference.
    const float x = cx - 20.0f * scale - m.GetTextWidth(fontSize, prefix, fontId);
    float y = cy + lineHeight + 2.0f * scale;
    const float height = completionMenu->frame.h;
    // The menu opens below the caret line and moves above it only when it would overflow the
    // bottom and fits above.
    if (y + height > frame.h && cy > height)
        y = cy - height - 2.0f * scale;
    completionMenu->SetPosition(x, y);
}

}
