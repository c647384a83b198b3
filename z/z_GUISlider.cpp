/*
 * Implements the horizontal slider. Pointer records map the pointer's x position within the frame
 * to a value in 0..1. StoreValue clamps that value and refreshes the optional value label.
 * DrawContent paints either a bar filled up to the value or a square knob, plus optional tick
 * marks. Insets are kept in scaled units: SetInsets multiplies by the current scale, and SetScale
 * rescales the stored insets by the ratio of the new scale to the old. A static factory makes the
 * slider creatable under the name "slider".
 */
#include "z_GUISlider.h"

#include "z_Factory.h"
#include "z_GUIDefaultFont.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUITheme.h"
#include "z_Graphics2D.h"

#include <Poco/NumberFormatter.h>

#include <algorithm>
#include <cmath>

namespace z
{

namespace
{

constexpr float kSliderCornerRadius = 3.0f;

class sliderViewFactory : public FactoryBase<GUIView>
{
public:
    sliderViewFactory() : FactoryBase<GUIView>("slider", typeid(GUISlider)) {}

    GUIView* Create() override { return new GUISlider(); }
};

float Clamp01(float v)
{
    // NaN fails both tests of std::clamp and would be kept.
    if (std::isnan(v))
        return 0.0f;
    return std::clamp(v, 0.0f, 1.0f);
}

}

static sliderViewFactory sliderFactory;

GUISlider::GUISlider()
{
    GUITheme* theme = GUITheme::GetInstance();
    backgroundColor = theme->GetColor("slider.background");
    foregroundColor = theme->GetColor("slider.value");
    SetFlag(GUIViewFlag::GLOSS, true);
    SetFlag(GUIViewFlag::GLOSS_BOTTOM, true);
    SetFlag(GUIViewFlag::POINTER, true);
    SetFlag(GUIViewFlag::HOVER, true);

    auto* stack = new GUILayoutStack();
    stack->SetDefaultSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FILL, 1.0f, 1.0f});
    SetLayout(stack);
}

GUISlider::~GUISlider() = default;

std::string GUISlider::FormatValue(float v)
{
    // Always two digits after the point; for example 0.5 gives "0.50".
    return Poco::NumberFormatter::format(v, 2);
}

void GUISlider::StoreValue(float v)
{
    // Every write goes through here, so the label never shows anything but the clamped value.
    value = Clamp01(v);
    if (valueLabel != nullptr)
        valueLabel->SetText(FormatValue(value));
}

void GUISlider::SetValue(float v)
{
    StoreValue(v);
}

void GUISlider::SetInsets(float top, float bottom, float left, float right)
{
    // Rounded to whole units; for example an inset of 1 at scale 1.5 stores 2.
    insets = GUIMargins{std::round(top * scale), std::round(bottom * scale), std::round(left * scale),
                        std::round(right * scale)};
}

void GUISlider::SetShowValue(bool show)
{
    // Creating only when absent and removing only when present makes a repeat call with the same
    // flag do nothing.
    if (show && valueLabel == nullptr)
    {
        auto* label = new GUILabel();
        label->SetFlag(17, false);
        label->backgroundColor = ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
        label->SetFontSize(GUIDefaultFontSize - 1);
        label->textAlignment = GUIAlignment{2, 2};
        label->textShadow = true;
        label->shadowColor = ColorRGBA(0.0f, 0.0f, 0.0f, 0.5f);
        // The label starts with the current value, since StoreValue only updates it on later
        // changes.
        label->SetText(FormatValue(value));
        AddView(label);
        label->release();
        valueLabel = label;
    }
    else if (!show && valueLabel != nullptr)
    {
        GUILabel* label = valueLabel;
        // The alias is cleared before RemoveView, so it never points at a label the tree may drop.
        valueLabel = nullptr;
        RemoveView(label);
    }
}

