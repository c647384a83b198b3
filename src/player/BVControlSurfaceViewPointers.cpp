// The player's pointer tracking: records kept between frames, the hit test, the choice of the
// control that holds each pointer and the per-control record lists.
#include "BVControlSurfaceView.h"

#include "BVControl.h"
#include "BVControlShape.h"
#include "BVDocument.h"
#include "BVTouchHandler.h"

#include "z_File.h"

#include <Poco/Exception.h>

#include <cmath>
#include <limits>

namespace
{

// Both an UP and a CANCEL count as the pointer's last record: it is filed in the ENDED lists, its
// owner lets go of it, and the frame that sees it drops it.
bool IsEnded(int state)
{
    return state == z::PointerState::UP || state == z::PointerState::CANCEL;
}

// Even-odd test against the regular polygon of the button shapes, inscribed in (0, 0, 2cx, 2cy).
bool InsidePolygon(int vertices, int orientation, float qx, float qy, float cx, float cy)
{
    // c and s are the cosine and sine of the rotation that steps from one vertex to the next; any
    // count other than 3 or 5 uses the hexagon's step.
    float c = 0.0f;
    float s = 0.0f;
    switch (vertices)
    {
    case 3: c = -0.50000006f; s = 0.86602539f; break;
    case 5: c = 0.30901697f; s = 0.95105654f; break;
    default: c = 0.49999997f; s = 0.86602545f; break;
    }
    float dx = 0.0f;
    float dy = 0.0f;
    // The unit direction of the first vertex: orientation 0 puts it at (cx, 0), 1 at (2cx, cy), 2
    // at (cx, 2cy) and 3 at (0, cy).
    switch (orientation)
    {
    case 0: dy = -1.0f; break;
    case 1: dx = 1.0f; break;
    case 2: dy = 1.0f; break;
    case 3: dx = -1.0f; break;
    default: break;
    }
    float xs[6];
    float ys[6];
    // Each vertex is the direction scaled by the half-sizes, so the polygon fills the control's
    // box; the direction is then turned by (c, s) for the next vertex.
    for (int i = 0; i < vertices; ++i)
    {
        xs[i] = cx + dx * cx;
        ys[i] = cy + dy * cy;
        const float nx = dx * c - dy * s;
        const float ny = dx * s + dy * c;
        dx = nx;
        dy = ny;
    }
    bool inside = false;
    // Crossing count: a ray from the point towards +x flips inside at each edge it crosses, and j
    // trails i so the last edge closes the polygon.
    for (int i = 0, j = vertices - 1; i < vertices; j = i++)
    {
        if ((ys[i] > qy) != (ys[j] > qy) && xs[i] + (xs[j] - xs[i]) * (qy - ys[i]) / (ys[j] - ys[i]) > qx)
            inside = !inside;
    }
    return inside;
}

// Hit test in the control's own coordinates (qx, qy from its frame's corner) against its drawn
// shape; any type or shape not listed counts its whole frame.
bool ShapeHit(const BVControl& control, float qx, float qy, float w, float h)
{
    const float cx = w / 2.0f;
    const float cy = h / 2.0f;
    // The radius comes from the width alone. With w = 100, r is 50, so the ring types (RADIAL,
    // ENCODER) take distances from 25 to 50 from the centre.
    const float r = w / 2.0f;
    const float d = std::sqrt((qx - cx) * (qx - cx) + (qy - cy) * (qy - cy));
    switch (control.GetType())
    {
    case BVControlType::RADIAL:
    {
        if (d < r / 2.0f || d > r)
            return false;
        // atan2's radians turned into degrees, then moved into [0, 360) so they can be compared
        // with the gap's bounds.
        float a = std::atan2(qy - cy, qx - cx) * 57.29578f;
        if (a < 0.0f)
            a += 360.0f;
        // Each orientation leaves out a 60-degree gap of the ring, centred on 90, 180, 270 or 0
        // degrees; an unknown orientation keeps the whole ring.
        switch (control.GetOrientation())
        {
        case 0: return !(a > 60.0f && a < 120.0f);
        case 1: return !(a > 150.0f && a < 210.0f);
        case 2: return !(a > 240.0f && a < 300.0f);
        case 3: return !(a > 330.0f || a < 30.0f);
        default: return true;
        }
    }
    case BVControlType::ENCODER: return d >= r / 2.0f && d <= r;
    case BVControlType::RADAR: return d <= r;
    case BVControlType::BUTTON:
        switch (control.GetPropertyInt("shape", 0))
        {
        case BVControlShape::CIRCLE:
            // Ellipse inscribed in the frame: normalised squared distances summing to at most 1.
            return (qx - cx) * (qx - cx) / (cx * cx) + (qy - cy) * (qy - cy) / (cy * cy) <= 1.0f;
        // Diamond with its corners at the midpoints of the frame's edges.
        case BVControlShape::DIAMOND: return std::fabs(qx - cx) / cx + std::fabs(qy - cy) / cy <= 1.0f;
        case BVControlShape::TRIANGLE: return InsidePolygon(3, control.GetOrientation(), qx, qy, cx, cy);
        case BVControlShape::PENTAGON: return InsidePolygon(5, control.GetOrientation(), qx, qy, cx, cy);
        case BVControlShape::HEXAGON: return InsidePolygon(6, control.GetOrientation(), qx, qy, cx, cy);
        default: return true;
        }
    default: return true;
    }
}

}

