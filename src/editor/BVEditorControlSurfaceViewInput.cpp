// Pointer and key input of the editing canvas: selection, move, resize, rubber band, pan, the
// link drag, containers and snapping.
#include "BVEditorControlSurfaceView.h"

#include "BVCanvasHost.h"
#include "BVControl.h"
#include "BVControlSurfaceView.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorShell.h"
#include "BVLocalMessageDesc.h"
#include "BVSelection.h"
#include "BVTouchHandler.h"

#include "z_Display.h"
#include "z_Key.h"
#include "z_PdrDisplay.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace
{

using Mode = BVEditorControlSurfaceView::Mode;

// Relies on the resize modes forming one unbroken range in Mode, from RESIZE_TOP_LEFT to
// RESIZE_BOTTOM_RIGHT; any other mode value falls outside it.
bool IsResize(int mode)
{
    return mode >= Mode::RESIZE_TOP_LEFT && mode <= Mode::RESIZE_BOTTOM_RIGHT;
}

bool IsLocked(const BVControl& control)
{
    return control.GetPropertyBool("locked", false);
}

// v - floor(v / s) * s: always in 0..s.
float Remainder(float v, float s)
{
    // Floors rather than truncates, so a negative v still lands in range: v = -3, s = 10 gives -3
    // - (-1) * 10 = 7.
    return v - std::floor(v / s) * s;
}

// Overlap needs a positive width and height, so rectangles that only touch along an edge do not
// overlap.
bool Overlaps(const z::Rectangle<float>& a, const z::Rectangle<float>& b)
{
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0.0f && h > 0.0f;
}

// Edges are inclusive, so a point exactly on the border counts as inside.
bool Contains(const z::Rectangle<float>& r, const glm::vec2& p)
{
    return r.x <= p.x && p.x <= r.x + r.w && r.y <= p.y && p.y <= r.y + r.h;
}

}

// ---- Hit tests and snapping ----

Poco::AutoPtr<BVControl> BVEditorControlSurfaceView::FindControlAt(
    const std::vector<Poco::AutoPtr<BVControl>>& controls, const glm::vec2& point, bool skipLocked)
{
    // Walks back to front, so when controls overlap the one latest in the list wins; null entries
    // and, on request, locked controls are passed over.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
    {
        const Poco::AutoPtr<BVControl>& control = *it;
        if (!control || (skipLocked && IsLocked(*control)))
            continue;
        if (Contains(control->GetFrame(), point))
            return control;
    }
    return {};
}

// Empty result when there is no edit container; otherwise only its direct children are searched.
Poco::AutoPtr<BVControl> BVEditorControlSurfaceView::FindControlInEditContainer(const glm::vec2& point,
                                                                                bool skipLocked) const
{
    BVControl* container = GetEditContainer();
    if (!container)
        return {};
    return FindControlAt(container->GetChildren(), point, skipLocked);
}

// Pulls c onto the nearest grid line only when that line is within kSnapDistance. With gridStep 10
// and origin 0: c = 23 gives d = 3 and moves down to 20; c = 27 gives d = 7, m = 3 and moves up to
// 30. Returns false and leaves c untouched when no line is close enough.
bool BVEditorControlSurfaceView::SnapToGrid(float& c, float origin) const
{
    const float s = gridStep;
    const float d = Remainder(c - origin, s);
    const float m = std::min(d, s - d);
    if (m > kSnapDistance)
        return false;
    c = d < s - d ? c - m : c + m;
    return true;
}

// Snaps whichever edge of the span c..c+size is nearest a grid line and shifts the whole span by
// that amount. With step 10 and c = 23, size 15: d1 = 3, d2 = 8, down = 3, up = 2, so c moves up
// by 2 to 25 and the far edge lands on 40.
bool BVEditorControlSurfaceView::SnapEdgesToGrid(float& c, float size, float origin) const
{
    const float s = gridStep;
    const float d1 = Remainder(c - origin, s);
    const float d2 = Remainder(c - origin + size, s);
    const float down = std::min(d1, d2);
    const float up = std::min(s - d1, s - d2);
    const float m = std::min(down, up);
    if (m > kSnapDistance)
        return false;
    c = up > down ? c - m : c + m;
    return true;
}

