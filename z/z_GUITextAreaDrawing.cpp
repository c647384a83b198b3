/*
 * Paints a text area each frame and keeps the state painting needs. DrawContent first brings
 * fonts, line flow, scrollbars and caret up to date from their dirty flags, then draws the gutter,
 * the visible records with current-line and selection fills, and finally the caret. It also places
 * the completion menu and reports the caret corner to the display for the input method. PulseAlpha
 * and ShadeFactor turn the time since lastInput, in microseconds, into caret blink and
 * current-line shading. LogicalLineOf maps a record of the flowed lines to a logical line number
 * through the counters numberedRecord and numberedLine.
 */
#include "z_GUITextArea.h"

#include "z_GUIClock.h"
#include "z_GUITextMeasurer.h"
#include "z_Graphics2D.h"
#include "z_SyntaxHighlighting.h"
#include "z_Text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace z
{

namespace
{

// The framework's own font draws the line numbers.
constexpr int kNumberFont = 1;

ColorRGBA Scaled(const ColorRGBA& c, float f)
{
    return ColorRGBA(c.r * f, c.g * f, c.b * f, c.a * f);
}

Rectangle<std::int32_t> WindowRect(const glm::vec2& origin, float w, float h)
{
    return {static_cast<std::int32_t>(std::floor(origin.x)), static_cast<std::int32_t>(std::floor(origin.y)),
            static_cast<std::int32_t>(std::ceil(w)), static_cast<std::int32_t>(std::ceil(h))};
}

}

// Full opacity for the first 0.6 s after input, then |cos| swings the alpha between 0.33 and 0.99;
// the argument grows 0.0000045 per microsecond, so one swing lasts about π / 0.0000045 ≈ 0.7 s.
float GUITextArea::PulseAlpha(double now) const
{
    const double t = now - lastInput;
    if (t <= 599999.0)
        return 1.0f;
    return static_cast<float>(std::fabs(std::cos((t - 600000.0) * 0.0000045)) * 0.66 + 0.33);
}

// Same timing as PulseAlpha but slower and shallower: the factor stays between 0.8 and 1.0 with a
// swing of about π / 0.0000015 ≈ 2.1 s, and stays 1 when pulseCurrentLine is off.
float GUITextArea::ShadeFactor(double now) const
{
    const double t = now - lastInput;
    if (!pulseCurrentLine || t <= 599999.0)
        return 1.0f;
    return static_cast<float>(std::fabs(std::cos((t - 600000.0) * 0.0000015)) * 0.2 + 0.8);
}

// A record continues the logical line when the record before it is marked wrapped, so counting the
// records before this one that are not wrapped gives its line number.
std::size_t GUITextArea::LogicalLineOf(std::size_t record)
{
    RewindNumbering(record);
    // Counting resumes from the cached numberedRecord, so calls with rising records only walk the
    // records not yet counted. Example: records 0 (wrapped), 1 and 2 (not wrapped) add one step
    // from 0 to 2, for record 1 only.
    for (; numberedRecord < record; ++numberedRecord)
        if (!lines[numberedRecord].wrapped)
            ++numberedLine;
    return numberedLine;
}

void GUITextArea::DrawContent(Graphics2D& graphics)
{
    // Measure with the graphics being drawn with unless a measurer was plugged in.
    Graphics2DTextMeasurer drawing(graphics);
    // The fallback measurer lives on this stack frame, so m must not be kept past this call.
    GUITextMeasurer& m = measurer ? *measurer : drawing;
    // Metrics come before the line flow and the flow before scrollbars and caret, so each step
    // works on what the step before has just updated.
    if (fontDirty)
        UpdateFontMetrics(m);
    if (layoutDirty)
        FlowLines(m);
    if (scrollbarsDirty)
        UpdateScrollbars();
    if (caretMoved || scrollToCaret || updateGoalX)
        UpdateCaret(m);

    const double now = GUIClock::GetMicroseconds();
    const float alpha = focused ? PulseAlpha(now) : 1.0f;
    const float shade = focused ? ShadeFactor(now) : 1.0f;
    const GUITextRange selection = GetSelection();
    const bool hasSelection = !selectionEmpty;
    // Clamped so a caret line past the last record still names a record for the highlight tests
    // below.
    const std::size_t caretLine = std::min(caret.line, lines.size() - 1);

    // ---- Gutter ----
    if (showLineNumbers || errorMarker)
    {
        // Line numbers use three quarters of the text size: 16 points gives 12.
        const int numberSize = static_cast<int>(std::floor(static_cast<float>(fontSize) * 0.75f));
        // Sized for the digits of the record count plus a space on each side, never narrower than
        // 30. A change reruns OnLayout so the text rectangle moves with the gutter.
        const float w =
            std::max(m.GetTextWidth(numberSize, std::to_string(lines.size()), kNumberFont) + 2.0f * spaceWidth, 30.0f);
        if (w != gutterWidth)
        {
            gutterWidth = w;
            OnLayout();
        }
        graphics.PushTranslation();
        graphics.Translate({frame.x, frame.y});
        if (showLineNumbers)
            graphics.FillRect({0.0f, 0.0f, gutterWidth, frame.h}, gutterColor);
        const bool clip = contentSize.y > textRect.h;
        if (clip)
            graphics.PushClipRectAbsolute(WindowRect(ConvertToRoot({frame.x, frame.y}), frame.w, frame.h));
        if (lineStep > 0.0f)
        {
            // base is the top of record 0 in the gutter's coordinates; scrolling down makes
            // scrollOffset.y negative.
            const float base = padding.top + scrollOffset.y;
            // First record that may show, one earlier as a margin. With lineStep 20 and base −105:
            // floor((−20 + 105) / 20) − 1 = 3; records 3 and 4 end above the top and are skipped,
            // record 5 (top −5) is drawn.
            const auto from =
                static_cast<std::size_t>(std::max(std::floor((-lineStep - base) / lineStep) - 1.0f, 0.0f));
            // number holds the 0-based logical line of record from; the loop adds one at each
            // later record that begins a line.
            std::size_t number = LogicalLineOf(std::min(from, lines.size()));
            // The logical lines holding the caret, or the selection's lines.
            const std::size_t markFirst = hasSelection ? selection.start.line : caretLine;
            const std::size_t markLast = hasSelection ? selection.end.line : caretLine;
            for (std::size_t v = from; v < lines.size(); ++v)
            {
                const float top = base + static_cast<float>(v) * lineStep;
                if (top > frame.h)
                    break;
                const bool startsLine = v == 0 || !lines[v - 1].wrapped;
                // The count is advanced before the off-screen skip below, so skipped records still
                // keep the numbering right.
                if (v > from && startsLine)
                    ++number;
                if (top + lineStep < 0.0f)
                    continue;
                // errorLine is compared with the 0-based number, while the label shows number + 1.
                // Without line numbers the marker is a strip of at most 4 in the left padding.
                if (errorMarker && static_cast<long long>(number) == errorLine)
                    graphics.FillRect(
                        {0.0f, top, showLineNumbers ? gutterWidth : std::min(padding.left, 4.0f), lineStep},
                        errorMarkerColor);
                if (showLineNumbers && startsLine)
                {
                    // The logical line's records run from v while each before the next is wrapped.
                    std::size_t lastRecord = v;
                    while (lastRecord + 1 < lines.size() && lines[lastRecord].wrapped)
                        ++lastRecord;
                    // The number is highlighted when any record of its logical line falls between
                    // the first and last marked line.
                    const bool current = focused && highlightCurrentLine && v <= markLast && lastRecord >= markFirst;
                    graphics.DrawTextInRect({spaceWidth, top, gutterWidth - 2.0f * spaceWidth, lineStep}, numberSize,
                                            current ? currentLineNumberColor : lineNumberColor, 3, 2,
                                            std::to_string(number + 1), kNumberFont, 0);
                }
            }
        }
        if (clip)
            graphics.PopClipRect();
        graphics.PopTranslation();
    }

    // ---- Text ----
    const bool overflows = contentSize.x > textRect.w || contentSize.y > textRect.h;
    if (overflows)
        graphics.PushClipRectAbsolute(WindowRect(ConvertToRoot({textRect.x, textRect.y}), textRect.w, textRect.h));
    graphics.PushTranslation();
    graphics.Translate({textRect.x, frame.y});
    // Reset here and counted below: one for each record whose box meets the text rectangle this
    // frame.
    pageLines = 0;
    // The origin is moved to frame.y rather than textRect.y, so padding.top is part of each
    // baseline.
    auto baseline = [&](std::size_t j) {
        return padding.top + ascent + scrollOffset.y + static_cast<float>(j) * lineStep;
    };
    // The placeholder shows only while unfocused and with one empty record, at half the text
    // alpha.
    if (!focused && lines.size() == 1 && lines[0].length == 0 && !placeholder.empty())
    {
        ColorRGBA hint = textColor;
        hint.a *= 0.5f;
        graphics.DrawText({scrollOffset.x, baseline(0)}, fontSize, hint, placeholder, fontId, 0.0f, 0);
    }
    if (lineStep > 0.0f)
    {
        // The draw bound for each record: the visible width plus the amount scrolled to the left.
        const float limit = std::fabs(scrollOffset.x) + frame.w;
        // Only the records whose line box meets the text rectangle are visited.
        const float firstGuess = std::floor((-(ascent + descent) - scrollOffset.y) / lineStep) - 1.0f;
        std::string highlighted;
        // Same start estimate as the gutter, using the line box height ascent + descent.
        for (auto j = static_cast<std::size_t>(std::max(firstGuess, 0.0f)); j < lines.size(); ++j)
        {
            const float b = baseline(j);
            // Records below the rectangle end the loop; those above it are only skipped.
            if (b - ascent > padding.top + textRect.h)
                break;
            if (b + descent < padding.top)
                continue;
            ++pageLines;
            const GUITextAreaLine& line = lines[j];
            // The current line is shaded only without a selection.
            if (focused && highlightCurrentLine && !hasSelection && j == caretLine)
                graphics.FillRect({0.0f, b - ascent, textRect.w, lineStep}, Scaled(currentLineColor, shade));
            if (line.length == 0)
                continue;
            if (hasSelection && j >= selection.start.line && j <= selection.end.line)
            {
                float x = scrollOffset.x;
                float width = 0.0f;
                auto widthOf = [&](std::size_t from, std::size_t count) {
                    return m.GetTextWidth(
                        fontSize,
                        UTF8Substring(line.text, static_cast<std::int64_t>(from), static_cast<std::int64_t>(count)),
                        fontId);
                };
                // Widths are measured from UTF-8 character columns. One-line selections start at
                // the width of the text before the start column; the first of several lines runs
                // to its end, the last from column 0, and middle lines use the cached width when
                // it is known (≥ 0) and lines are not wrapped.
                if (selection.start.line == selection.end.line)
                {
                    x += widthOf(0, selection.start.column);
                    width = widthOf(selection.start.column, selection.end.column - selection.start.column);
                }
                else if (j == selection.start.line)
                {
                    x += widthOf(0, selection.start.column);
                    width = widthOf(selection.start.column, line.length);
                }
                else if (j == selection.end.line)
                    width = widthOf(0, selection.end.column);
                else
                    width = line.width >= 0.0f && !wordWrap ? line.width : widthOf(0, line.length);
                graphics.FillRect({x, b - ascent, width, lineStep}, selectionColor);
            }
            if (highlighter)
            {
                // The highlighter rewrites a copy, so the record keeps its text; the buffer is
                // reused across records.
                highlighted = line.text;
                highlighter->Highlight(highlighted);
                graphics.DrawText({scrollOffset.x, b}, fontSize, textColor, highlighted, fontId, limit, 0);
            }
            else
                graphics.DrawText({scrollOffset.x, b}, fontSize, textColor, line.text, fontId, limit, 0);
        }
    }
    graphics.PopTranslation();

    // ---- Caret ----
    if (focused && editable)
    {
        float x = textRect.x + scrollOffset.x + caretX;
        // A caret touching the right edge is pulled back by one so it stays inside the clip.
        if (x + 1.0f >= textRect.x + textRect.w)
            x -= 1.0f;
        const float y = textRect.y + scrollOffset.y + caretY;
        // Never thinner than one, whatever the scale; the alpha follows PulseAlpha's blink.
        graphics.FillRect({x, y, std::max(caretWidth * scale, 1.0f), lineHeight}, Scaled(caretColor, alpha));
        PlaceCompletionMenu(m);
        // The input method's window follows the caret's lower-left corner.
        if (Display* display = Display::GetCurrent())
        {
            const glm::vec2 corner = ConvertToRoot({x, y + lineHeight});
            display->textInputPosition = {static_cast<std::int32_t>(corner.x), static_cast<std::int32_t>(corner.y)};
            display->textInputSize = {0, 0};
        }
    }
    if (overflows)
        graphics.PopClipRect();
}

}
