// The built-in touch behaviour of each control type: one pointer record, in the control's frame
// space, becomes new values through the model's setters (source TOUCH). A travel of no length
// leaves the value alone: there is no position on it.
#include "BVTouchHandler.h"

#include "BVAppServices.h"
#include "BVControl.h"

#include <cmath>

namespace
{

constexpr int kTouch = 0;

bool IsNew(const BVControl::TouchState& touch, const z::Pointer& record)
{
    return record.state == z::PointerState::DOWN || record.id != touch.pointerID;
}

// Fractions along the axes to one position: value 0 at the bottom for NORTH, at the left for
// EAST, at the top for SOUTH and at the right for WEST.
float AlongOrientation(int orientation, float fx, float fy, float other)
{
    switch (orientation)
    {
    case 0: return 1.0f - fy;
    case 1: return fx;
    case 2: return fy;
    case 3: return 1.0f - fx;
    default: return other;
    }
}

// Whether the orientation's axis has a travel; orientations without an axis need none.
bool HasTravel(int orientation, float lengthX, float lengthY)
{
    switch (orientation)
    {
    case 0:
    case 2: return lengthY > 0.0f;
    case 1:
    case 3: return lengthX > 0.0f;
    default: return true;
    }
}

// Degrees, 0 to the right, clockwise (y grows downwards), in [0, 360).
float AngleAround(const z::Rectangle<float>& f, const z::Pointer& record)
{
    float a = std::atan2(record.y - (f.y + f.h / 2.0f), record.x - (f.x + f.w / 2.0f)) * 57.29578f;
    if (a < 0.0f)
        a += 360.0f;
    return a;
}

// The angle turned from where the orientation puts the start: straight up for NORTH, right for
// EAST, down for SOUTH and left for WEST; in [0, 360).
float TurnFromOrientation(int orientation, float alpha)
{
    switch (orientation)
    {
    case 0:
        alpha -= 270.0f;
        break;
    case 2:
        alpha -= 90.0f;
        break;
    case 3:
        alpha -= 180.0f;
        break;
    default:
        break;
    }
    if (alpha < 0.0f)
        alpha += 360.0f;
    return alpha;
}

float Factor(const BVControl& control)
{
    return float(control.GetPropertyInt("responseFactor", 0)) * 0.01f;
}

bool IsRelative(const BVControl& control)
{
    return control.GetPropertyInt("response", 0) == 1;
}

// Relative response: a pointer's first record only marks where it starts; a later one hands back
// where the pointer was and keeps where it is now. False when there is no step to apply: a new
// pointer, or one that has not moved.
bool StepFrom(BVControl& control, const z::Pointer& record, float x, float y, float& fromX, float& fromY)
{
    BVControl::TouchState& touch = control.GetTouchState();
    const bool fresh = IsNew(touch, record);
    touch.pointerID = record.id;
    fromX = touch.x;
    fromY = touch.y;
    touch.x = x;
    touch.y = y;
    return !fresh && (x != fromX || y != fromY);
}

// The same along one axis; the other keeps what it holds.
bool StepFrom(BVControl& control, const z::Pointer& record, float x, float& fromX)
{
    float fromY = 0.0f;
    return StepFrom(control, record, x, control.GetTouchState().y, fromX, fromY);
}
}

void BVTouchHandler::TouchButton(BVControl* control, const z::Pointer& record)
{
    const int type = control->GetPropertyInt("buttonType", 0);
    int state = record.state;
    // A cancelled pointer lets a momentary button go, as a release would: no stuck notes.
    if (state == z::PointerState::CANCEL && type == 0)
        state = z::PointerState::UP;
    if (state != z::PointerState::DOWN && state != z::PointerState::UP)
        return;
    float pos = 1.0f;
    if (control->GetPropertyBool("valuePosition", false))
    {
        const z::Rectangle<float> f = control->GetFrame();
        const float lengthX = std::max(f.w - 6.0f, 0.0f);
        const float lengthY = std::max(f.h - 6.0f, 0.0f);
        const int orientation = control->GetOrientation();
        if (!HasTravel(orientation, lengthX, lengthY))
            return;
        const float fx = lengthX > 0.0f ? (record.x - (f.x + 3.0f)) / lengthX : 0.0f;
        const float fy = lengthY > 0.0f ? (record.y - (f.y + 3.0f)) / lengthY : 0.0f;
        pos = AlongOrientation(orientation, fx, fy, 1.0f);
    }
    const bool on = control->GetValueFloat("x") > 0.0f;
    if (state == z::PointerState::DOWN)
    {
        if (!control->GetPropertyBool("press", false))
            return;
        if (type == 0)
            control->SetValue("x", pos, kTouch);
        else if (type == 2)
            control->SetValue("x", on ? 0.0f : pos, kTouch);
    }
    else
    {
        if (!control->GetPropertyBool("release", false))
            return;
        if (type == 0)
            control->SetValue("x", 0.0f, kTouch);
        else if (type == 1)
            control->SetValue("x", on ? 0.0f : pos, kTouch);
    }
}