// ---- Containers ----

void BVEditorControlSurfaceView::EnterContainer()
{
    BVDocument* shown = document.Get();
    if (!shown)
        return;
    const auto& selected = shown->selection.GetControls();
    // Only one selected group or pager can be entered; any other selection leaves the container
    // unchanged.
    if (selected.size() != 1 || !selected.front()->IsGroupOrPager())
        return;
    Poco::AutoPtr<BVControl> target = selected.front();
    // A pager is not entered itself. Its current page becomes the container, and nothing happens
    // when that page index is outside its children.
    if (target->GetType() == BVControlType::PAGER)
    {
        const auto& pages = target->GetChildren();
        const int page = target->GetCurrentPage();
        if (page < 0 || std::size_t(page) >= pages.size())
            return;
        target = pages[std::size_t(page)];
    }
    shown->SetEditContainer(target);
}

// Climbs one level from the edit container. With no container or no parent, the root becomes the
// container.
void BVEditorControlSurfaceView::ExitContainer()
{
    BVDocument* shown = document.Get();
    if (!shown)
        return;
    BVControl* container = GetEditContainer();
    BVControl* parent = container ? container->GetParent() : nullptr;
    if (!parent)
    {
        shown->SetEditContainer(shown->root);
        return;
    }
    BVControl* next = parent;
    // Skips past a pager so the result is the control holding the pager, not the pager itself.
    if (parent->GetType() == BVControlType::PAGER && parent->GetParent())
        next = parent->GetParent();
    // By ID from the root: the root itself is not found, which makes it the container.
    shown->SetEditContainer(shown->root->FindByID(next->GetID(), true));
}

// ---- Pointers ----

void BVEditorControlSurfaceView::OnPointers(const std::vector<z::Pointer>& pointers)
{
    // Only the first pointer is used. pointerPosition is in view space and pointerPoint in
    // edit-container space, and both are refreshed before any handler runs.
    if (pointers.empty() || !document.Get())
        return;
    const z::Pointer& pointer = pointers.front();
    pointerPosition = FromRoot(pointer.x, pointer.y);
    pointerPoint = ToContainer(pointerPosition);
    switch (pointer.state)
    {
    case z::PointerState::DOWN:
        // The press positions are stored before OnPress because OnPress and every later move and
        // release measure from them.
        pressPosition = pointerPosition;
        pressPoint = pointerPoint;
        OnPress(pointer);
        break;
    case z::PointerState::MOVE:
        OnMove(pointer);
        break;
    case z::PointerState::UP:
        OnRelease(pointer);
        break;
    // Cancel ends the gesture without the release step, so no frames are restored or recorded
    // here.
    case z::PointerState::CANCEL:
        mode = Mode::IDLE;
        break;
    default:
        break;
    }
}

