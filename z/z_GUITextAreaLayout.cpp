/*
 * Lays out a multi-line text area whose text is held as records, one per displayed row. A record
 * marked wrapped ends at a soft break and its logical line continues in the next record; a width
 * of -1 means the record has not been measured. The constructor builds the two scrollbars, the
 * corner square and the completion menu. Setters and the record helpers only raise dirty flags or
 * widen a dirty range held as dirtyFirst and cleanTail. UpdateTextLayout then does the work in
 * order: font metrics, flow, scrollbars, caret. Flowing re-wraps whole logical lines and keeps
 * caret and anchor on the same character, while the cached line numbering and the cached record
 * starts are rewound to the first changed record.
 */
#include "z_GUITextArea.h"

#include "z_EventHandler.h"
#include "z_GUIClock.h"
#include "z_GUIDefaultFont.h"
#include "z_GUILayout.h"
#include "z_GUIScrollbar.h"
#include "z_GUITextMeasurer.h"
#include "z_GUITheme.h"
#include "z_Graphics2D.h"
#include "z_Text.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace z
{

namespace
{

// Thickness of both scrollbars and the side of the corner square they meet at.
constexpr float kBarSize = 13.0f;

// Every maximal run of characters other than the space is one token, every space another.
std::vector<std::string> Tokens(const std::string& text)
{
    // Example: "ab  c" gives "ab", " ", " ", "c"; each space stays its own token, so wrapping may
    // break between any two spaces.
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < text.size())
    {
        if (text[i] == ' ')
        {
            tokens.emplace_back(" ");
            ++i;
            continue;
        }
        // find gives npos when no space follows; the min turns that into the end of the text, so
        // the last word runs to the end.
        const std::size_t end = std::min(text.find(' ', i), text.size());
        tokens.push_back(text.substr(i, end - i));
        i = end;
    }
    return tokens;
}

}

// ---- Construction ----

GUITextArea::GUITextArea() : lines(1)
{
    using Handler = EventHandler<GUITextArea, VoidEventArg>;

    // The initialiser gives the area one empty record, so the lines.size() - 1 and lines[...]
    // lookups below have a record to land on from the start.
    fontId = GUIDefaultFont;
    fontSize = GUIDefaultFontSize;
    lastInput = GUIClock::GetMicroseconds();
    undoStack.SetEnabled(true);
    undoStack.SetLimit(0);

    GUITheme* theme = GUITheme::GetInstance();
    backgroundColor = theme->GetColor("textArea.background");
    textColor = theme->GetColor("textArea.text");
    caretColor = theme->GetColor("textArea.cursor");
    // The selection colour is read from the text field's theme key, so both views highlight alike.
    selectionColor = theme->GetColor("textField.selection");
    for (const unsigned bit :
         {GUIViewFlag::POINTER, GUIViewFlag::FOCUSABLE, GUIViewFlag::TEXT_INPUT, GUIViewFlag::HOVER})
        flags.set(bit);
    // SCROLL stays cleared until UpdateScrollbars finds content larger than the text rectangle.
    flags.reset(GUIViewFlag::HOVER_COLOR);
    flags.reset(GUIViewFlag::SCROLL);
    auto* stack = new GUILayoutStack();
    // The bars and the corner name their alignments; the completion menu keeps the position
    // the drawing gives it.
    stack->SetDefaultAlignment(GUIAlignment{0, 0});
    SetLayout(stack);

    // The vertical bar has a fixed width, fills the height and aligns to the right edge. It stays
    // hidden until UpdateScrollbars decides to show it.
    scrollV = new GUIScrollbar();
    scrollV->name = "scrollV";
    scrollV->SetSizeMode(GUISizeMode{GUISizeMode::FIXED, GUISizeMode::FILL, 1.0f, 1.0f});
    scrollV->SetAlignment(GUIAlignment{3, 1});
    scrollV->SetWidth(kBarSize);
    scrollV->SetVisible(false);
    // Moving a bar only marks the scrollbars dirty; the next UpdateTextLayout turns the bar's
    // position into scrollOffset.
    scrollV->changedEvent.AddHandler(Handler(this, &GUITextArea::OnScrollbarChanged));
    AddView(scrollV);
    scrollV->release();

    scrollH = new GUIScrollbar();
    scrollH->name = "scrollH";
    scrollH->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FIXED, 1.0f, 1.0f});
    scrollH->SetAlignment(GUIAlignment{1, 3});
    scrollH->SetHeight(kBarSize);
    scrollH->SetVisible(false);
    scrollH->changedEvent.AddHandler(Handler(this, &GUITextArea::OnScrollbarChanged));
    AddView(scrollH);
    scrollH->release();

    scrollV->insets = GUIMargins{0.0f, 0.0f, 1.0f, 1.0f};
    scrollH->insets = GUIMargins{1.0f, 1.0f, 0.0f, 0.0f};

    // The corner fills the square left empty where the two bars meet. UpdateScrollbars shows it
    // only when both bars are shown and sizes it to their thickness.
    scrollCorner = new GUIView();
    scrollCorner->name = "scrollCorner";
    scrollCorner->backgroundColor = scrollV->backgroundColor;
    scrollCorner->SetSizeMode(GUISizeMode{GUISizeMode::FIXED, GUISizeMode::FIXED, 1.0f, 1.0f});
    scrollCorner->SetAlignment(GUIAlignment{3, 3});
    scrollCorner->SetSize(kBarSize, kBarSize);
    scrollCorner->SetVisible(false);
    AddView(scrollCorner);
    scrollCorner->release();

    // This first text rectangle ignores the gutter and the bars. OnLayout and UpdateScrollbars
    // later narrow it.
    textRect = {frame.x + padding.left, frame.y + padding.top, frame.w - padding.left - padding.right,
                frame.h - padding.top - padding.bottom};

    CreateCompletionMenu();
}