void BVTouchHandler::TouchFader(BVControl* control, const z::Pointer& record)
{
    const z::Rectangle<float> f = control->GetFrame();
    const bool cursor = control->GetPropertyBool("cursor", false);
    const float originX = cursor ? f.x + 12.5f : f.x;
    const float originY = cursor ? f.y + 12.5f : f.y;
    const float lengthX = cursor ? std::max(f.w - 25.0f, 0.0f) : f.w;
    const float lengthY = cursor ? std::max(f.h - 25.0f, 0.0f) : f.h;
    const int orientation = control->GetOrientation();
    if (!HasTravel(orientation, lengthX, lengthY))
        return;
    const float fx = lengthX > 0.0f ? (record.x - originX) / lengthX : 0.0f;
    const float fy = lengthY > 0.0f ? (record.y - originY) / lengthY : 0.0f;
    const float q = AlongOrientation(orientation, fx, fy, 0.0f);
    if (!IsRelative(*control))
    {
        control->SetValue("x", q, kTouch);
        return;
    }
    float from = 0.0f;
    if (StepFrom(*control, record, q, from))
        control->SetValue("x", control->GetValueFloat("x") + (q - from) * Factor(*control), kTouch);
}

void BVTouchHandler::TouchXY(BVControl* control, const z::Pointer& record)
{
    const z::Rectangle<float> f = control->GetFrame();
    const float lengthX = std::max(f.w - 25.0f, 0.0f);
    const float lengthY = std::max(f.h - 25.0f, 0.0f);
    // An axis without travel keeps its value.
    const bool travelX = lengthX > 0.0f;
    const bool travelY = lengthY > 0.0f;
    float fx = travelX ? (record.x - (f.x + 12.5f)) / lengthX : 0.0f;
    float fy = travelY ? (record.y - (f.y + 12.5f)) / lengthY : 0.0f;
    switch (control->GetOrientation())
    {
    case 0: fy = 1.0f - fy; break;
    case 2: fx = 1.0f - fx; break;
    case 3:
        fx = 1.0f - fx;
        fy = 1.0f - fy;
        break;
    default: break;
    }
    const bool setX = travelX && !control->GetPropertyBool("lockX", false);
    const bool setY = travelY && !control->GetPropertyBool("lockY", false);
    float x = fx;
    float y = fy;
    if (IsRelative(*control))
    {
        float fromX = 0.0f;
        float fromY = 0.0f;
        if (!StepFrom(*control, record, fx, fy, fromX, fromY))
            return;
        const float factor = Factor(*control);
        x = control->GetValueFloat("x") + (fx - fromX) * factor;
        y = control->GetValueFloat("y") + (fy - fromY) * factor;
    }
    if (setX)
        control->SetValue("x", x, kTouch);
    if (setY)
        control->SetValue("y", y, kTouch);
}

void BVTouchHandler::TouchRadial(BVControl* control, const z::Pointer& record)
{
    const z::Rectangle<float> f = control->GetFrame();
    const float alpha = AngleAround(f, record);
    float a = alpha < 120.0f ? alpha + 240.0f : alpha - 120.0f;
    switch (control->GetOrientation())
    {
    case 1: a -= 90.0f; break;
    case 2: a -= 180.0f; break;
    case 3: a -= 270.0f; break;
    default: break;
    }
    if (a < 0.0f)
        a += 360.0f;
    if (!IsRelative(*control))
    {
        BVControl::TouchState& touch = control->GetTouchState();
        const bool fresh = IsNew(touch, record);
        touch.pointerID = record.id;
        // The lower half of the gap snaps to the end, the upper half to the start.
        float v = a > 330.0f ? 0.0f : a > 300.0f ? 1.0f : a / 300.0f;
        if (control->GetPropertyBool("inverted", false))
            v = 1.0f - v;
        if (fresh)
            touch.x = v;
        // A jump across the gap is ignored until the pointer comes back near the value.
        if (std::fabs(v - touch.x) > 0.5f)
            return;
        touch.x = v;
        control->SetValue("x", v, kTouch);
        return;
    }
    float from = 0.0f;
    if (!StepFrom(*control, record, a, from))
        return;
    if (std::fabs(a - from) > 300.0f)
        from = 360.0f - from;
    control->SetValue("x", control->GetValueFloat("x") + (a - from) / 300.0f * Factor(*control), kTouch);
}

