// The arrangement edits of the editor document view: moves, frames, alignment, distribution,
// drawing order, group and ungroup.
#include "BVControl.h"
#include "BVControlDefaults.h"
#include "BVControlSteps.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVUAControlDelete.h"
#include "BVUAControlFrame.h"
#include "BVUAControlGroup.h"
#include "BVUAControlInsert.h"
#include "BVUAControlPositionOffset.h"

#include <algorithm>

// Moves the selection so the top-left of its bounding box lands on (x, y), as one undo step of
// per-control offsets. For example, bounds at (10, 20) moved to (30, 20) shift every control by
// (20, 0). An unchanged position records nothing.
void BVEditorDocumentView::MoveSelection(float x, float y)
{
    BVDocument* target = Document();
    if (!target || target->selection.IsEmpty())
        return;
    const z::Rectangle<float> bounds = target->selection.GetBounds();
    if (bounds.x == x && bounds.y == y)
        return;
    Poco::AutoPtr<BVUAControlGroup> group = MakeGroup(false);
    AddControlPositionOffsets(*group, target->selection.GetControls(), x - bounds.x, y - bounds.y);
    // The offset steps are built unperformed, so the group is run once here before the undo
    // manager gets it.
    group->Redo();
    Record(group);
}

// Changes only the left edge of the bounds and keeps the top, going through MoveSelection so the
// step is recorded the same way.
void BVEditorDocumentView::SetSelectionX(float x)
{
    BVDocument* target = Document();
    if (!target || target->selection.IsEmpty())
        return;
    const z::Rectangle<float> bounds = target->selection.GetBounds();
    if (x != bounds.x)
        MoveSelection(x, bounds.y);
}

void BVEditorDocumentView::SetSelectionY(float y)
{
    BVDocument* target = Document();
    if (!target || target->selection.IsEmpty())
        return;
    const z::Rectangle<float> bounds = target->selection.GetBounds();
    if (y != bounds.y)
        MoveSelection(bounds.x, y);
}

namespace
{

// The frames a direct fit would give, with the controls left as they were.
std::vector<z::Rectangle<float>> FramesAfterFit(BVSelection& selection, const z::Rectangle<float>& bounds)
{
    // The selection's own fit decides how each frame scales. Applying it, reading the result and
    // restoring the old frames lets SetFrames record the change as undoable frame steps instead of
    // a direct edit.
    const std::vector<z::Rectangle<float>> before = selection.GetFrames();
    selection.SetBounds(bounds);
    const std::vector<z::Rectangle<float>> after = selection.GetFrames();
    selection.ApplyFrames(before);
    return after;
}

}

// Stretches the bounds to the new width with left, top and height kept; each control's frame comes
// from FramesAfterFit.
void BVEditorDocumentView::SetSelectionWidth(float width)
{
    BVDocument* target = Document();
    if (!target || target->selection.IsEmpty())
        return;
    const z::Rectangle<float> b = target->selection.GetBounds();
    if (width == b.w)
        return;
    SetFrames(FramesAfterFit(target->selection, z::Rectangle<float>(b.x, b.y, width, b.h)));
}

void BVEditorDocumentView::SetSelectionHeight(float height)
{
    BVDocument* target = Document();
    if (!target || target->selection.IsEmpty())
        return;
    const z::Rectangle<float> b = target->selection.GetBounds();
    if (height == b.h)
        return;
    SetFrames(FramesAfterFit(target->selection, z::Rectangle<float>(b.x, b.y, b.w, height)));
}

// Gives each selected control the rectangle at its position in the selection list, as one step.
// When the counts match and every frame already equals its rectangle, nothing is recorded.
void BVEditorDocumentView::SetFrames(const std::vector<z::Rectangle<float>>& frames)
{
    BVDocument* target = Document();
    if (!target || target->selection.IsEmpty())
        return;
    const BVSelection::ControlList& controls = target->selection.GetControls();
    if (frames.size() == controls.size())
    {
        bool same = true;
        for (size_t i = 0; i < frames.size() && same; ++i)
            same = controls[i]->GetFrame() == frames[i];
        if (same)
            return;
    }
    Poco::AutoPtr<BVUAControlGroup> group = MakeGroup(false);
    AddControlFrames(*group, controls, frames);
    group->Redo();
    Record(group);
}

