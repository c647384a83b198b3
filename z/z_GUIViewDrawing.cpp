/*
 * Draws a view tree, routes pointer records and hit tests into it, rescales it, and renders a view
 * into a texture. Draw paints the background, then content and children (translated by the frame
 * origin and optionally clipped), then gloss, outline and highlight on top. HitTest walks the same
 * children list in reverse, so the child drawn last is hit first. RenderToTexture points the
 * render context and 2D graphics at a shared render target for one Draw and restores both through
 * scope guards, even when drawing throws.
 */
#include "z_GUIView.h"

#include "z_Display.h"
#include "z_GUILayout.h"
#include "z_Graphics2D.h"
#include "z_RenderContext.h"
#include "z_RenderTarget.h"
#include "z_Texture2D.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>

namespace z
{

namespace
{

constexpr float kCornerRadius = 3.0f;
constexpr float kLineWidth = 1.0f;

}

// ---- Hit test ----

GUIView* GUIView::HitTest(const glm::vec2& point, unsigned bit)
{
    // A hidden or disabled view hides its whole subtree from hit testing. The point arrives in the
    // parent's coordinates; children get it converted to this view's own.
    if (!flags.test(GUIViewFlag::VISIBLE) || !flags.test(GUIViewFlag::ENABLED))
        return nullptr;
    const glm::vec2 local = ConvertFromParent(point);
    // Last child first, the reverse of drawing order, so the topmost child wins; a child is tried
    // even where it lies outside this view's frame.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        if (GUIView* hit = (*it)->HitTest(local, bit))
            return hit;
    }
    // Edges count as inside: with frame (10, 10, 20, 20) the point (30, 30) hits.
    const bool inside =
        frame.x <= point.x && point.x <= frame.x + frame.w && frame.y <= point.y && point.y <= frame.y + frame.h;
    if (!inside)
        return nullptr;
    // ANY matches whatever the flags; a larger bit throws, and a smaller one must be set on this
    // view, or null comes back even though the point is inside.
    if (bit == GUIViewFlag::ANY)
        return this;
    if (bit > GUIViewFlag::ANY)
        throw std::out_of_range("z::GUIView::HitTest: bit " + std::to_string(bit) + " is above 18");
    return flags.test(bit) ? this : nullptr;
}

// ---- Pointer dispatch ----

void GUIView::OnPointers(const std::vector<Pointer>& pointers)
{
    for (const Pointer& record : pointers)
        DispatchPointer(record.state, record.id, record.x, record.y, record.button);
}

void GUIView::DispatchPointer(int state, int id, float x, float y, int button)
{
    switch (state)
    {
    case 0:
        OnPointerHover(id, x, y, button);
        break;
    case 1:
        OnPointerDown(id, x, y, button);
        break;
    case 2:
        OnPointerMove(id, x, y, button);
        break;
    case 3:
        OnPointerUp(id, x, y, button);
        break;
    case 4:
        OnPointerCancel(id, x, y, button);
        break;
    default:
        break;
    }
}

// ---- Drawing ----

void GUIView::Draw(Graphics2D& graphics)
{
    if (!flags.test(GUIViewFlag::VISIBLE))
        return;
    // Layout is applied lazily, on the first draw after it was invalidated.
    if (!layout->valid)
        layout->Apply(this);

    const bool rounded = flags.test(GUIViewFlag::ROUNDED);
    ColorRGBA fill = backgroundColor;
    // Hover color wins over the disabled look; a disabled view halves the background alpha, so 0.8
    // becomes 0.4.
    if (hoveredView == this && flags.test(GUIViewFlag::HOVER_COLOR))
        fill = hoverColor;
    else if (!flags.test(GUIViewFlag::ENABLED))
        fill.a *= 0.5f;
    if (fill.a > 0.0f)
    {
        if (rounded)
            graphics.FillRoundedRect(frame, fill, kCornerRadius);
        else
            graphics.FillRect(frame, fill);
    }

    if (flags.test(GUIViewFlag::CLIP))
    {
        // The clip rectangle is absolute, so the origin goes through ConvertToRoot and is
        // truncated to whole pixels; the clip covers content and children only, not the gloss and
        // outlines drawn after.
        const glm::vec2 origin = ConvertToRoot({frame.x, frame.y});
        graphics.PushClipRectAbsolute(
            Rectangle<std::int32_t>(static_cast<std::int32_t>(origin.x), static_cast<std::int32_t>(origin.y),
                                    static_cast<std::int32_t>(frame.w), static_cast<std::int32_t>(frame.h)));
        DrawContent(graphics);
        DrawChildren(graphics);
        graphics.PopClipRect();
    }
    else
    {
        DrawContent(graphics);
        DrawChildren(graphics);
    }

    if (flags.test(GUIViewFlag::GLOSS))
    {
        if (flags.test(GUIViewFlag::GLOSS_BOTTOM))
            graphics.FillRectGradient(frame, clearColor, clearColor, glossColor, glossColor);
        else
            graphics.FillRectGradient(frame, glossColor, glossColor, clearColor, clearColor);
    }
    auto outline = [&](const ColorRGBA& color) {
        if (rounded)
            graphics.StrokeRoundedRect(frame, color, kLineWidth, kCornerRadius);
        else
            graphics.StrokeRect(frame, color, kLineWidth);
    };
    // The outline comes before the highlight fill, so an opaque highlight covers it; the highlight
    // outline is drawn last.
    if (flags.test(GUIViewFlag::OUTLINE))
        outline(outlineColor);
    if (flags.test(GUIViewFlag::HIGHLIGHT))
    {
        if (rounded)
            graphics.FillRoundedRect(frame, highlightColor, kCornerRadius);
        else
            graphics.FillRect(frame, highlightColor);
    }
    if (flags.test(GUIViewFlag::HIGHLIGHT_OUTLINE))
        outline(highlightOutlineColor);
}