GUITextArea::~GUITextArea()
{
    // Pops the pointer cursor only if this view pushed one, so pushes and pops stay balanced.
    if (cursorPushed)
        if (Display* display = Display::GetCurrent())
            display->PopCursor();
}

// ---- Setters ----

void GUITextArea::SetWordWrap(bool value)
{
    // An unchanged value returns early so no relayout is queued.
    if (value == wordWrap)
        return;
    wordWrap = value;
    // Toggling wrap changes how every logical line splits into records, so the whole text is
    // flowed again.
    layoutDirty = flowAll = true;
}

void GUITextArea::SetFont(int value)
{
    if (value == fontId)
        return;
    fontId = value;
    SetCompletionFont(value);
    // fontDirty alone would also lead to a full flow, because UpdateFontMetrics sets flowAll
    // itself.
    fontDirty = scrollbarsDirty = caretMoved = layoutDirty = flowAll = true;
}

void GUITextArea::SetFontSize(int points)
{
    // The stored size is in pixels at the view's scale. Example: 12 points at scale 1.5 gives
    // floor(18.0) = 18, so asking for 12 again is a no-op.
    const int pixels = static_cast<int>(std::floor(static_cast<float>(points) * scale));
    if (pixels == fontSize)
        return;
    fontSize = pixels;
    HideCompletion();
    SetCompletionFontSize(points);
    fontDirty = scrollbarsDirty = caretMoved = layoutDirty = flowAll = true;
}

void GUITextArea::SetPadding(const GUIMargins& value)
{
    if (value == padding)
        return;
    padding = value;
    // OnLayout recomputes the text rectangle at once from the new padding.
    OnLayout();
    scrollbarsDirty = caretMoved = layoutDirty = true;
}

void GUITextArea::SetShowLineNumbers(bool value)
{
    if (value == showLineNumbers)
        return;
    showLineNumbers = value;
    // The gutter takes width from the text rectangle, so OnLayout recomputes it.
    OnLayout();
}

void GUITextArea::SetLineSpacing(float value)
{
    if (value == lineSpacing)
        return;
    lineSpacing = value;
    // No flowAll here, yet the metrics pass that fontDirty triggers recomputes lineStep, which
    // includes lineSpacing, and requests a full flow.
    fontDirty = scrollbarsDirty = caretMoved = layoutDirty = true;
}

void GUITextArea::SetTextRect(const Rectangle<float>& value)
{
    if (value == textRect)
        return;
    const bool widthChanged = value.w != textRect.w;
    textRect = value;
    scrollbarsDirty = layoutDirty = true;
    // Only the wrap width changes the flow.
    flowAll = flowAll || (widthChanged && wordWrap);
}