// With one control, alignment is against the edit container's width: for W 200 and w 50, mode 2
// puts x at 75. With several, each frame moves inside the selection's span, to its left edge,
// centred on the bounds, or to its right edge. Only x changes.
void BVEditorDocumentView::AlignHorizontal(int mode)
{
    BVDocument* target = Document();
    if (!target || target->selection.IsEmpty() || mode < 1 || mode > 3)
        return;
    const BVSelection::ControlList& controls = target->selection.GetControls();
    if (controls.size() == 1)
    {
        const float W = target->editContainer->GetFrame().w;
        const float w = controls.front()->GetFrame().w;
        SetSelectionX(mode == 1 ? 0.0f : mode == 2 ? 0.5f * (W - w) : W - w);
        return;
    }
    const z::Rectangle<float> b = target->selection.GetBounds();
    std::vector<z::Rectangle<float>> frames = target->selection.GetFrames();
    float left = frames.front().x;
    float right = frames.front().x + frames.front().w;
    for (const z::Rectangle<float>& f : frames)
    {
        left = std::min(left, f.x);
        right = std::max(right, f.x + f.w);
    }
    for (z::Rectangle<float>& f : frames)
        f.x = mode == 1 ? left : mode == 2 ? b.x + (b.w - f.w) * 0.5f : right - f.w;
    SetFrames(frames);
}

// The vertical twin of AlignHorizontal: one control aligns against the container's height, several
// against the selection's top, centre or bottom. Only y changes.
void BVEditorDocumentView::AlignVertical(int mode)
{
    BVDocument* target = Document();
    if (!target || target->selection.IsEmpty() || mode < 1 || mode > 3)
        return;
    const BVSelection::ControlList& controls = target->selection.GetControls();
    if (controls.size() == 1)
    {
        const float H = target->editContainer->GetFrame().h;
        const float h = controls.front()->GetFrame().h;
        SetSelectionY(mode == 1 ? 0.0f : mode == 2 ? 0.5f * (H - h) : H - h);
        return;
    }
    const z::Rectangle<float> b = target->selection.GetBounds();
    std::vector<z::Rectangle<float>> frames = target->selection.GetFrames();
    float top = frames.front().y;
    float bottom = frames.front().y + frames.front().h;
    for (const z::Rectangle<float>& f : frames)
    {
        top = std::min(top, f.y);
        bottom = std::max(bottom, f.y + f.h);
    }
    for (z::Rectangle<float>& f : frames)
        f.y = mode == 1 ? top : mode == 2 ? b.y + (b.h - f.h) * 0.5f : bottom - f.h;
    SetFrames(frames);
}

// Spaces the centres of three or more controls evenly between the outermost two, which stay put.
// For example, centres 0, 10 and 40 give a step of 20, and the middle centre moves to 20.
void BVEditorDocumentView::Distribute(int direction)
{
    BVDocument* target = Document();
    if (!target || (direction != 0 && direction != 1) || target->selection.GetCount() < 3)
        return;
    const bool horizontal = direction == 0;
    auto centre = [horizontal](const Poco::AutoPtr<BVControl>& control) {
        const z::Rectangle<float> f = control->GetFrame();
        return horizontal ? f.x + 0.5f * f.w : f.y + 0.5f * f.h;
    };
    BVSelection::ControlList& list = target->selection.GetControlList();
    // Sorting the selection list itself keeps GetFrames below, and the list SetFrames walks, in
    // the same centre order.
    std::sort(list.begin(), list.end(), [&centre](const auto& a, const auto& b) { return centre(a) < centre(b); });
    const size_t n = list.size();
    const float c0 = centre(list.front());
    // At least three controls are required above, so n - 1 is never zero.
    const float step = (centre(list.back()) - c0) / static_cast<float>(n - 1);
    std::vector<z::Rectangle<float>> frames = target->selection.GetFrames();
    for (size_t i = 1; i + 1 < n; ++i)
    {
        z::Rectangle<float>& f = frames[i];
        if (horizontal)
            f.x = c0 + static_cast<float>(i) * step - f.w / 2.0f;
        else
            f.y = c0 + static_cast<float>(i) * step - f.h / 2.0f;
    }
    SetFrames(frames);
}