void GUIView::DrawChildren(Graphics2D& graphics)
{
    if (!flags.test(GUIViewFlag::VISIBLE) || children.empty())
        return;
    // Children are positioned in this view's coordinates; the pushed translation must be popped
    // after them.
    graphics.PushTranslation();
    graphics.Translate({frame.x, frame.y});
    for (GUIView* child : children)
        child->Draw(graphics);
    graphics.PopTranslation();
}

// ---- Scale ----

void GUIView::SetScale(float newScale)
{
    // The ratio to the old scale would be infinite or NaN from then on.
    if (!(newScale > 0.0f) || !std::isfinite(newScale))
        return;
    // Frame and margins are multiplied by newScale / scale: from 1 to 2, frame (10, 20, 30, 40)
    // becomes (20, 40, 60, 80). Notifications and invalidation happen only on a real change.
    if (newScale != scale)
    {
        const float ratio = newScale / scale;
        const Rectangle<float> scaled(frame.x * ratio, frame.y * ratio, frame.w * ratio, frame.h * ratio);
        if (scaled != frame)
        {
            frame = scaled;
            NotifyFrameChanged();
            InvalidateLayouts();
        }
        const GUIMargins scaledMargins{margins.top * ratio, margins.bottom * ratio, margins.left * ratio,
                                       margins.right * ratio};
        if (scaledMargins != margins)
        {
            margins = scaledMargins;
            InvalidateLayouts();
        }
        scale = newScale;
    }
    // Children and layout get the scale even when this view's was already equal, which resyncs a
    // child whose scale differs.
    for (GUIView* child : children)
        child->SetScale(scale);
    layout->SetScale(scale);
}

// ---- Rendering into a texture ----

namespace
{

// Puts back what RenderToTexture changed, also when a view's drawing throws.
class TextureRenderScope
{
public:
    // Built after the target is pushed but before the viewports change, so it records the caller's
    // viewports and content scale.
    TextureRenderScope(RenderContext& context, Graphics2D& graphics)
        : context(context), graphics(graphics), graphicsViewport(graphics.GetViewport()),
          contentScale(graphics.GetContentScale()), contextViewport(context.viewport)
    {
    }

    ~TextureRenderScope()
    {
        // Drawing is flushed while the texture is still the target; the pop matches the push made
        // before construction.
        graphics.Flush();
        graphics.SetViewport(graphicsViewport);
        graphics.SetContentScale(contentScale);
        context.viewport = contextViewport;
        context.PopRenderTarget();
    }

    TextureRenderScope(const TextureRenderScope&) = delete;
    TextureRenderScope& operator=(const TextureRenderScope&) = delete;

private:
    RenderContext& context;
    Graphics2D& graphics;
    Rectangle<std::int32_t> graphicsViewport;
    float contentScale;
    RenderContext::Viewport contextViewport;
};

// The view is drawn as a root filling the texture; frame and parent come back afterwards.
class FitScope
{
public:
    FitScope(GUIView& view, const Rectangle<float>& fitted, const std::function<void()>& notify)
        : view(view), savedFrame(view.frame), savedParent(view.parent), notify(notify)
    {
        // With no parent the view acts as root, so root conversions such as the clip origin are
        // relative to the texture.
        view.parent = nullptr;
        view.frame = fitted;
        if (fitted != savedFrame)
            notify();
    }

    ~FitScope()
    {
        // Compared at exit, so a frame changed during drawing also notifies on restore; the parent
        // returns only after notify.
        const bool changed = view.frame != savedFrame;
        view.frame = savedFrame;
        if (changed)
            notify();
        view.parent = savedParent;
    }

    FitScope(const FitScope&) = delete;
    FitScope& operator=(const FitScope&) = delete;

private:
    GUIView& view;
    Rectangle<float> savedFrame;
    GUIView* savedParent;
    std::function<void()> notify;
};

}

void GUIView::RenderToTexture(Texture2D* texture, bool fit, RenderContext* context, Graphics2D* graphics)
{
    if (texture == nullptr)
        return;
    if (context == nullptr)
    {
        Display* display = Display::GetCurrent();
        context = display != nullptr ? display->GetRenderContext() : nullptr;
    }
    if (graphics == nullptr && displayServices.graphics != nullptr)
        graphics = displayServices.graphics();
    if (context == nullptr || graphics == nullptr)
        return;

    // Created on first use and shared by every call; each call re-attaches its texture as color
    // attachment 0.
    static RenderTarget* const sharedTarget = new RenderTarget();

    // Sends drawing batched for the previous target there before switching.
    graphics->Flush();
    const int width = texture->GetWidth();
    const int height = texture->GetHeight();
    sharedTarget->SetColorAttachment(0, texture, true);
    context->PushRenderTarget(sharedTarget);
    TextureRenderScope restore(*context, *graphics);
    context->viewport = RenderContext::Viewport{0, 0, width, height};
    graphics->SetViewport(Rectangle<std::int32_t>(0, 0, width, height));
    graphics->SetContentScale(1.0f);
    graphics->Reset();
    // With fit, a 256 by 128 texture gives frame (0, 0, 256, 128); without fit the view keeps its
    // frame and parent.
    if (fit)
    {
        FitScope asRoot(*this, Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)),
                        [this]() { NotifyFrameChanged(); });
        Draw(*graphics);
    }
    else
    {
        Draw(*graphics);
    }
}

}