void GUITextArea::SetContentSize(float width, float height)
{
    // Only the scrollbars depend on the content size, so nothing is reflowed.
    if (contentSize.x == width && contentSize.y == height)
        return;
    contentSize = {width, height};
    scrollbarsDirty = true;
}

void GUITextArea::SetMeasurer(GUITextMeasurer* value)
{
    measurer = value;
    fontDirty = scrollbarsDirty = caretMoved = layoutDirty = flowAll = true;
}

bool GUITextArea::OnScrollbarChanged(const void*, const VoidEventArg&)
{
    scrollbarsDirty = true;
    return true;
}

// A plugged-in measurer wins. Otherwise the graphics passed in is used, or the one displayServices
// provides. With no graphics the result is null, and UpdateTextLayout then returns with its dirty
// flags still set, so it tries again on the next call.
GUITextMeasurer* GUITextArea::Measurer(Graphics2D* graphics) const
{
    if (measurer)
        return measurer;
    if (!graphics && GUIView::displayServices.graphics)
        graphics = GUIView::displayServices.graphics();
    if (!graphics)
        return nullptr;
    // The adapter is shared by every text area through these statics. It is rebuilt, replacing the
    // previous one, only when a different Graphics2D is seen.
    static std::unique_ptr<Graphics2DTextMeasurer> adapter;
    static Graphics2D* adapted = nullptr;
    if (adapted != graphics)
    {
        adapter = std::make_unique<Graphics2DTextMeasurer>(*graphics);
        adapted = graphics;
    }
    return adapter.get();
}

// ---- View overrides ----

void GUITextArea::OnLayout()
{
    // The text rectangle is the frame less padding, the gutter when line numbers show, and the
    // thickness of each bar that is visible.
    const float gutter = showLineNumbers ? gutterWidth : 0.0f;
    Rectangle<float> rect;
    rect.x = frame.x + padding.left + gutter;
    rect.y = frame.y + padding.top;
    rect.w = frame.w - padding.left - padding.right - gutter -
             (scrollV->GetFlag(GUIViewFlag::VISIBLE) ? std::max(scrollV->frame.w, 0.0f) : 0.0f);
    rect.h =
        frame.h - padding.top - padding.bottom - (scrollH->GetFlag(GUIViewFlag::VISIBLE) ? scrollH->frame.h : 0.0f);
    // Only a change of width under word wrap needs a full flow; any other change only relayouts.
    if (!(rect == textRect))
    {
        if (rect.w != textRect.w && wordWrap)
            flowAll = true;
        textRect = rect;
        layoutDirty = true;
    }
    // The scrollbars are recomputed even when the rectangle is unchanged, since the frame may have
    // moved.
    scrollbarsDirty = true;
}

void GUITextArea::SetScale(float newScale)
{
    // Rescales padding and font size by the ratio of the scales. Example: scale 1 to 2 turns
    // 4-pixel padding into 8 and font size 14 into 28; a 1.5 ratio turns 13 into 19, because the
    // cast truncates 19.5. Zero, negative and non-finite scales skip the rescale but still reach
    // the base class.
    if (newScale != scale && newScale > 0.0f && std::isfinite(newScale))
    {
        const float f = newScale / scale;
        padding = {padding.top * f, padding.bottom * f, padding.left * f, padding.right * f};
        fontSize = static_cast<int>(static_cast<float>(fontSize) * f);
        fontDirty = scrollbarsDirty = caretMoved = layoutDirty = flowAll = true;
    }
    GUIView::SetScale(newScale);
}

// ---- Record bookkeeping ----

void GUITextArea::MarkRecords(std::size_t first, std::size_t end)
{
    // The dirty range is held as its first record and as the count of untouched records at the
    // end. Counted from the end, the clean tail stays right when records are inserted or erased
    // before it. Example: with 10 records, MarkRecords(3,5) gives dirtyFirst 3 and cleanTail 5; a
    // later MarkRecords(7,8) keeps 3 and lowers cleanTail to min(5,2) = 2.
    layoutDirty = true;
    // A pending full flow already covers every record, so there is no range to track.
    if (flowAll)
        return;
    const std::size_t tail = lines.size() > end ? lines.size() - end : 0;
    if (!anyDirty)
    {
        dirtyFirst = first;
        cleanTail = tail;
        anyDirty = true;
        return;
    }
    dirtyFirst = std::min(dirtyFirst, first);
    cleanTail = std::min(cleanTail, tail);
}