void BVControlSurfaceView::OnPointers(const std::vector<z::Pointer>& records)
{
    for (const z::Pointer& record : records)
    {
        // Once any record of this pointer is waiting, every later one waits behind it, so the
        // pointer's records keep their order of arrival.
        const bool deferredBefore =
            std::any_of(deferred.begin(), deferred.end(), [&](const z::Pointer& p) { return p.id == record.id; });
        const auto it = pointers.find(record.id);
        // A press that no frame has seen yet keeps its place: its release waits for the next
        // frame, so that a quick click is a press in one frame and a release in the next.
        // (Update sets every record it saw to 0, so a record still DOWN is one it has not seen.)
        // An ended record is never one Update has seen either: what follows it waits too.
        const bool waiting = it != pointers.end() && (IsEnded(it->second.state) ||
                                                      (IsEnded(record.state) && it->second.state == z::PointerState::DOWN));
        // Example: DOWN and UP of one id in the same frame. The DOWN goes into pointers; the UP
        // finds it still DOWN and is deferred. Update sees the press, sets its state to 0, and
        // then replays the UP.
        if (deferredBefore || waiting)
            deferred.push_back(record);
        else
            pointers[record.id] = record;
    }
}

void BVControlSurfaceView::Update()
{
    BVDocument* shown = document.Get();
    float dw = 0.0f;
    float dh = 0.0f;
    // Without a document no frame will see the waiting records, so they are folded into pointers
    // right away.
    if (!shown || !shown->root)
    {
        ApplyDeferred();
        return;
    }
    // Last frame's lists go first; ForgetEndedAssignTimes relies on no list still holding an ended
    // pointer.
    controlPointers.clear();
    ForgetEndedAssignTimes();
    const z::Rectangle<float> rootFrame = shown->root->GetFrame();
    dw = rootFrame.w;
    dh = rootFrame.h;
    const Fit oriented = ComputeOrientedFit(frame.w, frame.h, dw, dh, orientation);
    // Nothing can be hit on a surface of no size; the records wait.
    if (!(oriented.scale > 0.0f) || !std::isfinite(oriented.scale))
    {
        ApplyDeferred();
        return;
    }
    fit = oriented;
    // k turns view points into document units: at scale 2, a point 150 view points in is 75 units
    // in.
    const float k = 1.0f / fit.scale;
    const std::vector<Poco::AutoPtr<BVControl>>& children = shown->root->GetChildren();

    for (auto& [id, record] : pointers)
    {
        // Window point to a point relative to the fitted surface's corner in the view.
        const glm::vec2 local = ConvertFromRoot(glm::vec2(record.x, record.y));
        const float px = local.x - frame.x - fit.offsetX;
        const float py = local.y - frame.y - fit.offsetY;
        float X = px;
        float Y = py;
        // Undoes the orientation. Example, orientation 2 with extentH 200 and extentV 100: (50,
        // 10) becomes (150, 90).
        switch (orientation)
        {
        case 1: X = py; Y = fit.extentH - px; break;
        case 2: X = fit.extentH - px; Y = fit.extentV - py; break;
        case 3: X = fit.extentV - py; Y = px; break;
        default: break;
        }
        X *= k;
        Y *= k;
        // Only visible, interactive controls can be hit.
        const Poco::AutoPtr<BVControl> hit = FindControlAt(children, X, Y, true);
        Poco::AutoPtr<BVControl> owner;
        const auto ownerIt = pointerOwners.find(id);
        if (ownerIt != pointerOwners.end())
            owner = ownerIt->second;
        // An ended pointer leaves its owner here, whichever target is chosen.
        const bool ended = IsEnded(record.state);
        if (ended && owner)
            pointerOwners.erase(id);
        const Poco::AutoPtr<BVControl> target = ChooseTarget(owner, hit, X, Y);

        z::Pointer delivered = record;
        delivered.x = X;
        delivered.y = Y;
        // Same holder as last frame: the record goes through with its own state.
        if (target == owner)
        {
            if (owner)
                AddControlPointer(owner, delivered);
        }
        else
        {
            // A change of holder: the old owner gets an UP at this point, so its list ends the
            // pointer.
            if (owner)
            {
                z::Pointer leaving = delivered;
                leaving.state = z::PointerState::UP;
                AddControlPointer(owner, leaving);
                pointerOwners.erase(id);
            }
            // The new holder gets the record as a fresh DOWN and a new assign time, unless the
            // pointer ended this frame, in which case nobody takes it.
            if (target && !ended)
            {
                pointerAssignTimes[id] = z::GetMilliseconds();
                z::Pointer arriving = delivered;
                arriving.state = z::PointerState::DOWN;
                AddControlPointer(target, arriving);
                pointerOwners[id] = target;
            }
        }
    }

    // Pointers that ended this frame do not count.
    for (auto& [control, records] : controlPointers)
        control->SetPointerCount(int(records.lists[BVControlPointers::BEGAN].size() +
                                     records.lists[BVControlPointers::HELD].size()));
    touchHandler->ProcessPointers(controlPointers, *this);

    // Ended pointers are dropped. The others keep their position with state 0, which OnPointers
    // reads as "seen by a frame".
    for (auto it = pointers.begin(); it != pointers.end();)
    {
        if (IsEnded(it->second.state))
            it = pointers.erase(it);
        else
        {
            it->second.state = 0;
            ++it;
        }
    }
    // Records held back behind an unseen press arrive now, as if just received.
    std::vector<z::Pointer> waiting;
    // Swapped out first, because OnPointers appends to deferred. A replayed record can be held
    // back again, for example a second press and release queued behind the first.
    waiting.swap(deferred);
    OnPointers(waiting);
}

