#include "z_GUITextView.h"

#include "z_GUIDefaultFont.h"
#include "z_GUITextMeasurer.h"
#include "z_GUITheme.h"
#include "z_Graphics2D.h"
#include "z_Text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace z
{

namespace
{

std::size_t CodePoints(const std::string& text)
{
    return static_cast<std::size_t>(UTF8Length(text));
}

constexpr int kTabWidth = 4;

// Writes line index of the list (appending when it is the next one) from bytes of text,
// reusing the line's storage, grown to at least reserve bytes.
void PutLine(std::vector<GUITextLine>& lines, std::size_t index, const std::string& text, std::size_t start,
             std::size_t bytes, bool wrapped, std::size_t reserve = 0)
{
    if (index == lines.size())
        lines.emplace_back();
    GUITextLine& line = lines[index];
    line.text.reserve(reserve);
    line.text.assign(text, start, bytes);
    line.length = CodePoints(line.text);
    line.wrapped = wrapped;
}

// The bytes of the first count code points of valid UTF-8 (all of it when there are fewer).
std::size_t CodePointBytes(const std::string& text, std::size_t count)
{
    auto at = text.begin();
    for (std::size_t i = 0; i < count && at != text.end(); ++i)
        utf8::unchecked::next(at);
    return static_cast<std::size_t>(at - text.begin());
}

}

GUITextView::GUITextView() : fontId(GUIDefaultFont), fontSize(GUIDefaultFontSize)
{
    GUITheme* theme = GUITheme::GetInstance();
    textColor = theme->GetColor("textArea.text");
    backgroundColor = theme->GetColor("textArea.background");
    lines.push_back(GUITextLine());
    textRect = Rectangle<float>(frame.x + padding.left, frame.y + padding.top, frame.w - padding.left - padding.right,
                                frame.h - padding.top - padding.bottom);
}

GUITextView::~GUITextView() = default;

// ---- Text ----

void GUITextView::SetText(const std::string& text)
{
    // Sanitised first: the wrap cuts tokens by code point and must never meet a broken sequence.
    // Both passes write into storage kept from call to call.
    sanitised.clear();
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(sanitised), 0xFFFD);
    expanded.clear();
    int column = 0;
    for (char c : sanitised)
    {
        if (c == '\t')
        {
            const int spaces = kTabWidth - column % kTabWidth;
            expanded.append(static_cast<std::size_t>(spaces), ' ');
            column += spaces;
            continue;
        }
        expanded.push_back(c);
        column = c == '\n' ? 0 : column + 1;
    }
    // Written into the spare list, which then trades places with the lines: set and flowed
    // lines each keep their own storage, so neither shrinks the other's from frame to frame.
    std::size_t count = 0;
    std::size_t start = 0;
    while (start < expanded.size())
    {
        std::size_t end = expanded.find('\n', start);
        if (end == std::string::npos)
            end = expanded.size();
        PutLine(flowed, count++, expanded, start, end - start, false);
        start = end + 1;
    }
    // A trailing line feed adds no line, but every earlier one ends a line, empty or not.
    if (count == 0)
        PutLine(flowed, count++, expanded, 0, 0, false);
    flowed.resize(count);
    lines.swap(flowed);
    layoutDirty = true;
}

std::string GUITextView::GetText() const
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

// ---- Font and layout ----

void GUITextView::SetFont(int value)
{
    if (value == fontId)
        return;
    fontId = value;
    fontDirty = true;
    layoutDirty = true;
}

void GUITextView::SetFontSize(int points)
{
    const double scaled = std::floor(static_cast<double>(points) * scale);
    const int pixels = static_cast<int>(std::clamp(scaled, static_cast<double>(std::numeric_limits<int>::min()),
                                                   static_cast<double>(std::numeric_limits<int>::max())));
    if (pixels == fontSize)
        return;
    fontSize = pixels;
    fontDirty = true;
    layoutDirty = true;
}

void GUITextView::SetWordWrap(bool value)
{
    if (value == wordWrap)
        return;
    wordWrap = value;
    layoutDirty = true;
}

void GUITextView::SetOrientation(int value)
{
    if (value == orientation)
        return;
    orientation = value;
    layoutDirty = true;
}

void GUITextView::SetPadding(float top, float bottom, float left, float right)
{
    const GUIMargins value{top, bottom, left, right};
    if (value == padding)
        return;
    padding = value;
    OnLayout();
    layoutDirty = true;
}

void GUITextView::SetLineSpacing(float value)
{
    if (value == lineSpacing)
        return;
    lineSpacing = value;
    fontDirty = true;
    layoutDirty = true;
}

void GUITextView::SetTextRect(const Rectangle<float>& value)
{
    if (value == textRect)
        return;
    textRect = value;
    layoutDirty = true;
}

void GUITextView::SetContentSize(float width, float height)
{
    contentSize = {width, height};
}