void GUITextArea::MarkAllRecords()
{
    layoutDirty = flowAll = true;
    // anyDirty is cleared because the full flow supersedes any partial range.
    anyDirty = false;
    startsValid = 0;
    numberedRecord = numberedLine = 0;
    widestStale = true;
}

void GUITextArea::RecordsChanged()
{
    MarkAllRecords();
    // Every measured width is forgotten, so the flow remeasures all records and none is kept as
    // fitting.
    for (GUITextAreaLine& line : lines)
        line.width = -1.0f;
    caretMoved = scrollbarsDirty = true;
}

void GUITextArea::RewindNumbering(std::size_t first)
{
    // Walks the numbering cache back to the record first. Each record that is not wrapped ends a
    // logical line, so only those lower numberedLine. Example: from record 5, with record 4
    // wrapped and record 3 not, rewinding to 3 lowers numberedLine by one.
    while (numberedRecord > first)
    {
        --numberedRecord;
        if (!lines[numberedRecord].wrapped)
            --numberedLine;
    }
}

void GUITextArea::TouchRecord(std::size_t i)
{
    GUITextAreaLine& line = lines[i];
    // If the record was the widest, its old width may no longer be the maximum, so the widest line
    // must be rescanned.
    if (line.width >= widestLine)
        widestStale = true;
    line.width = -1.0f;
    // Numbering is rewound before anything else because later numbered records may depend on this
    // one.
    RewindNumbering(i);
    // Callers may replace the record whole, cached start included.
    startsValid = std::min(startsValid, i);
    MarkRecords(i, i + 1);
}

void GUITextArea::SetRecordWrapped(std::size_t i, bool wrapped)
{
    // The rewind runs before the flag changes because RewindNumbering reads the wrapped flags it
    // is undoing.
    RewindNumbering(i);
    lines[i].wrapped = wrapped;
    // The flag of record i affects only the starts of the records after it, so i's own cached
    // start stays valid.
    startsValid = std::min(startsValid, i + 1);
    MarkRecords(i, i + 1);
}

void GUITextArea::InsertRecords(std::size_t at, std::vector<GUITextAreaLine> records)
{
    const std::size_t count = records.size();
    // The numbering is rewound before inserting so the cache never counts new records at indexes
    // that held old ones.
    RewindNumbering(at);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(records.begin()),
                 std::make_move_iterator(records.end()));
    startsValid = std::min(startsValid, at);
    MarkRecords(at, at + count);
}

void GUITextArea::EraseRecords(std::size_t first, std::size_t end)
{
    if (first >= end)
        return;
    const std::size_t count = end - first;
    // Whole logical lines leave nothing to re-join: the flow need not visit them.
    const bool wholeLines = (first == 0 || !lines[first - 1].wrapped) && !lines[end - 1].wrapped;
    // breaks counts the logical-line ends among the erased records, which is what numberedLine
    // loses when they go.
    std::size_t breaks = 0;
    for (std::size_t i = first; i < end; ++i)
    {
        if (lines[i].width >= widestLine)
            widestStale = true;
        breaks += lines[i].wrapped ? 0 : 1;
    }
    // When the front is trimmed past the numbered point, the cache is shifted instead of rewound.
    // Example: numberedRecord 10 and numberedLine 7, erasing records [0,4) that hold 3 line ends,
    // gives 6 and 4.
    if (first == 0 && numberedRecord >= end)
    {
        numberedRecord -= count;
        numberedLine -= breaks;
    }
    else
        RewindNumbering(first);
    // Where the clean tail began is taken before the erase, while indexes still match the dirty
    // range.
    const std::size_t tailStart = lines.size() - (anyDirty ? cleanTail : 0);
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.begin() + static_cast<std::ptrdiff_t>(end));
    // A trim of the front keeps the cached starts of the rest, shifted by one bias.
    if (first == 0 && startsValid > end && !lines.empty())
    {
        startsValid -= count;
        // The new first record's cached start becomes the bias that the remaining cached starts
        // are read against.
        startBias = lines.front().start;
    }
    else
        startsValid = std::min(startsValid, first);
    // With a full flow pending, or no records left, there is no range to adjust.
    if (flowAll || lines.empty())
    {
        layoutDirty = true;
        return;
    }
    // Erasing whole logical lines only shifts the dirty range. An erasure wholly before the range
    // moves dirtyFirst down by count, and one inside the clean tail shrinks it; neither widens the
    // range.
    if (wholeLines)
    {
        layoutDirty = true;
        if (!anyDirty)
            return;
        if (end <= dirtyFirst)
        {
            dirtyFirst -= count;
            return;
        }
        if (first >= tailStart)
        {
            cleanTail -= count;
            return;
        }
    }
    // Otherwise an empty mark at first makes the flow revisit the records on both sides of the
    // cut, so they can be joined again.
    MarkRecords(first, first);
}

