/*
 * Draws a scaled miniature of the document's edit container, or of its root when no container is
 * set, with the child controls rendered in simplified mode. It then shades everything outside the
 * rectangle that the editor canvas currently shows. Each draw recomputes the miniature's placement
 * and the visible rectangle and stores them in members. Pointer handling reads only those stored
 * values, so it works from whatever the last draw left. A press or drag becomes scrollbar
 * fractions for the canvas.
 */
#include "BVEditorPanelNavigator.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorShell.h"
#include "BVPanelHost.h"
#include "BVRenderer.h"

#include "z_GUIScrollbar.h"
#include "z_Graphics2D.h"

#include "BVEditorControlSurfaceView.h"

#include <algorithm>
#include <cmath>

namespace
{

const z::ColorRGBA kBackground(0.25f, 0.25f, 0.25f, 1.0f);
const z::ColorRGBA kOutline(0.0f, 0.0f, 0.0f, 1.0f);
const z::ColorRGBA kShade(0.0f, 0.0f, 0.0f, 0.5f);
const z::ColorRGBA kViewOutline(1.0f, 1.0f, 1.0f, 1.0f);

// Quarter brightness with alpha kept: (0.8, 0.4, 0.2, 1) becomes (0.2, 0.1, 0.05, 1).
z::ColorRGBA DarkenedForNavigator(const z::ColorRGBA& color)
{
    return z::ColorRGBA(color.r * 0.25f, color.g * 0.25f, color.b * 0.25f, color.a);
}

// Rejects zero, negatives, NaN and both infinities, so a size that passes can safely be divided
// by.
bool IsUsableSize(float value)
{
    return std::isfinite(value) && value > 0.0f;
}

// Null when the host has no document view; callers then skip everything that needs the canvas.
BVEditorControlSurfaceView* CurrentCanvas(const BVPanelHost& host)
{
    BVEditorDocumentView* view = host.GetDocumentView();
    return view ? view->GetCanvas() : nullptr;
}

}

BVEditorPanelNavigator::BVEditorPanelNavigator(BVPanelHost& host) : host(host)
{
    SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    SetHeight(200.0f);
    backgroundColor = kBackground;
    SetFlag(z::GUIViewFlag::POINTER, true);
}

// With every size zeroed, OnPointers sees no free range on either axis and returns at once.
void BVEditorPanelNavigator::ForgetPlacement()
{
    miniX = miniY = miniW = miniH = 0.0f;
    viewX = viewY = viewW = viewH = 0.0f;
}