void GUITextView::OnLayout()
{
    const Rectangle<float> rect(frame.x + padding.left, frame.y + padding.top, frame.w - padding.left - padding.right,
                                frame.h - padding.top - padding.bottom);
    if (rect == textRect)
        return;
    textRect = rect;
    layoutDirty = true;
}

void GUITextView::SetScale(float newScale)
{
    // The base refuses these too; the ratio below would be infinite or NaN.
    if (newScale > 0.0f && std::isfinite(newScale) && newScale != scale)
    {
        const float ratio = newScale / scale;
        padding = GUIMargins{padding.top * ratio, padding.bottom * ratio, padding.left * ratio, padding.right * ratio};
        // Truncated; kept within int so that an extreme ratio cannot overflow the conversion.
        const double scaled = static_cast<double>(fontSize) * ratio;
        fontSize = static_cast<int>(std::clamp(scaled, static_cast<double>(std::numeric_limits<int>::min()),
                                               static_cast<double>(std::numeric_limits<int>::max())));
        fontDirty = true;
        layoutDirty = true;
    }
    GUIView::SetScale(newScale);
}

// ---- Measuring ----

void GUITextView::UpdateFontMetrics(GUITextMeasurer& textMeasurer)
{
    lineHeight = textMeasurer.GetFontLineHeight(fontSize, fontId);
    lineStep = std::ceil(textMeasurer.GetFontLineGap(fontSize, fontId) + lineSpacing + lineHeight);
    descent = -textMeasurer.GetFontDescender(fontSize, fontId);
    ascent = textMeasurer.GetFontAscender(fontSize, fontId);
    layoutDirty = true;
}

void GUITextView::UpdateFontMetrics(Graphics2D& graphics)
{
    Graphics2DTextMeasurer textMeasurer(graphics);
    UpdateFontMetrics(textMeasurer);
}

void GUITextView::Reflow(GUITextMeasurer& textMeasurer)
{
    if (fontDirty)
    {
        fontDirty = false;
        UpdateFontMetrics(textMeasurer);
    }
    if (!layoutDirty)
        return;
    layoutDirty = false;
    if (wordWrap)
        WrapLines(textMeasurer, IsVertical() ? textRect.h : textRect.w);
    else
        UnwrapLines(textMeasurer);
}

std::size_t GUITextView::CollectParagraphs()
{
    std::size_t count = 0;
    bool open = false;
    for (const GUITextLine& line : lines)
    {
        if (!open)
        {
            if (count == paragraphs.size())
                paragraphs.emplace_back();
            paragraphs[count].clear();
            open = true;
        }
        paragraphs[count] += line.text;
        if (!line.wrapped)
        {
            ++count;
            open = false;
        }
    }
    // Only a list that ends in a wrapped line leaves text here; it is still a paragraph.
    if (open && !paragraphs[count].empty())
        ++count;
    return count;
}

void GUITextView::WrapLines(GUITextMeasurer& textMeasurer, float width)
{
    // A width that is no number wraps like no room at all: one character per line.
    if (!(width >= 0.0f))
        width = 0.0f;
    const std::size_t paragraphCount = CollectParagraphs();
    std::size_t count = 0;
    for (std::size_t p = 0; p < paragraphCount; ++p)
    {
        const std::string& paragraph = paragraphs[p];
        // Tokens are byte spans of the paragraph: a run of non-spaces or one space.
        tokens.clear();
        std::size_t start = 0;
        while (start < paragraph.size())
        {
            if (paragraph[start] == ' ')
            {
                tokens.push_back({start, 1});
                ++start;
                continue;
            }
            std::size_t end = paragraph.find(' ', start);
            if (end == std::string::npos)
                end = paragraph.size();
            tokens.push_back({start, end - start});
            start = end;
        }

        // A line never outgrows its paragraph: storage of that size lets later wraps of text
        // of the same length, cut elsewhere, fit.
        current.clear();
        current.reserve(paragraph.size());
        float used = 0.0f;
        const auto closeWrapped = [&] {
            PutLine(flowed, count++, current, 0, current.size(), true, paragraph.size());
            current.clear();
            used = 0.0f;
        };
        for (auto [at, bytes] : tokens)
        {
            while (bytes > 0)
            {
                token.assign(paragraph, at, bytes);
                const float d = textMeasurer.GetTextWidth(fontSize, token, fontId);
                // Also taken for a width that is no number, so every pass consumes something.
                if (!(d < width))
                {
                    std::size_t n = textMeasurer.GetTextFitCount(fontSize, token, fontId, width - used);
                    if (n == 0 && used > 0.0f)
                    {
                        closeWrapped();
                        continue;
                    }
                    const std::size_t cut = CodePointBytes(token, std::max<std::size_t>(n, 1));
                    current.append(token, 0, cut);
                    at += cut;
                    bytes -= cut;
                    closeWrapped();
                    continue;
                }
                if (width > used + d)
                {
                    used += d;
                    current += token;
                    bytes = 0;
                }
                else
                {
                    closeWrapped();
                }
            }
        }
        PutLine(flowed, count++, current, 0, current.size(), false, paragraph.size());
    }
    if (count == 0)
        PutLine(flowed, count++, std::string(), 0, 0, false);
    flowed.resize(count);
    // The old lines become the next flow's storage.
    lines.swap(flowed);
    contentSize = {textRect.w, static_cast<float>(lines.size()) * lineStep};
}