// ---- Layout ----

void GUITextArea::UpdateTextLayout()
{
    // Without a measurer nothing runs and every flag stays set for the next call.
    GUITextMeasurer* m = Measurer(nullptr);
    if (!m)
        return;
    // The steps run in order: metrics feed the flow, the flow sets contentSize for the scrollbars,
    // and the scrollbars set scrollOffset for scrolling to the caret. If UpdateScrollbars changes
    // the text rectangle it sets layoutDirty again, and that flow happens on the next call.
    if (fontDirty)
        UpdateFontMetrics(*m);
    if (layoutDirty)
        FlowLines(*m);
    if (scrollbarsDirty)
        UpdateScrollbars();
    if (caretMoved || scrollToCaret || updateGoalX)
        UpdateCaret(*m);
}

void GUITextArea::UpdateFontMetrics(GUITextMeasurer& m)
{
    lineHeight = m.GetFontLineHeight(fontSize, fontId);
    // Example: a line height of 15.2, a gap of 1 and a spacing of 2 give ceil(18.2) = 19 pixels
    // from one row to the next.
    lineStep = std::ceil(m.GetFontLineGap(fontSize, fontId) + lineSpacing + lineHeight);
    // The descender is stored with its sign flipped.
    descent = -m.GetFontDescender(fontSize, fontId);
    ascent = m.GetFontAscender(fontSize, fontId);
    spaceWidth = m.GetTextWidth(fontSize, " ", fontId);
    // Fixed-width fonts give narrow, wide and punctuation characters one advance.
    const float narrow = m.GetTextWidth(fontSize, "i", fontId);
    monospace = narrow > 0.0f && narrow == m.GetTextWidth(fontSize, "M", fontId) &&
                narrow == m.GetTextWidth(fontSize, ".", fontId);
    fontDirty = false;
    // New metrics change every width, so everything is flowed and redrawn.
    layoutDirty = scrollbarsDirty = caretMoved = flowAll = true;
}

void GUITextArea::FlowAllLines(GUITextMeasurer& m)
{
    flowAll = true;
    FlowLines(m);
}