Poco::AutoPtr<BVControl> BVControlSurfaceView::FindControlAt(const std::vector<Poco::AutoPtr<BVControl>>& children,
                                                             float x, float y, bool interactiveOnly)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return {};
    // Last child first: the control drawn on top wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        const Poco::AutoPtr<BVControl>& child = *it;
        if (!child)
            throw Poco::NullPointerException("A control list holds an empty control.");
        // An invisible control hides its whole subtree from the test.
        if (!child->GetPropertyBool("visible", false))
            continue;
        const z::Rectangle<float> f = child->GetFrame();
        // Edges count as inside.
        if (x < f.x || x > f.x + f.w || y < f.y || y > f.y + f.h)
            continue;
        const float qx = x - f.x;
        const float qy = y - f.y;
        // A container's children are tested first, in the container's coordinates. The container
        // itself is still a candidate when none of them is hit.
        if (child->IsContainer())
        {
            Poco::AutoPtr<BVControl> found;
            // A pager offers only its current page; an index out of range hits nothing inside it.
            if (child->GetType() == BVControlType::PAGER)
            {
                const int page = child->GetCurrentPage();
                const auto& pages = child->GetChildren();
                if (page >= 0 && std::size_t(page) < pages.size())
                    found = FindControlAt({pages[std::size_t(page)]}, qx, qy, interactiveOnly);
            }
            else
                found = FindControlAt(child->GetChildren(), qx, qy, interactiveOnly);
            if (found)
                return found;
        }
        // With interactiveOnly false, controls that are not interactive can be returned too.
        if (interactiveOnly && !child->GetPropertyBool("interactive", false))
            continue;
        if (!ShapeHit(*child, qx, qy, f.w, f.h))
            continue;
        return child;
    }
    return {};
}

Poco::AutoPtr<BVControl> BVControlSurfaceView::ChooseTarget(const Poco::AutoPtr<BVControl>& owner,
                                                            const Poco::AutoPtr<BVControl>& hit, float x,
                                                            float y) const
{
    Poco::AutoPtr<BVControl> target;
    if (!owner || hit == owner)
        target = owner ? owner : hit;
    else if (owner->GetPropertyBool("grabFocus", false))
    {
        target = owner;
        // A grabFocus owner keeps the pointer even off itself, unless the hit lies inside it
        // (found by ID among its descendants); then the hit takes it.
        if (owner->IsContainer() && hit && owner->FindByID(hit->GetID(), true))
            target = hit;
    }
    else
    {
        // Without grabFocus the pointer follows the hit. However, the nearest ancestor of the
        // owner that has grabFocus takes it back, once that ancestor is found by ID from the root.
        target = hit;
        BVDocument* shown = document.Get();
        for (BVControl* ancestor = owner->GetParent(); ancestor; ancestor = ancestor->GetParent())
        {
            if (!ancestor->GetPropertyBool("grabFocus", false))
                continue;
            Poco::AutoPtr<BVControl> found;
            if (shown && shown->root)
                found = shown->root->FindByID(ancestor->GetID(), true);
            if (found)
                target = found;
            // Only the nearest grabFocus ancestor is considered. When the root search finds
            // nothing, the target stays the hit, which may be empty.
            break;
        }
    }

    // A grid with grabFocus hands the pointer to the cell whose centre lies nearest the point in
    // document coordinates. Ties keep the earlier cell, and an empty grid keeps the pointer
    // itself.
    if (target && target->GetType() == BVControlType::GRID && target->GetPropertyBool("grabFocus", false))
    {
        float best = std::numeric_limits<float>::max();
        Poco::AutoPtr<BVControl> nearest;
        for (const Poco::AutoPtr<BVControl>& cell : target->GetChildren())
        {
            if (!cell)
                throw Poco::NullPointerException("A grid holds an empty cell.");
            const z::Rectangle<float> f = cell->GetFrame();
            const BVControl::Point centre = cell->LocalToGlobal({f.x + f.w / 2.0f, f.y + f.h / 2.0f});
            const float d = std::sqrt((centre.x - x) * (centre.x - x) + (centre.y - y) * (centre.y - y));
            if (d < best)
            {
                best = d;
                nearest = cell;
            }
        }
        if (nearest)
            target = nearest;
    }
    return target;
}