// Chooses the gesture for this press and records what the later moves need: pressBounds,
// pressFrames and grabOffset. The order is fixed: pan, pager tabs, pending target pick, selection
// update, context menu, then gesture choice.
void BVEditorControlSurfaceView::OnPress(const z::Pointer& pointer)
{
    BVDocument* shown = document.Get();
    // PAN is entered by holding space (see OnKey). The press only anchors the drag at the current
    // scroll offset.
    if (mode == Mode::PAN)
    {
        panStart = offset;
        UpdateScroll();
        return;
    }
    BVControl* container = GetEditContainer();
    const bool alt = (pointer.modifiers & z::Modifier::ALT) != 0;
    const bool shift = (pointer.modifiers & z::Modifier::SHIFT) != 0;

    // Pager tabs switch pages in the editor too.
    Poco::AutoPtr<BVControl> top =
        BVControlSurfaceView::FindControlAt(container->GetChildren(), pressPoint.x, pressPoint.y, false);
    // The pager under the press gets the touch even though it may also be selected below. This
    // search includes locked controls, and when pagerNavigationWithAlt is set it needs Alt held.
    if (top && top->GetType() == BVControlType::PAGER && (!pagerNavigationWithAlt || alt))
    {
        z::Pointer record = pointer;
        record.x = pressPoint.x;
        record.y = pressPoint.y;
        BVTouchHandler::GetInstance()->TouchPager(top.get(), record);
        GetHost().UpdatePanel();
    }

    Poco::AutoPtr<BVControl> hit = FindControlInEditContainer(pressPoint, true);
    // A pending pick takes the press, even on empty space where hit is null, and ends it before
    // the selection is touched. Alt bypasses the pick.
    if (!alt && shown->pickPending)
    {
        shown->CompleteTargetPick(hit);
        return;
    }

    BVSelection& selection = shown->selection;
    auto add = [&selection](const Poco::AutoPtr<BVControl>& control) {
        if (control && !IsLocked(*control))
            selection.Add(control);
    };
    // Pressing empty space with nothing selected starts a rubber band, or opens the context menu
    // on a right press.
    if (selection.GetControls().empty())
    {
        if (!hit)
        {
            if (pointer.button == z::PointerButton::RIGHT)
                ShowContextMenu({pointer});
            else
                mode = Mode::SELECT_RECT;
            return;
        }
        add(hit);
    }
    else
    {
        // The hit area is the selection's bounds grown by 8 view pixels converted to container
        // units: at zoom 2 that is 4 units on each side.
        const z::Rectangle<float> b = selection.GetBounds();
        const float r = 8.0f / zoom;
        const z::Rectangle<float> grown(b.x - r, b.y - r, b.w + 2.0f * r, b.h + 2.0f * r);
        if (Contains(grown, pressPoint))
        {
            // A press on an already selected control without Shift keeps the whole selection, so
            // dragging it moves every selected control. Shift toggles the hit control in or out.
            if (hit && heldCursor == 0)
            {
                if (shift)
                {
                    if (selection.Contains(hit))
                        selection.Remove(hit);
                    else
                        add(hit);
                }
                else if (!selection.Contains(hit))
                {
                    selection.Clear();
                    add(hit);
                }
            }
        }
        else
        {
            // Outside the grown bounds a press without Shift starts a new selection. add ignores a
            // null or locked hit, so empty space just clears.
            if (!shift)
                selection.Clear();
            add(hit);
        }
    }

    if (pointer.button == z::PointerButton::RIGHT)
    {
        ShowContextMenu({pointer});
        return;
    }
    // Reached when a Shift toggle or a press on empty space leaves nothing selected.
    if (selection.GetControls().empty())
    {
        mode = Mode::SELECT_RECT;
        return;
    }
    pressBounds = selection.GetBounds();
    pressFrames = selection.GetFrames();
    // grabOffset is the press point's distance from the selection's top-left corner. Moving and
    // resizing keep that distance so the selection does not jump to the pointer.
    grabOffset = pressPoint - glm::vec2(pressBounds.x, pressBounds.y);
    if (alt)
    {
        mode = Mode::LINK;
        return;
    }
    // A handle takes priority over the body. Inside the grown margin but outside both the bounds
    // and any handle, the press starts a rubber band instead.
    const Mode::Type handle = HandleAt(pressPoint, false);
    if (handle != Mode::IDLE)
        mode = handle;
    else
        mode = Contains(pressBounds, pressPoint) ? Mode::MOVE : Mode::SELECT_RECT;
}