void GUITextArea::FlowLines(GUITextMeasurer& m)
{
    // The flowAll branch clears every cache (widths, widest line, starts, numbering) and flows all
    // records.
    layoutDirty = false;
    if (flowAll)
    {
        for (GUITextAreaLine& line : lines)
            line.width = -1.0f;
        widestLine = 0.0f;
        widestStale = false;
        startsValid = 0;
        numberedRecord = numberedLine = 0;
        FlowRange(m, 0, lines.size());
        flowAll = anyDirty = false;
    }
    else if (anyDirty)
    {
        // The clamp keeps first on a real record; both bounds rely on at least one record
        // existing.
        std::size_t first = std::min(dirtyFirst, lines.size() - 1);
        std::size_t end = lines.size() - std::min(cleanTail, lines.size());
        // The record before may have lost its line break or be joined by the flow.
        if (first > 0)
            --first;
        // first moves back to the start of its logical line and end moves forward to the end of
        // one, so whole logical lines are flowed. Example: wrapped flags F,T,T,F,F,F with
        // dirtyFirst 3 and cleanTail 2 step first back to 2, then to 1, and keep end at 4, giving
        // the range [1,4).
        while (first > 0 && lines[first - 1].wrapped)
            --first;
        end = std::max(end, first + 1);
        while (end < lines.size() && lines[end - 1].wrapped)
            ++end;
        anyDirty = false;
        FlowRange(m, first, end);
    }
    // Caret and anchor as an index gives them back: clamped to their records, and the start of
    // a record after a soft break told as the end of the one before.
    for (GUITextPosition* p : {&caret, &anchor})
    {
        GUITextPosition q = *p;
        q.line = std::min(q.line, lines.size() - 1);
        q.column = std::min(q.column, lines[q.line].length);
        while (q.column == 0 && q.line > 0 && lines[q.line - 1].wrapped)
            q = {lines[q.line - 1].length, q.line - 1};
        if (p == &caret)
            SetCaretPosition(q, false);
        else
            anchor = q;
    }
    // Under word wrap the content width is the text rectangle's, so the widest record is rescanned
    // only without wrap.
    if (!wordWrap && widestStale)
    {
        widestLine = 0.0f;
        for (const GUITextAreaLine& line : lines)
            widestLine = std::max(widestLine, line.width);
        widestStale = false;
    }
    // The content is as tall as one lineStep for each record.
    const glm::vec2 size{wordWrap ? textRect.w : widestLine, static_cast<float>(lines.size()) * lineStep};
    if (size != contentSize)
    {
        contentSize = size;
        scrollbarsDirty = true;
    }
}

// Fills rows greedily with tokens up to the text rectangle's width. Every row but the last is
// emitted as wrapped; only the last, unwrapped row gets its width set here. Example with a limit
// of 100 and the tokens "hello" (40), " " (5), "world" (60): x reaches 45, "world" would make 105,
// so "hello " is emitted as wrapped and "world" ends as the last row, width 60. Empty text gives
// one empty row of width 0.
void GUITextArea::WrapLogicalLine(GUITextMeasurer& m, const std::string& text, std::vector<GUITextAreaLine>& out)
{
    const float limit = textRect.w;
    std::string current;
    float x = 0.0f;
    auto emit = [&](bool wrapped) {
        GUITextAreaLine line;
        line.length = UTF8Count(current);
        line.text = std::move(current);
        line.wrapped = wrapped;
        current.clear();
        x = 0.0f;
        out.push_back(std::move(line));
    };
    for (std::string token : Tokens(text))
    {
        while (!token.empty())
        {
            const float w = m.GetTextWidth(fontSize, token, fontId);
            if (w >= limit)
            {
                // A token wider than any line is cut at character boundaries.
                std::size_t n = m.GetTextFitCount(fontSize, token, fontId, limit - x);
                // Nothing of the token fits after text already on the row, so the row is closed
                // and the token is retried on a fresh row.
                if (n == 0 && x > 0.0f)
                {
                    emit(true);
                    continue;
                }
                // At least one character is taken, so the loop moves on even when the width is
                // narrower than a single character.
                n = std::max<std::size_t>(n, 1);
                current += UTF8Substring(token, 0, static_cast<std::int64_t>(n));
                token = UTF8Substring(token, static_cast<std::int64_t>(n), -1);
                emit(true);
                continue;
            }
            x += w;
            // Reaching the limit exactly counts as overflow. The token is then carried whole to
            // the next row.
            if (x >= limit)
            {
                x -= w;
                emit(true);
                continue;
            }
            current += token;
            break;
        }
    }
    const float width = x;
    emit(false);
    out.back().width = width;
}

