/*
 * Registers GUILabel under "label" and implements its lazy text measurement. The text, font and
 * scale setters only raise two pending flags. DrawContent has the Graphics2D needed to measure,
 * and it clears them in order: first it refreshes the metrics, then, with fitWidth, it sets the
 * width from them, and then it draws the text in the inset rectangle, clipped only when the text
 * overflows.
 */
#include "z_GUILabel.h"

#include "z_Factory.h"
#include "z_GUIDefaultFont.h"
#include "z_GUITheme.h"
#include "z_Graphics2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace z
{

namespace
{

class labelViewFactory : public FactoryBase<GUIView>
{
public:
    labelViewFactory() : FactoryBase<GUIView>("label", typeid(GUILabel)) {}

    GUIView* Create() override { return new GUILabel(); }
};

}

static labelViewFactory labelFactory;

GUILabel::GUILabel(const std::string& textValue, int fontSizeValue, const GUIAlignment& alignmentValue)
    : textAlignment(alignmentValue), fontSize(fontSizeValue), fontId(GUIDefaultFont), text(textValue)
{
    GUITheme* theme = GUITheme::GetInstance();
    foregroundColor = theme->GetColor("label.text");
    backgroundColor = theme->GetColor("label.background");
}

GUILabel::GUILabel() : GUILabel(std::string(), GUIDefaultFontSize, GUIAlignment{1, 2})
{
}

GUILabel::GUILabel(const std::string& textValue) : GUILabel(textValue, GUIDefaultFontSize, GUIAlignment{1, 2})
{
}

GUILabel::~GUILabel() = default;

// Two flags are kept because a label drawn without fitWidth leaves widthPending set, so turning
// fitWidth on later resizes the label at the next draw.
void GUILabel::MarkPending()
{
    measurePending = true;
    widthPending = true;
}

void GUILabel::SetText(const std::string& value)
{
    text = value;
    MarkPending();
}

void GUILabel::SetFontId(int value)
{
    fontId = value;
    MarkPending();
}

void GUILabel::SetFontSize(int value)
{
    fontSize = value;
    MarkPending();
}

void GUILabel::DrawContent(Graphics2D& graphics)
{
    // Nothing is drawn and the pending flags stay set, so measuring waits for the first draw with
    // text and a non-zero size.
    if (text.empty() || fontSize == 0)
        return;
    if (measurePending)
    {
        measurePending = false;
        lineHeight = graphics.GetFontLineHeight(fontSize, fontId);
        textWidth = graphics.GetTextWidth(fontSize, text, fontId);
    }
    if (fitWidth && widthPending)
    {
        widthPending = false;
        // Example: insets 2 and 2 with a text width of 40 give a width of 44.
        SetWidth(insets.left + textWidth + insets.right);
    }

    const Rectangle<float> rect(frame.x + insets.left, frame.y + insets.top, frame.w - insets.left - insets.right,
                                frame.h - insets.top - insets.bottom);
    if (!(rect.w > 0.0f) || !(rect.h > 0.0f))
        return;

    bool overflows = false;
    if (clip)
    {
        // Rotations 1 and 3 lay the line along the other axis, so width and height swap in the
        // test; any other rotation value never clips.
        if (rotation == 0 || rotation == 2)
            overflows = textWidth > rect.w || lineHeight > rect.h;
        else if (rotation == 1 || rotation == 3)
            overflows = textWidth > rect.h || lineHeight > rect.w;
    }
    // The clip rectangle is truncated to whole units and pushed only on overflow; the pop after
    // drawing is paired with this push.
    if (overflows)
        graphics.PushClipRect(
            Rectangle<std::int32_t>(static_cast<std::int32_t>(rect.x), static_cast<std::int32_t>(rect.y),
                                    static_cast<std::int32_t>(rect.w), static_cast<std::int32_t>(rect.h)));

    ColorRGBA color = foregroundColor;
    if (!GetFlag(GUIViewFlag::ENABLED))
        color.a *= 0.5f;
    if (textShadow)
    {
        // The shadow offset follows the scale but is at most 1: scale 2 gives 1, scale 0.5 gives
        // 0.5.
        const float offset = std::min(scale, 1.0f);
        graphics.DrawTextInRectWithShadow(rect, fontSize, color, textAlignment.h, textAlignment.v, text, fontId,
                                          rotation, {offset, offset}, shadowColor);
    }
    else
    {
        graphics.DrawTextInRect(rect, fontSize, color, textAlignment.h, textAlignment.v, text, fontId, rotation);
    }

    if (overflows)
        graphics.PopClipRect();
}

void GUILabel::SetScale(float newScale)
{
    // The base refuses these too; the factor below would be infinite or NaN.
    if (newScale > 0.0f && std::isfinite(newScale) && newScale != scale)
    {
        // The font size changes, so the cached metrics and the fitted width are recomputed at the
        // next draw.
        MarkPending();
        // Example from scale 1 to 1.5: a left inset of 2 becomes 3, and font size 13 becomes 19.5,
        // truncated to 19.
        const float factor = newScale / scale;
        insets = GUIMargins{insets.top * factor, insets.bottom * factor, insets.left * factor, insets.right * factor};
        // Truncated; kept within int so that an extreme ratio cannot overflow the conversion.
        const double scaled = static_cast<double>(fontSize) * factor;
        fontSize = static_cast<int>(std::clamp(scaled, static_cast<double>(std::numeric_limits<int>::min()),
                                               static_cast<double>(std::numeric_limits<int>::max())));
    }
    // Called in every case, so the base applies or refuses the scale itself; the label's own
    // fields change only in the branch above.
    GUIView::SetScale(newScale);
}

}