void GUITextView::UnwrapLines(GUITextMeasurer& textMeasurer)
{
    const std::size_t paragraphCount = CollectParagraphs();
    float widest = 0.0f;
    for (std::size_t p = 0; p < paragraphCount; ++p)
    {
        widest = std::max(widest, textMeasurer.GetTextWidth(fontSize, paragraphs[p], fontId));
        PutLine(flowed, p, paragraphs[p], 0, paragraphs[p].size(), false);
    }
    std::size_t count = paragraphCount;
    if (count == 0)
        PutLine(flowed, count++, std::string(), 0, 0, false);
    flowed.resize(count);
    lines.swap(flowed);
    contentSize = {widest, static_cast<float>(lines.size()) * lineStep};
}

// ---- Drawing ----

void GUITextView::DrawContent(Graphics2D& graphics)
{
    if (measurer != nullptr)
    {
        DrawLines(graphics, *measurer);
        return;
    }
    Graphics2DTextMeasurer own(graphics);
    DrawLines(graphics, own);
}

void GUITextView::DrawLines(Graphics2D& graphics, GUITextMeasurer& textMeasurer)
{
    const bool vertical = IsVertical();
    Reflow(textMeasurer);
    const float W = textRect.w;
    const float H = textRect.h;

    const bool overflow = contentSize.x > (vertical ? H : W) || contentSize.y > (vertical ? W : H);
    const bool pushClip = clip && overflow;
    if (pushClip)
        graphics.PushClipRect(
            Rectangle<std::int32_t>(static_cast<std::int32_t>(textRect.x), static_cast<std::int32_t>(textRect.y),
                                    static_cast<std::int32_t>(textRect.w), static_cast<std::int32_t>(textRect.h)));

    // The origin at the text rectangle's corner, relative to the translation the caller drew the
    // frame in (the parent's origin inside a view tree, the caller's own for a detached view).
    graphics.PushTranslation();
    graphics.Translate({textRect.x, textRect.y});

    glm::vec2 pen{0.0f, 0.0f};
    glm::vec2 step{0.0f, 0.0f};
    float a = 1.0f;
    switch (orientation)
    {
    case 1:
        graphics.Translate({W, 0.0f});
        pen = {-ascent, 0.0f};
        step = {-lineStep, 0.0f};
        a = -1.0f;
        break;
    case 2:
        graphics.Translate({W, H});
        pen = {0.0f, -ascent};
        step = {0.0f, -lineStep};
        a = -1.0f;
        break;
    case 3:
        graphics.Translate({0.0f, H});
        pen = {ascent, 0.0f};
        step = {lineStep, 0.0f};
        a = 1.0f;
        break;
    default:
        pen = {0.0f, ascent};
        step = {0.0f, lineStep};
        a = 1.0f;
        break;
    }

    const float extent = vertical ? W : H;
    float blockShift = 0.0f;
    if (alignV == 2)
        blockShift = a * (extent - contentSize.y) * 0.5f;
    else if (alignV == 3)
        blockShift = a * (extent - contentSize.y);
    if (vertical)
        pen.x += blockShift;
    else
        pen.y += blockShift;

    for (const GUITextLine& line : lines)
    {
        const glm::vec2 at = pen;
        pen += step;
        if (line.text.empty())
            continue;
        if (clip)
        {
            bool inside = true;
            switch (orientation)
            {
            case 1:
                inside = at.x - descent <= 0.0f && at.x + ascent >= -W;
                break;
            case 2:
                inside = at.y - descent <= 0.0f && at.y + ascent >= -H;
                break;
            case 3:
                inside = at.x + descent >= 0.0f && at.x - ascent <= W;
                break;
            default:
                inside = at.y + descent >= 0.0f && at.y - ascent <= H;
                break;
            }
            if (!inside)
                continue;
        }
        glm::vec2 position = at;
        if (alignH == 2 || alignH == 3)
        {
            const float w = textMeasurer.GetTextWidth(fontSize, line.text, fontId);
            const float factor = alignH == 2 ? 0.5f : 1.0f;
            if (vertical)
                position.y += -a * (H - w) * factor;
            else
                position.x += a * (W - w) * factor;
        }
        if (shadow)
            graphics.DrawTextWithShadow(position, fontSize, textColor, line.text, fontId, 0.0f, orientation,
                                        shadowOffset, shadowColor);
        else
            graphics.DrawText(position, fontSize, textColor, line.text, fontId, 0.0f, orientation);
    }

    graphics.PopTranslation();
    if (pushClip)
        graphics.PopClipRect();
}

}