void GUITextArea::FlowRange(GUITextMeasurer& m, std::size_t first, std::size_t end)
{
    // Caret and anchor as offsets from the range's start, or as records outside it.
    auto clamp = [this](GUITextPosition p) {
        p.line = std::min(p.line, lines.size() - 1);
        p.column = std::min(p.column, lines[p.line].length);
        return p;
    };
    // Caret and anchor inside the range are turned into character offsets from its first record,
    // counting each record's length with its break.
    GUITextPosition positions[2] = {clamp(caret), clamp(anchor)};
    std::size_t offsets[2] = {0, 0};
    bool inside[2] = {false, false};
    for (int k = 0; k < 2; ++k)
    {
        if (positions[k].line < first || positions[k].line >= end)
            continue;
        inside[k] = true;
        for (std::size_t i = first; i < positions[k].line; ++i)
            offsets[k] += RecordLengthWithBreak(i);
        offsets[k] += positions[k].column;
    }

    // Numbering is rewound because the records from first on are replaced.
    RewindNumbering(first);
    std::vector<GUITextAreaLine> flowed;
    flowed.reserve(end - first);
    std::size_t i = first;
    while (i < end)
    {
        // A logical line ends at a record without a soft break, or at the end of the text.
        GUITextAreaLine& head = lines[i];
        if (!head.wrapped || i + 1 == lines.size())
        {
            // A record is kept as it stands if it has been measured and, under wrap, still fits
            // the width. Keeping it avoids remeasuring lines the edit did not reach.
            const bool keep = head.width >= 0.0f && (!wordWrap || head.width < textRect.w);
            if (head.width >= widestLine && !keep)
                widestStale = true;
            if (keep && !head.wrapped)
            {
                flowed.push_back(std::move(head));
                ++i;
                continue;
            }
        }
        std::string text;
        // Records are joined until one without a soft break, or the last record, ends the logical
        // line.
        for (;;)
        {
            if (lines[i].width >= widestLine)
                widestStale = true;
            text += lines[i].text;
            const bool more = lines[i].wrapped && i + 1 < lines.size();
            ++i;
            if (!more)
                break;
        }
        if (wordWrap)
            WrapLogicalLine(m, text, flowed);
        else
        {
            GUITextAreaLine line;
            line.length = UTF8Count(text);
            line.width = m.GetTextWidth(fontSize, text, fontId);
            line.text = std::move(text);
            flowed.push_back(std::move(line));
        }
    }
    // Joining can carry past the requested end to finish a logical line, so end becomes the last
    // record actually consumed.
    end = i;
    const std::size_t count = flowed.size();
    for (const GUITextAreaLine& line : flowed)
        widestLine = std::max(widestLine, line.width);
    // If the record count is unchanged the flowed records are moved in place; otherwise the old
    // span is erased and the new one inserted.
    if (count == end - first)
        std::move(flowed.begin(), flowed.end(), lines.begin() + static_cast<std::ptrdiff_t>(first));
    else
    {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first),
                    lines.begin() + static_cast<std::ptrdiff_t>(end));
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(first), std::make_move_iterator(flowed.begin()),
                     std::make_move_iterator(flowed.end()));
    }
    startsValid = std::min(startsValid, first);

    for (int k = 0; k < 2; ++k)
    {
        if (inside[k])
        {
            std::size_t rest = offsets[k];
            std::size_t line = first;
            for (; line + 1 < first + count; ++line)
            {
                const std::size_t size = RecordLengthWithBreak(line);
                // An offset equal to a wrapped record's length stays at that record's end rather
                // than the next record's start.
                if (rest < size || (rest == size && lines[line].wrapped))
                    break;
                rest -= size;
            }
            positions[k] = {std::min(rest, lines[line].length), line};
        }
        else if (positions[k].line >= end)
            positions[k].line = positions[k].line - end + first + count;
    }
    // The positions are restored without scrolling to the caret.
    SetCaretPosition(positions[0], false);
    anchor = positions[1];
}

