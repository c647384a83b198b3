/*
 * Implements a check-box view whose factory is created under the name "checkBox": a square box at
 * the left end, a check-mark icon child shown only while checked, and optional text beside the
 * box. The constructor builds the icon and sizes it through PlaceIcon, and OnLayout repeats that
 * whenever the frame may have changed. A pointer release inside the frame flips checked through
 * SetChecked unless manualToggle is set, then fires clicked either way. Draw paints the box,
 * gloss, text, children and highlights in that order, and SetScale keeps fontSize in proportion to
 * scale.
 */
#include "z_GUICheckbox.h"

#include "z_Factory.h"
#include "z_GUIDefaultFont.h"
#include "z_GUILayout.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITheme.h"
#include "z_Graphics2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace z
{

namespace
{

constexpr float kCheckboxCornerRadius = 3.0f;

class checkBoxViewFactory : public FactoryBase<GUIView>
{
public:
    checkBoxViewFactory() : FactoryBase<GUIView>("checkBox", typeid(GUICheckbox)) {}

    GUIView* Create() override { return new GUICheckbox(); }
};

}

// Built during static initialisation, so its FactoryBase constructor receives the name and type
// before main runs.
static checkBoxViewFactory checkBoxFactory;

GUICheckbox::GUICheckbox() : fontSize(GUIDefaultFontSize), font(GUIDefaultFont)
{
    backgroundColor = GUITheme::GetInstance()->GetColor("button.background.off");
    SetFlag(GUIViewFlag::GLOSS, true);
    SetFlag(GUIViewFlag::POINTER, true);
    SetFlag(GUIViewFlag::HOVER, true);

    icon = new GUIStandardIcon(GUIStandardIcon::CHECK_MARK);
    icon->name = "icon";
    icon->SetVisible(false);
    AddView(icon);
    // Drops the reference taken by new, leaving the view tree's reference to keep the icon alive;
    // icon is a non-owning pointer.
    icon->release();
    PlaceIcon();
}

GUICheckbox::GUICheckbox(bool value) : GUICheckbox()
{
    SetChecked(value);
}

GUICheckbox::~GUICheckbox() = default;

void GUICheckbox::SetChecked(bool value)
{
    checked = value;
    icon->SetVisible(checked);
}

void GUICheckbox::PlaceIcon()
{
    const float h = frame.h;
    // The margin is 30% of the height but at least 1: with h = 20 the inset is 6 and the check
    // mark is 8 by 8 at (6, 6).
    const float inset = std::max(0.3f * h, 1.0f);
    icon->SetFrame({inset, inset, h - 2.0f * inset, h - 2.0f * inset});
}

void GUICheckbox::OnLayout()
{
    PlaceIcon();
}

void GUICheckbox::OnPointerUp(int, float x, float y, int)
{
    const glm::vec2 p = ConvertFromRoot({x, y});
    // Edges count as inside, and a release dragged off the view neither toggles nor notifies.
    if (!(frame.x <= p.x && p.x <= frame.x + frame.w && frame.y <= p.y && p.y <= frame.y + frame.h))
        return;
    if (!manualToggle)
        SetChecked(!checked);
    clicked.Notify(this, VoidEventArg());
}

void GUICheckbox::Draw(Graphics2D& graphics)
{
    if (!GetFlag(GUIViewFlag::VISIBLE))
        return;
    if (!layout->valid)
        layout->Apply(this);

    const bool enabled = GetFlag(GUIViewFlag::ENABLED);
    const bool rounded = GetFlag(GUIViewFlag::ROUNDED);
    ColorRGBA boxColor = backgroundColor;
    // The hover colour takes precedence over dimming; otherwise a disabled box keeps its colour at
    // half alpha.
    if (hoveredView == this && GetFlag(GUIViewFlag::HOVER_COLOR))
        boxColor = hoverColor;
    else if (!enabled)
        boxColor.a *= 0.5f;

    const float h = frame.h;
    // The box is square, as wide as the view is high, and the text gets the rest of the width.
    const Rectangle<float> box(frame.x, frame.y, h, h);
    if (rounded)
        graphics.FillRoundedRect(box, boxColor, kCheckboxCornerRadius);
    else
        graphics.FillRect(box, boxColor);
    if (GetFlag(GUIViewFlag::GLOSS))
        graphics.FillRectGradient(box, glossColor, glossColor, clearColor, clearColor);

    if (!text.empty())
    {
        ColorRGBA textColor = foregroundColor;
        if (!enabled)
            textColor.a *= 0.5f;
        // With h = 20 and scale 1, the text starts 25 to the right of frame.x and is 25 narrower
        // than the frame.
        const float offset = h + 5.0f * scale;
        graphics.DrawTextInRect({frame.x + offset, frame.y, frame.w - offset, frame.h}, fontSize, textColor, 1, 2, text,
                                font, 0);
    }

    // Children are drawn after the box so the check mark lies on top of it; the highlights come
    // last and cover the whole frame, text included.
    DrawChildren(graphics);

    if (GetFlag(GUIViewFlag::HIGHLIGHT))
    {
        if (rounded)
            graphics.FillRoundedRect(frame, highlightColor, kCheckboxCornerRadius);
        else
            graphics.FillRect(frame, highlightColor);
    }
    if (GetFlag(GUIViewFlag::HIGHLIGHT_OUTLINE))
    {
        if (rounded)
            graphics.StrokeRoundedRect(frame, highlightOutlineColor, 1.0f, kCheckboxCornerRadius);
        else
            graphics.StrokeRect(frame, highlightOutlineColor, 1.0f);
    }
}

void GUICheckbox::SetScale(float newScale)
{
    // The base refuses these too; the factor would be infinite or NaN.
    if (newScale > 0.0f && std::isfinite(newScale) && newScale != scale)
    {
        const double scaled = static_cast<double>(fontSize) * (newScale / scale);
        // Clamped as a double before the cast, because converting an out-of-range double to int is
        // undefined. Example: 12 going from scale 1 to 1.3 gives 15.6, truncated to 15.
        fontSize = static_cast<int>(std::clamp(scaled, static_cast<double>(std::numeric_limits<int>::min()),
                                               static_cast<double>(std::numeric_limits<int>::max())));
    }
    // Called even when fontSize was left unchanged.
    GUIView::SetScale(newScale);
}

}