void BVEditorPanelNavigator::DrawContent(z::Graphics2D& graphics)
{
    const float width = frame.w;
    const float height = frame.h;
    // Too narrow to draw: this returns without clearing, so the placement from the previous draw
    // stays in effect.
    if (width < 60.0f)
        return;
    Poco::AutoPtr<BVDocument>& document = BVEditorShell::Get().GetDocument();
    if (!document || !document->root)
    {
        ForgetPlacement();
        return;
    }
    const Poco::AutoPtr<BVControl> edit = document->editContainer ? document->editContainer : document->root;
    const z::Rectangle<float> editFrame = edit->GetFrame();
    // Files and scripts can store any frame: an empty or broken one leaves nothing to show or
    // to press, and must not reach the division below.
    if (!IsUsableSize(editFrame.w) || !IsUsableSize(editFrame.h))
    {
        ForgetPlacement();
        return;
    }
    // Fits the frame with a 10-unit margin on each side: a 220x200 navigator and a 400x300 frame
    // give min(200/400, 180/300) = 0.5. A height under 20 gives a negative scale, which the check
    // below rejects.
    const float s = std::min((width - 20.0f) / editFrame.w, (height - 20.0f) / editFrame.h);
    if (!IsUsableSize(s))
    {
        ForgetPlacement();
        return;
    }

    graphics.PushTranslation();
    graphics.Translate({frame.x, frame.y});

    miniW = editFrame.w * s;
    miniH = editFrame.h * s;
    // Centres the miniature: with s = 0.5, miniW is 200 and miniH 150, so miniX = (220 - 200) / 2
    // = 10 and miniY = (200 - 150) / 2 = 25.
    miniX = (width - miniW) / 2.0f;
    miniY = (height - miniH) / 2.0f;
    const z::Rectangle<float> miniature(miniX, miniY, miniW, miniH);

    // The root's colour is the base fill. Inside a container, a darkened pager background and then
    // the container's own background are layered on top of it.
    graphics.FillRect(miniature, document->root->GetPropertyColor("color", kOutline));
    if (edit != document->root)
    {
        const BVControl* parent = edit->GetParent();
        if (parent && parent->GetType() == BVControlType::PAGER && parent->GetPropertyBool("background", false))
            graphics.FillRect(miniature, DarkenedForNavigator(parent->GetPropertyColor("color", kOutline)));
        if (edit->GetPropertyBool("background", false))
            graphics.FillRect(miniature, DarkenedForNavigator(edit->GetPropertyColor("color", kOutline)));
    }
    graphics.StrokeRect(miniature, kOutline, 1.0f);

    // The clip rectangle truncates each value toward zero, while the miniature itself keeps
    // fractional edges.
    graphics.PushClipRect(z::Rectangle<std::int32_t>(static_cast<std::int32_t>(miniX), static_cast<std::int32_t>(miniY),
                                                     static_cast<std::int32_t>(miniW),
                                                     static_cast<std::int32_t>(miniH)));
    graphics.Translate({miniX, miniY});
    BVRenderer* renderer = BVRenderer::GetInstance();
    // Simplified mode is on only for this one call. The children are drawn at scale s from the
    // miniature's top left corner.
    renderer->simplified = true;
    renderer->DrawControls(edit->GetChildren(), graphics, glm::vec2(0.0f, 0.0f), z::Rectangle<float>(), s);
    renderer->simplified = false;
    graphics.PopClipRect();

    // Reset first, so a missing canvas or an unusable zoom leaves an empty view rectangle instead
    // of the previous one.
    viewX = viewY = viewW = viewH = 0.0f;
    BVEditorControlSurfaceView* canvas = CurrentCanvas(host);
    // Converts canvas pixels to miniature units. With s = 0.5, zoom 2 and a 600-wide canvas, viewW
    // = 600 * 0.25 = 150, capped at miniW.
    const float k = s / document->zoom;
    if (canvas && std::isfinite(k) && k > 0.0f)
    {
        viewW = std::min(canvas->frame.w * k, miniW);
        viewH = std::min(canvas->frame.h * k, miniH);
        if (viewW > 0.0f && viewH > 0.0f)
        {
            // The scrollbar position is used as a fraction of the free range: 0.5 with miniW 200
            // and viewW 150 gives viewX = 25.
            viewX = canvas->GetHorizontalScrollbar()->GetPosition() * (miniW - viewW);
            viewY = canvas->GetVerticalScrollbar()->GetPosition() * (miniH - viewH);
            // The left and right bands span the full height, while the top and bottom bands cover
            // only the view's column, so no area is shaded twice.
            if (viewX > 0.0f)
                graphics.FillRect(z::Rectangle<float>(0.0f, 0.0f, viewX, miniH), kShade);
            if (viewX + viewW < miniW)
                graphics.FillRect(z::Rectangle<float>(viewX + viewW, 0.0f, miniW - viewX - viewW, miniH), kShade);
            if (viewY > 0.0f)
                graphics.FillRect(z::Rectangle<float>(viewX, 0.0f, viewW, viewY), kShade);
            if (viewY + viewH < miniH)
                graphics.FillRect(z::Rectangle<float>(viewX, viewY + viewH, viewW, miniH - viewY - viewH), kShade);
            graphics.StrokeRect(z::Rectangle<float>(viewX, viewY, viewW, viewH), kViewOutline, 1.0f);
        }
    }
    graphics.PopTranslation();
}

void BVEditorPanelNavigator::OnPointers(const std::vector<z::Pointer>& pointers)
{
    if (pointers.empty())
        return;
    // Free travel per axis. When the view covers the whole miniature on both axes, there is
    // nothing to scroll.
    const float dx = miniW - viewW;
    const float dy = miniH - viewH;
    if (!(dx > 0.0f) && !(dy > 0.0f))
        return;
    const z::Pointer& pointer = pointers.front();
    // Brings the pointer into navigator-local coordinates, the same space as miniX and miniY.
    const glm::vec2 p = ConvertFromRoot(glm::vec2(pointer.x, pointer.y)) - glm::vec2(frame.x, frame.y);
    // Places a view rectangle centred on the pointer, clamped to the free range. With p.x 110,
    // miniX 10 and viewW 150: 110 - 10 - 75 = 25, which lies within [0, 50].
    const float a = std::clamp(p.x - miniX - viewW / 2.0f, 0.0f, std::max(dx, 0.0f));
    const float c = std::clamp(p.y - miniY - viewH / 2.0f, 0.0f, std::max(dy, 0.0f));
    // Already there: no scroll call is made while the pointer rests.
    if (a == viewX && c == viewY)
        return;
    if (BVEditorControlSurfaceView* canvas = CurrentCanvas(host))
        canvas->SetScrollPosition(dx > 0.0f ? a / dx : 0.0f, dy > 0.0f ? c / dy : 0.0f);
}
