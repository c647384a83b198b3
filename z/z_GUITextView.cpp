#include "z_GUITextView.h"

#include "z_GUIDefaultFont.h"
#include "z_GUITextMeasurer.h"
#include "z_GUITheme.h"
#include "z_Graphics2D.h"
#include "z_Text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace z
{

namespace
{

std::size_t CodePoints(const std::string& text)
{
    return static_cast<std::size_t>(UTF8Length(text));
}

GUITextLine MakeLine(std::string text, bool wrapped)
{
    GUITextLine line;
    line.length = CodePoints(text);
    line.text = std::move(text);
    line.wrapped = wrapped;
    return line;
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
    lines.clear();
    // Sanitised first: the wrap cuts tokens by code point and must never meet a broken sequence.
    const std::string expanded = ExpandTabs(UTF8Sanitize(text), 4, 0);
    std::size_t start = 0;
    while (true)
    {
        const std::size_t end = expanded.find('\n', start);
        if (end == std::string::npos)
        {
            if (start < expanded.size())
                lines.push_back(MakeLine(expanded.substr(start), false));
            break;
        }
        lines.push_back(MakeLine(expanded.substr(start, end - start), false));
        start = end + 1;
    }
    if (lines.empty())
        lines.push_back(GUITextLine());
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

std::vector<std::string> GUITextView::Paragraphs() const
{
    std::vector<std::string> paragraphs;
    std::string current;
    for (const GUITextLine& line : lines)
    {
        current += line.text;
        if (!line.wrapped)
        {
            paragraphs.push_back(std::move(current));
            current.clear();
        }
    }
    // Only a list that ends in a wrapped line leaves text here; it is still a paragraph.
    if (!current.empty())
        paragraphs.push_back(std::move(current));
    return paragraphs;
}

void GUITextView::WrapLines(GUITextMeasurer& textMeasurer, float width)
{
    // A width that is no number wraps like no room at all: one character per line.
    if (!(width >= 0.0f))
        width = 0.0f;
    std::vector<GUITextLine> result;
    for (const std::string& paragraph : Paragraphs())
    {
        tokens.clear();
        std::size_t start = 0;
        while (start < paragraph.size())
        {
            if (paragraph[start] == ' ')
            {
                tokens.emplace_back(" ");
                ++start;
                continue;
            }
            std::size_t end = paragraph.find(' ', start);
            if (end == std::string::npos)
                end = paragraph.size();
            tokens.push_back(paragraph.substr(start, end - start));
            start = end;
        }

        std::string current;
        float used = 0.0f;
        const auto closeWrapped = [&] {
            result.push_back(MakeLine(std::move(current), true));
            current.clear();
            used = 0.0f;
        };
        for (std::string& token : tokens)
        {
            while (!token.empty())
            {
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
                    n = std::max<std::size_t>(n, 1);
                    current += UTF8Substring(token, 0, static_cast<std::int64_t>(n));
                    token = UTF8Substring(token, static_cast<std::int64_t>(n), -1);
                    closeWrapped();
                    continue;
                }
                if (width > used + d)
                {
                    used += d;
                    current += token;
                    token.clear();
                }
                else
                {
                    closeWrapped();
                }
            }
        }
        result.push_back(MakeLine(std::move(current), false));
    }
    if (result.empty())
        result.push_back(GUITextLine());
    lines = std::move(result);
    tokens.clear();
    contentSize = {textRect.w, static_cast<float>(lines.size()) * lineStep};
}

void GUITextView::UnwrapLines(GUITextMeasurer& textMeasurer)
{
    std::vector<GUITextLine> result;
    float widest = 0.0f;
    for (std::string& paragraph : Paragraphs())
    {
        widest = std::max(widest, textMeasurer.GetTextWidth(fontSize, paragraph, fontId));
        result.push_back(MakeLine(std::move(paragraph), false));
    }
    if (result.empty())
        result.push_back(GUITextLine());
    lines = std::move(result);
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