void GUISlider::OnPointers(const std::vector<Pointer>& pointers)
{
    if (pointers.empty() || !(frame.w > 0.0f))
        return;
    const Pointer& pointer = pointers.front();
    // Only down and move keep dragging true; any other state, release included, clears it.
    dragging = pointer.state == PointerState::DOWN || pointer.state == PointerState::MOVE;
    // Any other state only clears dragging; it neither moves the value nor fires the event.
    if (pointer.state != PointerState::DOWN && pointer.state != PointerState::MOVE && pointer.state != PointerState::UP)
        return;
    const glm::vec2 p = ConvertFromRoot({pointer.x, pointer.y});
    // Absolute mapping in frame space: with frame x 100 and width 200, a pointer at 150 gives
    // 0.25. A pointer left of the frame goes negative and clamps to 0.
    StoreValue((p.x - frame.x) / frame.w);
    // Fires for every handled record, even when the value stays the same.
    valueChangedEvent.Notify(this, VoidEventArg());
}

void GUISlider::DrawContent(Graphics2D& graphics)
{
    graphics.PushTranslation();
    graphics.Translate({frame.x, frame.y});

    const float w = frame.w;
    const float h = frame.h;
    Rectangle<float> rect;
    if (knobStyle)
    {
        // The square fits the track height less whichever inset pair is larger.
        const float side = std::min(h - insets.left - insets.right, h - insets.top - insets.bottom);
        // The knob's left edge runs from insets.left at value 0 to w - insets.right - side at
        // value 1. For example, with w 100, insets 1 and side 18, value 0.5 puts it at 1 + 0.5 *
        // 80 = 41.
        rect = Rectangle<float>(insets.left + value * (w - insets.left - insets.right - side), insets.top, side, side);
    }
    else
    {
        // For example, w 100, value 0.5 and insets 1 give a width of 48; low values floor at 0
        // instead of going negative.
        rect = Rectangle<float>(insets.left, insets.top, std::max(w * value - insets.left - insets.right, 0.0f),
                                h - insets.top - insets.bottom);
    }

    ColorRGBA color = foregroundColor;
    if (!GetFlag(GUIViewFlag::ENABLED))
        color.a *= 0.5f;
    if (GetFlag(GUIViewFlag::ROUNDED))
        graphics.FillRoundedRect(rect, color, kSliderCornerRadius);
    else
        graphics.FillRect(rect, color);
    graphics.FillRectGradient(rect, glossColor, glossColor, clearColor, clearColor);

    // Marks less than a unit apart would only merge into a fill (and a spacing of 0 or NaN
    // would never end the loop).
    if (ticks && tickSpacing * w >= 1.0f)
    {
        // Marks stop short of the right inset; for example a width of 200 with inset 1 gives a
        // limit of 0.995.
        const float limit = 1.0f - insets.right / w;
        const float width = std::max(scale, 1.0f);
        // Starting at k = 1 leaves no mark at 0; spacing 0.125 draws k = 1..7, since 8 * 0.125
        // reaches the limit.
        for (int k = 1; static_cast<float>(k) * tickSpacing < limit; ++k)
        {
            const float at = static_cast<float>(k) * tickSpacing;
            // Short and long marks alternately, starting with a short one.
            const float factor = k % 2 == 1 ? 1.0f : 2.0f;
            const float length = factor * 0.2f * h;
            // Marks past the value take the bar colour and the others the track colour, each at
            // half alpha.
            ColorRGBA tick = at > value ? foregroundColor : backgroundColor;
            tick.a *= 0.5f;
            graphics.FillRect({at * w - insets.left, h - insets.bottom - length, width, length}, tick);
        }
    }

    graphics.PopTranslation();
}

void GUISlider::SetScale(float newScale)
{
    // The base refuses these too; the factor would be infinite or NaN.
    if (newScale > 0.0f && std::isfinite(newScale) && newScale != scale)
    {
        // The factor is relative to the old scale, so rounding can drift. Inset 1 goes from scale
        // 1 to 1.5 as 2, then back to scale 1 as round(1.33) = 1.
        const float factor = newScale / scale;
        insets = GUIMargins{std::round(insets.top * factor), std::round(insets.bottom * factor),
                            std::round(insets.left * factor), std::round(insets.right * factor)};
    }
    // Runs after the rescale, because the factor above needs the old scale still stored.
    GUIView::SetScale(newScale);
}

}