void BVEditorControlSurfaceView::OnMove(const z::Pointer& pointer)
{
    BVDocument* shown = document.Get();
    BVSelection& selection = shown->selection;
    const bool shift = (pointer.modifiers & z::Modifier::SHIFT) != 0;
    const bool control = (pointer.modifiers & z::Modifier::CONTROL) != 0;
    switch (mode)
    {
    case Mode::PAN:
    {
        const glm::vec2 target = panStart + (pointerPosition - pressPosition);
        ScrollToOffset(target.x, target.y);
        return;
    }
    case Mode::SELECT_RECT:
    {
        // The band is normalized from the press and current points, so dragging up or left still
        // gives a positive width and height.
        const z::Rectangle<float> band(std::min(pressPoint.x, pointerPoint.x), std::min(pressPoint.y, pointerPoint.y),
                                       std::abs(pointerPoint.x - pressPoint.x),
                                       std::abs(pointerPoint.y - pressPoint.y));
        // Without Shift the selection is rebuilt on every move, so controls drop out again when
        // the band shrinks. With Shift the band only adds to it.
        if (!shift)
            selection.Clear();
        std::vector<Poco::AutoPtr<BVControl>> collected;
        const auto& children = GetEditContainer()->GetChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (Overlaps((*it)->GetFrame(), band) && !selection.Contains(*it) && !IsLocked(**it))
                collected.push_back(*it);
        selection.AddAll(collected);
        return;
    }
    case Mode::MOVE:
    {
        // The new top-left keeps the grab offset. Snapping can shift it by up to kSnapDistance so
        // that one edge meets a grid line.
        glm::vec2 origin = pointerPoint - grabOffset;
        if (snap)
        {
            SnapEdgesToGrid(origin.x, pressBounds.w, gridOrigin.x);
            SnapEdgesToGrid(origin.y, pressBounds.h, gridOrigin.y);
        }
        // Ctrl locks movement to the axis moved more. Moving dx = 10, dy = 3 keeps y at its press
        // value; when dx equals dy, neither axis is locked.
        if (control)
        {
            const float dx = std::abs(origin.x - pressBounds.x);
            const float dy = std::abs(origin.y - pressBounds.y);
            if (dy < dx)
                origin.y = pressBounds.y;
            else if (dy > dx)
                origin.x = pressBounds.x;
        }
        selection.SetPosition(origin.x, origin.y);
        GetHost().UpdatePanel();
        return;
    }
    // Releasing Alt mid-drag abandons the link; OnRelease then finds a mode other than LINK and
    // makes no link.
    case Mode::LINK:
        if ((pointer.modifiers & z::Modifier::ALT) == 0)
            mode = Mode::IDLE;
        return;
    default:
        if (IsResize(mode))
        {
            ResizeTo(pointerPoint, pointer.modifiers);
            GetHost().UpdatePanel();
        }
        return;
    }
}

