/*
 * Registers "button" with the view factory and builds a themed push button whose caption label
 * fills a stack and is centred in it. The on state only changes colours: Show stores it, turns
 * hover colouring off while on and repaints the background and every child's foreground. The
 * pointer handlers drive Show unless holdState is set. pressedEvent reports every press, and every
 * release inside the frame, whatever the state.
 */
#include "z_GUIButton.h"

#include "z_Factory.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUITheme.h"

namespace z
{

namespace
{

class buttonViewFactory : public FactoryBase<GUIView>
{
public:
    buttonViewFactory() : FactoryBase<GUIView>("button", typeid(GUIButton)) {}

    GUIView* Create() override { return new GUIButton(); }
};

}

static buttonViewFactory buttonFactory;

GUIButton::GUIButton()
{
    GUITheme* theme = GUITheme::GetInstance();
    backgroundOff = theme->GetColor("button.background.off");
    backgroundOn = theme->GetColor("button.background.on");
    foregroundOn = theme->GetColor("button.foreground.on");
    foregroundColor = theme->GetColor("button.foreground.off");
    backgroundColor = backgroundOff;

    SetFlag(GUIViewFlag::GLOSS, true);
    SetFlag(GUIViewFlag::POINTER, true);
    SetFlag(GUIViewFlag::HOVER, true);
    // Bit 17 means nothing to the framework; buttons leave it clear.
    SetFlag(17, false);

    auto* stack = new GUILayoutStack();
    stack->SetDefaultSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FILL, 1.0f, 1.0f});
    stack->SetDefaultAlignment(GUIAlignment{2, 2});
    SetLayout(stack);

    label = new GUILabel();
    label->name = "label";
    label->backgroundColor = ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    // Only the starting colour; UpdateColors rewrites it on every change of state.
    label->foregroundColor = foregroundColor;
    label->textAlignment = GUIAlignment{2, 2};
    label->SetFlag(17, false);
    AddView(label);
    label->release();
}

GUIButton::~GUIButton() = default;

bool GUIButton::IsInside(float x, float y) const
{
    const glm::vec2 p = ConvertFromRoot({x, y});
    // The edges count as inside; with a frame at x 10, width 20, both 10 and 30 are inside.
    return frame.x <= p.x && p.x <= frame.x + frame.w && frame.y <= p.y && p.y <= frame.y + frame.h;
}

void GUIButton::Show(bool value)
{
    on = value;
    // Hover colouring applies only while off, so it does not cover the on background.
    SetFlag(GUIViewFlag::HOVER_COLOR, !on);
    UpdateColors();
}

void GUIButton::SetOn(bool value)
{
    if (value != on)
        Show(value);
}

void GUIButton::UpdateColors()
{
    backgroundColor = on ? backgroundOn : backgroundOff;
    const ColorRGBA& childColor = on ? foregroundOn : foregroundColor;
    for (GUIView* child : children)
        child->foregroundColor = childColor;
}

void GUIButton::OnPointerDown(int, float, float, int)
{
    if (!holdState && !on)
        Show(true);
    // Fires even with holdState set, where the press leaves the state alone.
    pressedEvent.Notify(this, true);
}

void GUIButton::OnPointerMove(int, float x, float y, int)
{
    if (holdState)
        return;
    const bool inside = IsInside(x, y);
    // Dragging out of the frame shows off and coming back shows on, so the look always tells
    // whether a release would count.
    if (inside != on)
        Show(inside);
}

void GUIButton::OnPointerUp(int, float x, float y, int)
{
    if (!holdState && on)
        Show(false);
    // A release outside the frame restores the colours but reports nothing.
    if (IsInside(x, y))
        pressedEvent.Notify(this, false);
}

void GUIButton::OnPointerCancel(int, float, float, int)
{
    if (!holdState && on)
        Show(false);
}

}
