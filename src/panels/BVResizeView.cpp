/*
 * Lets a drag on this handle set a target view's height while keeping the width the target had
 * when the drag began.
 */
#include "BVResizeView.h"

#include "z_GUI.h"
#include "z_Graphics2D.h"

#include <algorithm>

BVResizeView::BVResizeView(z::GUIView* target) : target(target)
{
    SetFlag(z::GUIViewFlag::POINTER, true);
    SetFlag(z::GUIViewFlag::HOVER, true);
}

void BVResizeView::OnPointerDown(int, float x, float y, int)
{
    if (!target)
        return;
    // The press position and size are noted so that each move sets the height from the total drag
    // distance, not from the last step.
    dragStartX = x;
    dragStartY = y;
    startWidth = target->frame.w;
    startHeight = target->frame.h;
}

void BVResizeView::OnPointerMove(int, float, float y, int)
{
    if (!target)
        return;
    // For example, a start height of 300 and a pointer 600 below the press give 900, which clamps
    // to 800.
    const float height = std::clamp(y - dragStartY + startHeight, kMinHeight, kMaxHeight);
    target->SetSize(startWidth, height);
}

void BVResizeView::OnPointerEnter()
{
    if (z::GUI* gui = GetGUI())
        if (z::Display* display = gui->GetDisplay())
            display->PushCursor(frame.w > frame.h ? 8 : 7);
}

void BVResizeView::OnPointerLeave()
{
    if (z::GUI* gui = GetGUI())
        if (z::Display* display = gui->GetDisplay())
            display->PopCursor();
}

void BVResizeView::DrawContent(z::Graphics2D& graphics)
{
    const glm::vec2 centre(frame.x + frame.w * 0.5f, frame.y + frame.h * 0.5f);
    graphics.FillCircle(centre, z::ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f), 16, 0, 2.5f * scale);
}