void BVTouchHandler::TouchEncoder(BVControl* control, const z::Pointer& record)
{
    const z::Rectangle<float> f = control->GetFrame();
    const float alpha = TurnFromOrientation(control->GetOrientation(), AngleAround(f, record));
    const float v = alpha / 360.0f;
    const float x0 = control->GetValueFloat("x");
    float next = v;
    if (IsRelative(*control))
    {
        float from = 0.0f;
        if (!StepFrom(*control, record, v, from))
            return;
        float d = v - from;
        // The step is the shorter way round the turn.
        if (d < -0.5f)
            d += 1.0f;
        else if (d > 0.5f)
            d -= 1.0f;
        next = x0 + d * Factor(*control);
        if (next < 0.0f)
            next += 1.0f;
        else if (next > 1.0f)
            next -= 1.0f;
    }
    control->SetValue("x", next, kTouch);
    const float t = next - x0;
    if (t != 0.0f)
    {
        float direction = t > 0.0f ? 1.0f : -1.0f;
        // A step across the 0/1 seam counts in the direction of rotation.
        if (std::fabs(t) > 0.8f)
            direction = -direction;
        control->SetValue("y", direction, kTouch);
    }
}

void BVTouchHandler::TouchRadar(BVControl* control, const z::Pointer& record)
{
    const z::Rectangle<float> f = control->GetFrame();
    if (!(f.w > 0.0f) || !(f.h > 0.0f))
        return;
    const float dx = record.x - (f.x + f.w / 2.0f);
    const float dy = record.y - (f.y + f.h / 2.0f);
    const float d = std::sqrt((dx / f.w) * (dx / f.w) + (dy / f.h) * (dy / f.h));
    const float alpha = TurnFromOrientation(control->GetOrientation(), AngleAround(f, record));
    if (!control->GetPropertyBool("lockX", false))
        control->SetValue("x", 2.0f * d, kTouch);
    if (!control->GetPropertyBool("lockY", false))
        control->SetValue("y", alpha / 360.0f, kTouch);
}

void BVTouchHandler::TouchRadio(BVControl* control, const z::Pointer& record)
{
    const z::Rectangle<float> f = control->GetFrame();
    const int n = control->GetPropertyInt("steps", 2);
    const int orientation = control->GetOrientation();
    if (n < 1 || !HasTravel(orientation, f.w, f.h))
        return;
    const float fx = f.w > 0.0f ? (record.x - f.x) / f.w : 0.0f;
    const float fy = f.h > 0.0f ? (record.y - f.y) / f.h : 0.0f;
    const float q = AlongOrientation(orientation, fx, fy, 0.0f);
    const float cell = std::trunc(float(n) * q);
    const int index = cell < 0.0f ? 0 : cell > float(n - 1) ? n - 1 : int(cell);
    control->SetValue("x", index, kTouch);
}

void BVTouchHandler::TouchPager(BVControl* control, const z::Pointer& record)
{
    const int n = int(control->GetChildren().size());
    if (n < 2 || !control->GetPropertyBool("tabbar", false))
        return;
    const z::Rectangle<float> f = control->GetFrame();
    const float ox = record.x - f.x;
    const float oy = record.y - f.y;
    const float g = control->GetPropertyFloat("tabbarSize", 0.0f);
    const int orientation = control->GetOrientation();
    bool inBar = false;
    switch (orientation)
    {
    case 0: inBar = oy <= g; break;
    case 1: inBar = f.w - g <= ox && ox <= f.w; break;
    case 2: inBar = f.h - g <= oy && oy <= f.h; break;
    case 3: inBar = ox <= g; break;
    default: break;
    }
    if (!inBar)
        return;
    if (!BVAppServices::Get().IsEditorActive() && control->GetPropertyBool("tabbarDoubleTap", false) &&
        record.clickCount != 2)
        return;
    const bool across = orientation == 1 || orientation == 3;
    const float length = across ? f.h : f.w;
    if (!(length > 0.0f))
        return;
    const float tab = std::trunc((across ? oy : ox) / (length / float(n)));
    const int i = tab < 0.0f ? 0 : tab > float(n - 1) ? n - 1 : int(tab);
    control->SetPage(orientation == 3 ? n - 1 - i : i, kTouch);
}