// 0 to front, 1 forward, 2 backward, 3 to back.
void BVEditorDocumentView::ArrangeOrder(int mode)
{
    // Reorders the selection among the edit container's children by removing it and inserting it
    // back at k, recorded as one step of the two actions.
    BVDocument* target = Document();
    if (!target || target->selection.IsEmpty() || !target->editContainer)
        return;
    const Poco::AutoPtr<BVControl> container = target->editContainer;
    SortSelectionByChildOrder(false);
    const BVSelection::ControlList& list = target->selection.GetControls();
    const BVControl* first = list.front().get();
    if (first->GetParent() != container.get())
        return;
    const int b = first->GetIndexInParent();
    const int n = static_cast<int>(list.size());
    const int c = static_cast<int>(container->GetChildren().size());
    // Every selected control must be a child for the recorded positions to hold.
    for (const Poco::AutoPtr<BVControl>& control : list)
    {
        if (control->GetParent() != container.get())
            return;
    }
    // Nothing to do when slot b + n - 1 (counted as if the selection were contiguous) is already
    // the top child, or when the first selected is the bottom one.
    if ((mode == 0 || mode == 1) && !(b + n - 1 < c - 1))
        return;
    if ((mode == 2 || mode == 3) && b == 0)
        return;
    // Removal and insertion take the list from the highest index down, so earlier positions stay
    // valid while each control is taken out.
    SortSelectionByChildOrder(true);
    const BVSelection::ControlList reversed = target->selection.GetControls();
    Poco::AutoPtr<z::UndoableAction> removal = MakeControlDeleteAction(reversed, container);
    removal->Redo();
    // k counts among the children left after removal. For example, five children with indices 1
    // and 2 selected leave three, and moving forward gives k 2, after the child that was at 3.
    // Mode 3 keeps k at 0.
    size_t k = 0;
    if (mode == 0)
        k = container->GetChildren().size();
    else if (mode == 1)
        k = static_cast<size_t>(b + 1);
    else if (mode == 2)
        k = static_cast<size_t>(b - 1);
    // The clamp keeps k from passing the end of the shortened child list.
    k = std::min(k, container->GetChildren().size());
    Poco::AutoPtr<z::UndoableAction> insertion = MakeControlInsertAction(reversed, container, k);
    insertion->Redo();
    // Both actions are already performed; the group only collects them for undo.
    Poco::AutoPtr<BVUAControlGroup> group = MakeGroup(false);
    group->Add(removal);
    group->Add(insertion);
    Record(group);
}

void BVEditorDocumentView::BringToFront()
{
    ArrangeOrder(0);
}

void BVEditorDocumentView::MoveForward()
{
    ArrangeOrder(1);
}

void BVEditorDocumentView::MoveBackward()
{
    ArrangeOrder(2);
}

void BVEditorDocumentView::SendToBack()
{
    ArrangeOrder(3);
}