void BVControlSurfaceView::AddControlPointer(const Poco::AutoPtr<BVControl>& control, const z::Pointer& record)
{
    if (!control)
        throw Poco::NullPointerException("A pointer record for an empty control.");
    z::Pointer local = record;
    // The control receives the record in its own coordinates.
    const BVControl::Point point = control->GlobalToLocal({record.x, record.y});
    local.x = point.x;
    local.y = point.y;
    Poco::AutoPtr<BVControl> owner = control;
    BVControlPointers& entry = controlPointers[owner.get()];
    // DOWN opens the pointer, UP or CANCEL closes it, and any other state, including the 0 that
    // Update leaves, counts as held.
    const int list = IsEnded(record.state)                   ? BVControlPointers::ENDED
                     : record.state == z::PointerState::DOWN ? BVControlPointers::BEGAN
                                                             : BVControlPointers::HELD;
    std::vector<z::Pointer>& records = entry.lists[list];
    // operator[] gives 0 to an id that was never assigned and files it, so such a record sorts
    // last.
    const double t = pointerAssignTimes[record.id];
    // Each list stays ordered by assign time, newest first, and equal times go after earlier
    // records. Example: times [30, 10] with t = 20 become [30, 20, 10].
    auto at = std::find_if(records.begin(), records.end(),
                           [&](const z::Pointer& e) { return pointerAssignTimes[e.id] < t; });
    records.insert(at, local);
}

void BVControlSurfaceView::ResetPointers()
{
    // Held controls are let go: none keeps ignoring its incoming values after the switch.
    std::vector<Poco::AutoPtr<BVControl>> held;
    // The holders are gathered before the maps are cleared. A control can appear twice here; its
    // second pass is skipped because it is already at zero.
    for (auto& [id, owner] : pointerOwners)
        held.push_back(owner);
    for (auto& [control, records] : controlPointers)
        held.push_back(Poco::AutoPtr<BVControl>(control, true));
    pointers.clear();
    controlPointers.clear();
    pointerOwners.clear();
    pointerAssignTimes.clear();
    deferred.clear();
    for (Poco::AutoPtr<BVControl> control : held)
    {
        // Controls already at zero are not written, so they get no value change.
        if (control->GetPointerCount() == 0 && control->GetValueInt("touch") == 0)
            continue;
        control->SetPointerCount(0);
        control->SetValue("touch", 0, 0);
    }
}

void BVControlSurfaceView::ApplyDeferred()
{
    // No frame can see the records now: only the newest of each pointer matters.
    for (const z::Pointer& record : deferred)
        pointers[record.id] = record;
    // A later record of the same id overwrites an earlier one.
    deferred.clear();
}

void BVControlSurfaceView::ForgetEndedAssignTimes()
{
    // Called once last frame's lists are gone: an ended pointer is held by no list any more.
    for (auto it = pointerAssignTimes.begin(); it != pointerAssignTimes.end();)
    {
        // A time is kept while its pointer is live or still waiting in deferred.
        if (pointers.count(it->first) == 0 && !std::any_of(deferred.begin(), deferred.end(), [&](const z::Pointer& p) {
                return p.id == it->first;
            }))
            it = pointerAssignTimes.erase(it);
        else
            ++it;
    }
}

const BVControlPointers* BVControlSurfaceView::FindControlPointers(const BVControl* control) const
{
    // The const_cast serves only as the lookup key; nothing is changed through it.
    const auto it = controlPointers.find(const_cast<BVControl*>(control));
    return it == controlPointers.end() ? nullptr : &it->second;
}

double BVControlSurfaceView::GetPointerAssignTime(int id) const
{
    const auto it = pointerAssignTimes.find(id);
    // 0 stands for a pointer never given to a control.
    return it == pointerAssignTimes.end() ? 0.0 : it->second;
}