// Recomputes the frames from the press state on every move instead of adding deltas. For that
// reason the press frames are applied first.
void BVEditorControlSurfaceView::ResizeTo(const glm::vec2& point, int modifiers)
{
    BVSelection& selection = document.Get()->selection;
    selection.ApplyFrames(pressFrames);
    const bool control = (modifiers & z::Modifier::CONTROL) != 0;
    const bool shift = (modifiers & z::Modifier::SHIFT) != 0;
    const z::Rectangle<float> b = pressBounds;
    const bool dragLeft =
        mode == Mode::RESIZE_TOP_LEFT || mode == Mode::RESIZE_LEFT || mode == Mode::RESIZE_BOTTOM_LEFT;
    const bool dragRight =
        mode == Mode::RESIZE_TOP_RIGHT || mode == Mode::RESIZE_RIGHT || mode == Mode::RESIZE_BOTTOM_RIGHT;
    const bool dragTop = mode == Mode::RESIZE_TOP_LEFT || mode == Mode::RESIZE_TOP || mode == Mode::RESIZE_TOP_RIGHT;
    const bool dragBottom =
        mode == Mode::RESIZE_BOTTOM_LEFT || mode == Mode::RESIZE_BOTTOM || mode == Mode::RESIZE_BOTTOM_RIGHT;
    const bool corner = (dragLeft || dragRight) && (dragTop || dragBottom);

    // A dragged edge follows the pointer with the grab offset, or lands on the grid line it snaps to.
    auto edge = [this](float pointer, float withOffset, float origin) {
        // A snapped edge takes the raw pointer position, not the offset one, so it sits exactly on
        // the grid line.
        float c = pointer;
        if (snap && SnapToGrid(c, origin))
            return c;
        return withOffset;
    };
    float left = b.x, right = b.x + b.w, top = b.y, bottom = b.y + b.h;
    if (dragLeft)
        left = edge(point.x, point.x - grabOffset.x, gridOrigin.x);
    // The right and bottom edges keep the distance between the grab point and the far edge.
    // Grabbing 2 units inside the right edge and moving to x = 50 puts that edge at 52.
    if (dragRight)
        right = edge(point.x, point.x + (b.w - grabOffset.x), gridOrigin.x);
    if (dragTop)
        top = edge(point.y, point.y - grabOffset.y, gridOrigin.y);
    if (dragBottom)
        bottom = edge(point.y, point.y + (b.h - grabOffset.y), gridOrigin.y);
    float w = right - left;
    float h = bottom - top;
    // Ctrl resizes about the centre: the change on the dragged side is doubled. With b.w = 100 and
    // the right edge dragged out by 20, w becomes 140, and centring later spreads it 20 on each
    // side.
    if (control)
    {
        if (dragLeft || dragRight)
            w = 2.0f * w - b.w;
        if (dragTop || dragBottom)
            h = 2.0f * h - b.h;
    }
    bool centreX = control, centreY = control;
    // Shift keeps the aspect ratio. A corner scales both sides by the new width's ratio; an edge
    // handle scales the other side and centres it on that axis.
    if (shift && b.w > 0.0f && b.h > 0.0f)
    {
        const z::Rectangle<float> current = selection.GetBounds();
        if (corner)
        {
            const float ratio = w / b.w;
            w = current.w * ratio;
            h = current.h * ratio;
        }
        else if (dragLeft || dragRight)
        {
            h = current.h * (w / b.w);
            centreY = true;
        }
        else
        {
            w = current.w * (h / b.h);
            centreX = true;
        }
    }
    selection.SetSize(w, h);
    // The position is worked out from the size the selection actually took after SetSize, so the
    // opposite edge stays where it was: a left drag keeps the right edge at b.x + b.w.
    const z::Rectangle<float> actual = selection.GetBounds();
    const glm::vec2 centre(b.x + b.w / 2.0f, b.y + b.h / 2.0f);
    float x = b.x, y = b.y;
    if (centreX)
        x = centre.x - actual.w / 2.0f;
    else if (dragLeft)
        x = b.x + b.w - actual.w;
    if (centreY)
        y = centre.y - actual.h / 2.0f;
    else if (dragTop)
        y = b.y + b.h - actual.h;
    selection.SetPosition(x, y);
}

void BVEditorControlSurfaceView::OnRelease(const z::Pointer& pointer)
{
    BVDocument* shown = document.Get();
    BVSelection& selection = shown->selection;
    // A double click enters the single selected group or pager, or leaves the current container
    // when it lands outside the container's own 0..size area.
    if (pointer.clickCount == 2)
    {
        const auto& selected = selection.GetControls();
        BVControl* container = GetEditContainer();
        const glm::vec2 size = ContainerSize();
        if (selected.size() == 1 && selected.front()->IsGroupOrPager())
            EnterContainer();
        else if (container != shown->root.get() && !(0.0f <= pointerPoint.x && pointerPoint.x <= size.x &&
                                                     0.0f <= pointerPoint.y && pointerPoint.y <= size.y))
            ExitContainer();
    }
    // The mode goes back to idle before FinishLink, so the link step always ends the gesture.
    if (mode == Mode::LINK)
    {
        mode = Mode::IDLE;
        FinishLink();
    }
    else if ((mode == Mode::MOVE || IsResize(mode)) && !selection.GetControls().empty())
    {
        // The live frames are put back to the press frames and only then handed on as one change.
        // A drag shorter than kMinimumDrag is thrown away and the controls stay where they began.
        const z::Rectangle<float> bounds = selection.GetBounds();
        if (!(bounds == pressBounds))
        {
            const std::vector<z::Rectangle<float>> frames = selection.GetFrames();
            selection.ApplyFrames(pressFrames);
            if (glm::length(pointerPoint - pressPoint) >= kMinimumDrag)
                documentView->SetFrames(frames);
        }
    }
    mode = Mode::IDLE;
}