// Wraps two or more selected children of the edit container in a new, transparent GROUP control
// whose frame is their bounds grown by 5 on each side.
void BVEditorDocumentView::GroupSelection()
{
    BVDocument* target = Document();
    if (!target || target->selection.GetCount() < 2 || !ContainerTakesChildChanges())
        return;
    const Poco::AutoPtr<BVControl> container = target->editContainer;
    SortSelectionByChildOrder(true);
    const BVSelection::ControlList reversed = target->selection.GetControls();
    for (const Poco::AutoPtr<BVControl>& control : reversed)
    {
        if (control->GetParent() != container.get())
            return;
    }
    // Highest selected index plus one, so the new group goes just above the topmost selected
    // control.
    const size_t insertAt = static_cast<size_t>(reversed.front()->GetIndexInParent() + 1);

    const z::Rectangle<float> bounds = target->selection.GetBounds();
    Poco::AutoPtr<BVControl> newGroup = CreateControl(BVControlType::GROUP);
    newGroup->SetProperty("color", z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
    const float rx = bounds.x - 5.0f;
    const float ry = bounds.y - 5.0f;
    newGroup->SetFrame(z::Rectangle<float>(rx, ry, bounds.w + 10.0f, bounds.h + 10.0f));
    const z::Rectangle<float> g = newGroup->GetFrame();

    // The frames inside the group: a direct move, read back, then undone.
    const std::vector<z::Rectangle<float>> before = target->selection.GetFrames();
    // The controls are moved so their bounds start inside the group's corner, giving the frames
    // they keep inside it. They are then restored, so only recorded steps change the document.
    target->selection.SetPosition(rx - g.x + 5.0f, ry - g.y + 5.0f);
    const std::vector<z::Rectangle<float>> inside = target->selection.GetFrames();
    target->selection.ApplyFrames(before);

    // Step order: insert the group, give the controls their inner frames, remove them from the
    // container, then insert them into the group from index 0.
    Poco::AutoPtr<BVUAControlGroup> group = MakeGroup(true);
    group->Add(new BVUAControlInsert(newGroup, container, insertAt));
    AddControlFrames(*group, reversed, inside);
    AddControlDeletes(*group, reversed, container);
    AddControlInserts(*group, reversed, newGroup, 0);
    group->Redo();
    Record(group);
    // The new group becomes the only selected control.
    target->selection.Clear();
    target->selection.Add(newGroup);
}

// Replaces each selected container in the edit container by its children, placed right after it.
// Their frames are shifted by the container's origin so they keep their place.
void BVEditorDocumentView::UngroupSelection()
{
    BVDocument* target = Document();
    if (!target || target->selection.IsEmpty() || !ContainerTakesChildChanges())
        return;
    const Poco::AutoPtr<BVControl> container = target->editContainer;
    // A pager holds only pages: the controls of an ungrouped page would be dropped.
    if (container->GetType() == BVControlType::PAGER)
        return;
    for (const Poco::AutoPtr<BVControl>& control : target->selection.GetControls())
    {
        // Any selected control that is not a container, or not a direct child of the edit
        // container, cancels the whole ungroup.
        if (!control->IsContainer() || control->GetParent() != container.get())
            return;
    }
    SortSelectionByChildOrder(false);
    const BVSelection::ControlList list = target->selection.GetControls();
    Poco::AutoPtr<BVUAControlGroup> group = MakeGroup(true);
    // From the last container to the first, so earlier positions stay right; each step is
    // performed as it is built, since later ones read positions the earlier ones made.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
    {
        const Poco::AutoPtr<BVControl>& S = *it;
        const size_t k = static_cast<size_t>(S->GetIndexInParent() + 1);
        const z::Rectangle<float> sf = S->GetFrame();
        BVSelection::ControlList children(S->GetChildren().rbegin(), S->GetChildren().rend());
        Poco::AutoPtr<z::UndoableActionGroup> part = new z::UndoableActionGroup;
        AddControlDeletes(*part, children, S);
        AddControlInserts(*part, children, container, k);
        // The children's frames were relative to S; adding S's x and y makes them relative to the
        // edit container.
        AddControlPositionOffsets(*part, children, sf.x, sf.y);
        part->Add(new BVUAControlDelete(S, container));
        for (Poco::AutoPtr<z::UndoableAction> step : part->GetActions())
        {
            step->Redo();
            group->Add(step);
        }
    }
    Record(group);
    // The removed containers no longer exist in the document, so nothing stays selected.
    target->selection.Clear();
}