void GUITextArea::UpdateScrollbars()
{
    scrollbarsDirty = false;
    // Mode 1 always shows a bar, mode 0 shows it only on overflow, and any other value hides it.
    auto shown = [](int mode, bool overflows) { return mode == 1 || (mode == 0 && overflows); };
    const bool showV = shown(scrollbarModeV, contentSize.y > textRect.h);
    const bool showH = shown(scrollbarModeH, contentSize.x > textRect.w);
    scrollV->SetVisible(showV);
    scrollH->SetVisible(showH);
    scrollCorner->SetVisible(showV && showH);
    if (showV && showH)
    {
        // With both bars shown, each leaves room for the other and the corner takes their
        // thicknesses.
        scrollV->SetMargins(GUIMargins{0.0f, scrollH->frame.h, 0.0f, 0.0f});
        scrollH->SetMargins(GUIMargins{0.0f, 0.0f, 0.0f, scrollV->frame.w});
        scrollCorner->SetSize(scrollV->frame.w, scrollH->frame.h);
    }
    else
    {
        scrollV->SetMargins(GUIMargins{});
        scrollH->SetMargins(GUIMargins{});
    }
    if (contentSize.y > textRect.h)
    {
        // The position (0 to 1) maps to an offset between 0 and the negative overflow. Example:
        // content 500 tall in a 200 rectangle at position 0.5 gives round(-300 × 0.5) = -150.
        scrollOffset.y = std::round((textRect.h - contentSize.y) * scrollV->GetPosition());
        scrollV->SetThumbSize(textRect.h / contentSize.y);
    }
    else
    {
        scrollOffset.y = 0.0f;
        scrollV->SetPosition(0.0f);
        scrollV->SetThumbSize(0.0f);
    }
    if (contentSize.x > textRect.w)
    {
        scrollOffset.x = std::round((textRect.w - contentSize.x) * scrollH->GetPosition());
        scrollH->SetThumbSize(textRect.w / contentSize.x);
    }
    else
    {
        scrollOffset.x = 0.0f;
        scrollH->SetPosition(0.0f);
        scrollH->SetThumbSize(0.0f);
    }
    // The rectangle is recomputed from the bars now shown. Showing a bar narrows the text, which
    // can rewrap it and change its height, so the flags are raised for another pass.
    Rectangle<float> rect = textRect;
    rect.w = frame.w - padding.left - padding.right - (showLineNumbers ? gutterWidth : 0.0f) -
             (showV ? scrollV->frame.w : 0.0f);
    rect.h = frame.h - padding.top - padding.bottom - (showH ? scrollH->frame.h : 0.0f);
    if (!(rect == textRect))
    {
        if (rect.w != textRect.w && wordWrap)
            flowAll = true;
        textRect = rect;
        layoutDirty = scrollbarsDirty = true;
    }
    SetFlag(GUIViewFlag::SCROLL, contentSize.x > textRect.w || contentSize.y > textRect.h);
}

void GUITextArea::UpdateCaret(GUITextMeasurer& m)
{
    caretMoved = false;
    // The caret's row is its record index times lineStep. Its x is the measured width of the
    // record's text before the caret's column.
    const std::size_t line = std::min(caret.line, lines.size() - 1);
    caretY = static_cast<float>(line) * lineStep;
    const GUITextAreaLine& record = lines[line];
    caretX = m.GetTextWidth(
        fontSize, UTF8Substring(record.text, 0, static_cast<std::int64_t>(std::min(caret.column, record.length))),
        fontId);
    // goalX takes the caret's x only when updateGoalX asks for it.
    if (updateGoalX)
    {
        goalX = caretX;
        updateGoalX = false;
    }
    if (!scrollToCaret)
        return;
    scrollToCaret = false;
    // When the caret row is above the view it is scrolled to the top; when its bottom is below, it
    // is scrolled to the bottom. Example: content 1000 tall, view 200, caretY 500, lineStep 20 and
    // offset -100 give a top of 400, so the position becomes (500 + 20 - 200) / 800 = 0.4 and the
    // row lands at 180 to 200.
    if (contentSize.y > textRect.h)
    {
        const float top = scrollOffset.y + caretY;
        const float range = contentSize.y - textRect.h;
        if (top < 0.0f)
        {
            scrollV->SetPosition(caretY / range);
            // The new bar position becomes scrollOffset on the next UpdateScrollbars.
            scrollbarsDirty = true;
        }
        else if (top + lineStep > textRect.h)
        {
            scrollV->SetPosition((caretY + lineStep - textRect.h) / range);
            scrollbarsDirty = true;
        }
    }
    if (contentSize.x > textRect.w)
    {
        const float x = scrollOffset.x + caretX;
        const float range = contentSize.x - textRect.w;
        if (x < 0.0f)
        {
            scrollH->SetPosition(caretX / range);
            scrollbarsDirty = true;
        }
        else if (x > textRect.w)
        {
            scrollH->SetPosition((caretX - textRect.w) / range);
            scrollbarsDirty = true;
        }
    }
}

}