void BVEditorControlSurfaceView::FinishLink()
{
    BVDocument* shown = document.Get();
    Poco::AutoPtr<BVControl> target = FindControlInEditContainer(pointerPoint, true);
    // Nothing is made when the release is not over an unlocked control, or is over a control
    // already in the selection.
    if (!target || shown->selection.Contains(target))
        return;
    // A copy: each added message is its own undo step, which may touch the selection.
    const std::vector<Poco::AutoPtr<BVControl>> sources = shown->selection.GetControls();
    for (const Poco::AutoPtr<BVControl>& source : sources)
    {
        // Each selected control gets its own message. Sources without value keys, targets without
        // value keys and grid sources are skipped.
        if (source->GetValueKeys().empty() || target->GetValueKeys().empty())
            continue;
        if (source->GetType() == BVControlType::GRID)
            continue;
        Poco::AutoPtr<BVLocalMessageDesc> message = new BVLocalMessageDesc;
        message->enabled = true;
        // The message fires on any change of the source's first value key, read as a float in
        // 0..1, and writes the target's first value key.
        const std::string key = source->GetFirstValueKey();
        message->triggers[key] = BVTriggerCondition::ANY;
        message->source = BVMessagePartial(BVMessagePartial::VALUE, key, BVProperty::FLOAT, 0.0f, 1.0f);
        message->SetTarget(target.get());
        message->dstType = BVMessagePartial::VALUE;
        message->dstVar = target->GetFirstValueKey();
        message->dstID.clear();
        documentView->AddLocalMessage(message, source);
    }
}

// ---- Keys ----

bool BVEditorControlSurfaceView::OnKey(const z::Display::KeyEventData& key)
{
    BVDocument* shown = document.Get();
    if (!shown)
        return true;
    // The code treats action 2 as a press. Space also handles action 0 to leave pan mode; every
    // other key acts only on action 2.
    const bool pressed = key.action == 2;
    switch (key.key)
    {
    case z::Key::BACKSPACE:
    case z::Key::DELETE:
        if (pressed)
            documentView->DeleteSelection();
        break;
    case z::Key::SPACE:
        // Pan starts only from idle, so space during a drag does not change the gesture.
        if (pressed && mode == Mode::IDLE)
            mode = Mode::PAN;
        else if (key.action == 0 && mode == Mode::PAN)
        {
            mode = Mode::IDLE;
            if (z::Display* display = GetDisplay())
                display->ResetCursor();
            heldCursor = 0;
        }
        break;
    case z::Key::RIGHT:
    case z::Key::LEFT:
    case z::Key::DOWN:
    case z::Key::UP:
        // An arrow key moves the selection's top-left by 1 unit, or by 5 with Shift, through the
        // document view.
        if (pressed && !shown->selection.GetControls().empty())
        {
            const float step = (key.modifiers & z::Modifier::SHIFT) ? 5.0f : 1.0f;
            const z::Rectangle<float> b = shown->selection.GetBounds();
            float x = b.x, y = b.y;
            if (key.key == z::Key::RIGHT)
                x += step;
            else if (key.key == z::Key::LEFT)
                x -= step;
            else if (key.key == z::Key::DOWN)
                y += step;
            else
                y -= step;
            documentView->MoveSelection(x, y);
        }
        break;
    default:
        break;
    }
    return true;
}
