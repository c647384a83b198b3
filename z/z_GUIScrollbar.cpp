/*
 * Implements a scrollbar as two unit values, position and thumb size, each held in 0 to 1 by
 * ClampUnit; an owner reads the position to place its content and listens to changedEvent. A press
 * records the pointer and the position. Each move turns the distance from that press into a new
 * position over the thumb's travel and fires changedEvent, and release ends the drag. DrawContent
 * derives the thumb rectangle from the same values along the axis IsVertical picks, drawing it in
 * the on colour while a drag is under way.
 */
#include "z_GUIScrollbar.h"

#include "z_Factory.h"
#include "z_GUITheme.h"
#include "z_Graphics2D.h"

#include <algorithm>
#include <cmath>

namespace z
{

namespace
{

class scrollbarViewFactory : public FactoryBase<GUIView>
{
public:
    scrollbarViewFactory() : FactoryBase<GUIView>("scrollbar", typeid(GUIScrollbar)) {}

    GUIView* Create() override { return new GUIScrollbar(); }
};

// NaN fails every comparison, so it is caught first: it would otherwise pass as 1.
float ClampUnit(float value)
{
    // For example, -0.2 gives 0, 1.7 gives 1 and NaN gives 0.
    if (std::isnan(value) || value < 0.0f)
        return 0.0f;
    return std::min(1.0f, value);
}

}

static scrollbarViewFactory scrollbarFactory;

GUIScrollbar::GUIScrollbar()
{
    GUITheme* theme = GUITheme::GetInstance();
    backgroundColor = theme->GetColor("scrollbar.background");
    cursorOnColor = theme->GetColor("scrollbar.cursor.on");
    cursorOffColor = theme->GetColor("scrollbar.cursor.off");
    SetFlag(GUIViewFlag::FOCUSABLE, false);
    SetFlag(GUIViewFlag::POINTER, true);
    SetFlag(GUIViewFlag::HOVER, true);
}

GUIScrollbar::~GUIScrollbar() = default;

void GUIScrollbar::SetPosition(float value)
{
    // The setters fire no changedEvent; only pointer moves do.
    position = ClampUnit(value);
}

void GUIScrollbar::SetThumbSize(float value)
{
    thumbSize = ClampUnit(value);
}

glm::vec2 GUIScrollbar::ToLocal(float x, float y) const
{
    // Gives the point relative to the bar's own corner.
    return ConvertFromRoot({x, y}) - glm::vec2(frame.x, frame.y);
}

void GUIScrollbar::OnPointerDown(int, float x, float y, int)
{
    // Each move is measured from this press rather than from the last move, so rounding errors do
    // not build up during a drag.
    dragAnchor = ToLocal(x, y);
    dragStartPosition = position;
    dragging = true;
}

void GUIScrollbar::OnPointerMove(int, float x, float y, int)
{
    const glm::vec2 local = ToLocal(x, y);
    float track;
    float moved;
    if (IsVertical())
    {
        track = frame.h - insets.top - insets.bottom;
        moved = local.y - dragAnchor.y;
    }
    else
    {
        track = frame.w - insets.left - insets.right;
        moved = local.x - dragAnchor.x;
    }
    // A thumb filling the track (or a track of no length) has no travel: the quotient would be
    // infinite or NaN, so the position stays.
    const float travel = track - thumbSize * track;
    // For example, a track of 200 with a thumb of 0.25 leaves a travel of 150, so a pointer 30
    // below the press point moves a start position of 0.2 to 0.4.
    if (travel > 0.0f)
        position = ClampUnit(dragStartPosition + moved / travel);
    // This fires even when the position stayed.
    changedEvent.Notify(this, VoidEventArg());
}

void GUIScrollbar::OnPointerUp(int, float, float, int)
{
    dragging = false;
}

void GUIScrollbar::OnPointerCancel(int, float, float, int)
{
}

void GUIScrollbar::OnLayout()
{
}

void GUIScrollbar::DrawContent(Graphics2D& graphics)
{
    graphics.PushTranslation();
    graphics.Translate({frame.x, frame.y});
    Rectangle<float> thumb;
    if (IsVertical())
    {
        const float track = frame.h - insets.top - insets.bottom;
        // Flooring keeps the thumb a whole number of pixels long.
        const float len = std::floor(thumbSize * track);
        // For example, a frame 210 high with top and bottom insets of 5 gives a track of 200; a
        // thumb of 0.25 is 50 long, and a position of 0.4 starts it at 150 × 0.4 + 5 = 65.
        float start = (track - len) * position + insets.top;
        // These two clamps keep the thumb inside the insets.
        start = std::max(start, insets.top);
        start = std::min(start, frame.h - len - insets.bottom);
        thumb = {insets.left, std::floor(start), frame.w - insets.left - insets.right, len};
    }
    else
    {
        const float track = frame.w - insets.left - insets.right;
        const float len = std::floor(thumbSize * track);
        float start = (track - len) * position + insets.left;
        start = std::max(start, insets.left);
        start = std::min(start, frame.w - len - insets.right);
        thumb = {std::floor(start), insets.top, len, frame.h - insets.top - insets.bottom};
    }
    // The thumb uses the on colour while dragging and the off colour otherwise.
    graphics.FillRect(thumb, dragging ? cursorOnColor : cursorOffColor);
    graphics.PopTranslation();
}

}
