/*
 * Draws the editor's canvas: the document's entered container, zoomed and scrolled, under a grid,
 * with the selection and its handles, dimension labels and rulers on top. UpdateScroll derives the
 * container's on-screen offset from the view size, the zoom and the two scrollbar positions, and
 * every draw, hit test and ruler reads that offset. The view follows the document's size, zoom and
 * container events, configuration notifications and the display's magnify gestures, registering
 * each in the constructor and removing it in the destructor. At most one cursor shape from this
 * view is pushed on a display at a time.
 */
#include "BVEditorControlSurfaceView.h"

#include "BVCanvasHost.h"
#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorShell.h"
#include "BVRenderer.h"

#include "z_Config.h"
#include "z_Display.h"
#include "z_GUI.h"
#include "z_GUIDefaultFont.h"
#include "z_GUILayout.h"
#include "z_GUIMenu.h"
#include "z_GUIScrollbar.h"
#include "z_Graphics2D.h"
#include "z_Key.h"
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"
#include "z_PdrDisplay.h"

#include <Poco/Logger.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <string>

namespace
{

using VoidHandler = z::EventHandler<BVEditorControlSurfaceView, z::VoidEventArg>;
using EditorControlSurfaceViewConfigHandler = z::NotificationHandler<BVEditorControlSurfaceView, z::ConfigNotification>;

const z::ColorRGBA kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const z::ColorRGBA kBlack(0.0f, 0.0f, 0.0f, 1.0f);
const z::ColorRGBA kYellow(1.0f, 1.0f, 0.0f, 1.0f);
const z::ColorRGBA kTranslucentWhite(1.0f, 1.0f, 1.0f, 0.33f);
const z::ColorRGBA kRulerBackground(0.22f, 0.22f, 0.22f, 0.88f);
const z::ColorRGBA kRulerMarks(0.66f, 0.66f, 0.66f, 1.0f);
const z::ColorRGBA kCanvasBackground(0.1f, 0.1f, 0.1f, 1.0f);
// Each key is read once at construction and again whenever a configuration notification names it.
const char* const kConfigKeys[] = {"editor.grid",       "editor.grid.style", "editor.grid.step",    "editor.grid.snap",
                                   "editor.grid.color", "editor.rulers",     "editor.nav.group.alt"};

z::ColorRGBA Darkened(const z::ColorRGBA& color)
{
    // Keeps the alpha and scales the color channels to a quarter: (0.8, 0.4, 0.2) becomes (0.2,
    // 0.1, 0.05).
    return z::ColorRGBA(color.r * 0.25f, color.g * 0.25f, color.b * 0.25f, color.a);
}

// Nearest whole number, halves away from zero, without a decimal point.
std::string WholeNumber(float value)
{
    // std::round takes 2.5 to 3 and −2.5 to −3, and the integer's text has no decimal part.
    const long long whole = static_cast<long long>(std::round(value));
    return std::to_string(whole);
}

}

BVEditorControlSurfaceView::BVEditorControlSurfaceView(BVEditorDocumentView* owner)
    : documentView(owner), logger(Poco::Logger::get("bv.EditorControlSurfaceView"))
{
    name = "canvas";
    // A null owner leaves the view without a document.
    document.Set(owner ? owner->GetDocument() : nullptr);
    renderer = BVRenderer::GetInstance();

    SetFlag(z::GUIViewFlag::CLIP, true);
    SetFlag(z::GUIViewFlag::POINTER, true);
    SetFlag(z::GUIViewFlag::SCROLL, true);
    SetFlag(z::GUIViewFlag::FOCUSABLE, true);
    backgroundColor = kCanvasBackground;
    SetLayout(new z::GUILayoutStack());

    for (const char* key : kConfigKeys)
        ReadConfig(key);
    // The view keeps its own copy of the zoom, taken from the document here and again on each
    // zoomEvent.
    if (BVDocument* shown = document.Get())
        zoom = shown->zoom;

    AddDocumentHandlers(document.Get());
    // The grid origin needs the container size and the grid step, both known by now.
    UpdateGridOrigin();

    BuildMenus();

    scrollbarV = new z::GUIScrollbar();
    scrollbarV->name = "scrollbarV";
    scrollbarV->SetSize(kBarSize, 100.0f);
    scrollbarV->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    scrollbarV->SetAlignment(z::GUIAlignment{3, 1});
    scrollbarV->SetVisible(false);
    scrollbarV->changedEvent.AddHandler(VoidHandler(this, &BVEditorControlSurfaceView::OnScrollbarMoved));
    AddView(scrollbarV);
    // The creation reference is dropped once the scrollbar is added to this view.
    scrollbarV->release();

    scrollbarH = new z::GUIScrollbar();
    scrollbarH->name = "scrollbarH";
    scrollbarH->SetSize(100.0f, kBarSize);
    scrollbarH->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    scrollbarH->SetAlignment(z::GUIAlignment{1, 3});
    scrollbarH->SetVisible(false);
    scrollbarH->changedEvent.AddHandler(VoidHandler(this, &BVEditorControlSurfaceView::OnScrollbarMoved));
    AddView(scrollbarH);
    scrollbarH->release();

    // corner fills the square where the two scrollbars meet and is shown only when both are.
    corner = new z::GUIView(z::Rectangle<float>(0.0f, 0.0f, kBarSize, kBarSize), kBlack);
    corner->name = "corner";
    corner->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    corner->SetAlignment(z::GUIAlignment{3, 3});
    corner->SetVisible(false);
    AddView(corner);
    corner->release();

    // The display is remembered so the destructor removes the magnify handler from the same one.
    magnifyDisplay = BVEditorShell::Get().GetMainDisplay();
    if (magnifyDisplay)
        magnifyDisplay->magnifyEvent.AddHandler(
            z::EventHandler<BVEditorControlSurfaceView, z::Display::MagnifyEventData>(
                this, &BVEditorControlSurfaceView::OnMagnifyEvent));
    queue = &BVEditorShell::Get().GetNotificationQueue();
    queue->AddHandler(EditorControlSurfaceViewConfigHandler(this, &BVEditorControlSurfaceView::OnConfig));
}

BVEditorControlSurfaceView::~BVEditorControlSurfaceView()
{
    // The Create menu is given up only if this view's handler still owns it.
    GetHost().ReleaseCreateMenu(VoidHandler(this, &BVEditorControlSurfaceView::OnMenuItem));
    for (z::GUIMenu* menu : {editMenu, messagesOperationMenu, messagesKindMenu, arrangeMenu, alignMenu, distributeMenu})
        if (menu)
            menu->release();
    RemoveDocumentHandlers(document.Get());
    if (magnifyDisplay)
        magnifyDisplay->magnifyEvent.RemoveHandler(
            z::EventHandler<BVEditorControlSurfaceView, z::Display::MagnifyEventData>(
                this, &BVEditorControlSurfaceView::OnMagnifyEvent));
    queue->RemoveHandler(EditorControlSurfaceViewConfigHandler(this, &BVEditorControlSurfaceView::OnConfig));
    // The pushed cursor is popped on the display it was pushed on, which need not be the one
    // GetDisplay returns now.
    if (heldCursor != 0 && cursorDisplay)
        cursorDisplay->PopCursor();
    document.Set(nullptr);
}

// ---- Document ----

void BVEditorControlSurfaceView::AddDocumentHandlers(BVDocument* target)
{
    if (!target)
        return;
    target->sizeEvent.AddHandler(VoidHandler(this, &BVEditorControlSurfaceView::OnDocumentSizeChanged));
    target->zoomEvent.AddHandler(VoidHandler(this, &BVEditorControlSurfaceView::OnZoomChanged));
    target->containerEvent.AddHandler(VoidHandler(this, &BVEditorControlSurfaceView::OnEditContainerChanged));
}

void BVEditorControlSurfaceView::RemoveDocumentHandlers(BVDocument* target)
{
    if (!target)
        return;
    target->sizeEvent.RemoveHandler(VoidHandler(this, &BVEditorControlSurfaceView::OnDocumentSizeChanged));
    target->zoomEvent.RemoveHandler(VoidHandler(this, &BVEditorControlSurfaceView::OnZoomChanged));
    target->containerEvent.RemoveHandler(VoidHandler(this, &BVEditorControlSurfaceView::OnEditContainerChanged));
}

void BVEditorControlSurfaceView::SetDocument(BVDocument* value)
{
    BVDocument* previous = document.Get();
    // Handlers come off the old document before going on the new one; for the same document they
    // are removed and added again, so none is registered twice.
    RemoveDocumentHandlers(previous);
    if (previous != value)
        document.Set(value);
    AddDocumentHandlers(value);
    if (value)
        zoom = value->zoom;
    UpdateScroll();
    UpdateGridOrigin();
}

BVControl* BVEditorControlSurfaceView::GetEditContainer() const
{
    BVDocument* shown = document.Get();
    if (!shown)
        return nullptr;
    // A document without an entered container shows its root.
    return shown->editContainer ? shown->editContainer.get() : shown->root.get();
}

glm::vec2 BVEditorControlSurfaceView::ContainerSize() const
{
    BVControl* container = GetEditContainer();
    if (!container)
        return {0.0f, 0.0f};
    const z::Rectangle<float> box = container->GetFrame();
    return {box.w, box.h};
}

BVCanvasHost& BVEditorControlSurfaceView::GetHost() const
{
    return BVCanvasHost::Of(*this);
}

z::Display* BVEditorControlSurfaceView::GetDisplay() const
{
    if (z::GUI* gui = GetGUI())
        return gui->GetDisplay();
    return BVEditorShell::Get().GetMainDisplay();
}

glm::vec2 BVEditorControlSurfaceView::FromRoot(float x, float y) const
{
    // UpdateHoverCursor treats the result as inside the view when it lies between 0 and the
    // frame's width and height.
    return ConvertFromRoot({x, y}) - glm::vec2(frame.x, frame.y);
}

bool BVEditorControlSurfaceView::OnDocumentSizeChanged(const void*, const z::VoidEventArg&)
{
    UpdateScroll();
    UpdateGridOrigin();
    return false;
}

bool BVEditorControlSurfaceView::OnZoomChanged(const void*, const z::VoidEventArg&)
{
    if (BVDocument* shown = document.Get())
        zoom = shown->zoom;
    UpdateScroll();
    UpdateGridOrigin();
    return false;
}

bool BVEditorControlSurfaceView::OnEditContainerChanged(const void*, const z::VoidEventArg&)
{
    UpdateScroll();
    UpdateGridOrigin();
    return false;
}

bool BVEditorControlSurfaceView::OnScrollbarMoved(const void*, const z::VoidEventArg&)
{
    UpdateScroll();
    return false;
}

// ---- Configuration ----

void BVEditorControlSurfaceView::ReadConfig(const std::string& key)
{
    z::Config& config = BVEditorShell::Get().GetConfig();
    if (key == "editor.grid")
        gridShown = config.Get<bool>(key, true);
    else if (key == "editor.grid.style")
        gridStyle = config.Get<int>(key, 0);
    else if (key == "editor.grid.step")
        // A step below one would divide by zero or never advance the grid loops.
        gridStep = float(std::max(1, config.Get<int>(key, 20)));
    else if (key == "editor.grid.snap")
        snap = config.Get<bool>(key, true);
    else if (key == "editor.grid.color")
        gridColor = z::ColorRGBA::FromHexString(config.Get<std::string>(key, std::string("FFFFFF33")));
    else if (key == "editor.rulers")
        rulersShown = config.Get<bool>(key, true);
    else if (key == "editor.nav.group.alt")
        pagerNavigationWithAlt = config.Get<bool>(key, false);
}

void BVEditorControlSurfaceView::OnConfig(z::ConfigNotification* notification)
{
    const std::string& key = notification->GetKey();
    ReadConfig(key);
    // Only the step moves the grid origin; the other keys take effect on the next draw.
    if (key == "editor.grid.step")
        UpdateGridOrigin();
}

// ---- Scrolling and zoom ----

void BVEditorControlSurfaceView::SetScrollPosition(float horizontal, float vertical)
{
    scrollbarH->SetPosition(horizontal);
    scrollbarV->SetPosition(vertical);
    UpdateScroll();
}

void BVEditorControlSurfaceView::UpdateScroll()
{
    // Without a document the offset and the scrollbars keep their last state.
    if (!document.Get())
        return;
    const float W = frame.w;
    const float H = frame.h;
    const glm::vec2 size = ContainerSize();
    // cw and ch are the zoomed container plus a margin on each side: zoom 2 and a 400-wide
    // container give cw = 800 + 2·kMargin.
    const float cw = zoom * size.x + 2.0f * kMargin;
    const float ch = zoom * size.y + 2.0f * kMargin;
    // A side overflows when the view is smaller than the content along it.
    overflowH = W < cw;
    overflowV = H < ch;
    overflow = overflowH || overflowV;

    scrollbarH->SetVisible(overflowH);
    scrollbarV->SetVisible(overflowV);
    const bool both = overflowH && overflowV;
    corner->SetVisible(both);
    // With both bars shown, each is shortened by kBarSize so they meet at the corner square.
    scrollbarV->SetHeight(both ? H - kBarSize : H);
    scrollbarH->SetWidth(both ? W - kBarSize : W);

    // A is the width left beside a shown vertical scrollbar; B below is the same for the height.
    const float A = W - (overflowV ? kBarSize : 0.0f);
    if (overflowH)
    {
        // The thumb is the visible fraction: A 600 over cw 1200 gives 0.5. Position 0 puts
        // offset.x at kMargin, the content's left edge; position 1 shifts it left by cw − A, so
        // the right edge shows.
        scrollbarH->SetThumbSize(A / cw);
        offset.x = std::floor(A - cw) * scrollbarH->GetPosition() + kMargin;
    }
    else
    {
        scrollbarH->SetPosition(0.0f);
        // Content that fits is centred: A 800 and cw 600 give offset.x = 100 + kMargin. The
        // position is reset so a later overflow starts at the left.
        offset.x = std::floor((A - cw) / 2.0f) + kMargin;
    }
    const float B = H - (overflowH ? kBarSize : 0.0f);
    if (overflowV)
    {
        scrollbarV->SetThumbSize(B / ch);
        offset.y = std::floor(B - ch) * scrollbarV->GetPosition() + kMargin;
    }
    else
    {
        scrollbarV->SetPosition(0.0f);
        offset.y = std::floor((B - ch) / 2.0f) + kMargin;
    }
}

void BVEditorControlSurfaceView::ScrollToOffset(float x, float y)
{
    const glm::vec2 size = ContainerSize();
    const float cw = zoom * size.x + 2.0f * kMargin;
    const float ch = zoom * size.y + 2.0f * kMargin;
    const float A = frame.w - (overflowV ? kBarSize : 0.0f);
    const float B = frame.h - (overflowH ? kBarSize : 0.0f);
    // Inverts UpdateScroll's formula, position = (offset − kMargin) / floor(A − cw); a span of
    // zero is left alone rather than divided by.
    if (overflowH && std::floor(A - cw) != 0.0f)
        scrollbarH->SetPosition((x - kMargin) / std::floor(A - cw));
    if (overflowV && std::floor(B - ch) != 0.0f)
        scrollbarV->SetPosition((y - kMargin) / std::floor(B - ch));
    UpdateScroll();
}

void BVEditorControlSurfaceView::OnLayout()
{
    UpdateScroll();
}

void BVEditorControlSurfaceView::ZoomTowards(const glm::vec2& view)
{
    const glm::vec2 size = ContainerSize();
    if (size.x > 0.0f && zoom > 0.0f)
    {
        // f is the fraction of the container's width under the point, and the scroll position
        // eases 5% of the way toward it: 0.2 with f at 0.6 becomes 0.22. This runs before the zoom
        // changes, with the old zoom and offset.
        const float f = (view.x - offset.x) / (zoom * size.x);
        scrollbarH->SetPosition(scrollbarH->GetPosition() + (f - scrollbarH->GetPosition()) * 0.05f);
    }
    if (size.y > 0.0f && zoom > 0.0f)
    {
        const float f = (view.y - offset.y) / (zoom * size.y);
        scrollbarV->SetPosition(scrollbarV->GetPosition() + (f - scrollbarV->GetPosition()) * 0.05f);
    }
    UpdateScroll();
}

void BVEditorControlSurfaceView::OnScroll(float x, float y, float dx, float dy)
{
    BVDocument* shown = document.Get();
    if (!shown)
        return;
    z::Display* display = GetDisplay();
    const bool shift = display && (display->IsKeyDown(z::Key::LEFT_SHIFT) || display->IsKeyDown(z::Key::RIGHT_SHIFT));
    const bool control =
        display && (display->IsKeyDown(z::Key::LEFT_CONTROL) || display->IsKeyDown(z::Key::RIGHT_CONTROL));
    // Both modifiers together do nothing.
    if (shift && control)
        return;
    if (control)
    {
        // Control with the wheel zooms: dy 1 takes zoom 1 to 1.5. The document clamps the result
        // and sends zoomEvent, which brings the new value back into this view.
        ZoomTowards(FromRoot(x, y));
        shown->SetZoom(zoom + dy * 0.5f);
        return;
    }
    // Nothing scrolls when the whole container fits.
    if (!overflow)
        return;
    // One unit of wheel movement scrolls by one thumb size, the visible fraction: with a thumb of
    // 0.25, dy 1 moves the position by 0.25.
    if (shift)
        scrollbarH->SetPosition(scrollbarH->GetPosition() - dy * scrollbarH->GetThumbSize());
    else
    {
        scrollbarV->SetPosition(scrollbarV->GetPosition() - dy * scrollbarV->GetThumbSize());
        scrollbarH->SetPosition(scrollbarH->GetPosition() - dx * scrollbarH->GetThumbSize());
    }
    UpdateScroll();
}

bool BVEditorControlSurfaceView::OnMagnifyEvent(const void*, const z::Display::MagnifyEventData& data)
{
    OnMagnify(data.x, data.y, data.magnification);
    return false;
}

void BVEditorControlSurfaceView::OnMagnify(float x, float y, float magnification)
{
    BVDocument* shown = document.Get();
    if (!shown)
        return;
    ZoomTowards(FromRoot(x, y));
    // exp makes opposite gestures cancel: 0.1 multiplies the zoom by about 1.105 and −0.1 divides
    // it back.
    shown->SetZoom(zoom * std::exp(magnification));
}

// ---- Grid ----

void BVEditorControlSurfaceView::UpdateGridOrigin()
{
    const glm::vec2 size = ContainerSize();
    const float s = gridStep;
    // The grid is centred by splitting what is left after whole steps between both sides: a
    // 650-wide container with step 20 holds 32 steps, leaves 10, and gets an origin of 5.
    gridOrigin.x = (size.x - std::floor(size.x / s) * s) / 2.0f;
    gridOrigin.y = (size.y - std::floor(size.y / s) * s) / 2.0f;
}

void BVEditorControlSurfaceView::DrawGrid(z::Graphics2D& graphics)
{
    const glm::vec2 size = ContainerSize();
    const float step = gridStep * zoom;
    // A zero, negative, NaN or infinite step would stall the loops below or keep them from ending.
    if (!(step > 0.0f) || !std::isfinite(step))
        return;
    const float width = zoom * size.x;
    const float height = zoom * size.y;
    // Only the columns and rows inside the visible part of the canvas.
    auto first = [step](float origin, float visibleStart) {
        // A zero origin would put a line on the container's edge, so the first moves one step
        // inward. Otherwise the start jumps in whole steps to the first position at or past the
        // visible start: origin 5, step 20 and visible start 100 give 105.
        const float start = origin == 0.0f ? step : origin;
        if (start >= visibleStart)
            return start;
        return start + std::ceil((visibleStart - start) / step) * step;
    };
    // The ends stop one pixel inside the container and at the view's right and bottom edges, in
    // coordinates already shifted by offset.
    const float endX = std::min(width - 1.0f, frame.w - offset.x);
    const float endY = std::min(height - 1.0f, frame.h - offset.y);
    const float startX = first(gridOrigin.x * zoom, -offset.x - 1.0f);
    const float startY = first(gridOrigin.y * zoom, -offset.y - 1.0f);

    graphics.PushTranslation();
    graphics.Translate(offset);
    // Style 1 draws lines across the container; any other style draws a dot of radius zoom at each
    // crossing.
    if (gridStyle == 1)
    {
        // Bounded by the canvas's own size, whatever the step.
        for (float x = startX; x < endX && x < width - 1.0f; x += step)
            graphics.FillRect(z::Rectangle<float>(x, 0.0f, 1.0f, height), gridColor);
        for (float y = startY; y < endY && y < height - 1.0f; y += step)
            graphics.FillRect(z::Rectangle<float>(0.0f, y, width, 1.0f), gridColor);
    }
    else
    {
        for (float x = startX; x < endX; x += step)
            for (float y = startY; y < endY; y += step)
                graphics.FillCircle({x, y}, gridColor, 0, 0, zoom);
    }
    graphics.PopTranslation();
}

// ---- Cursor ----

void BVEditorControlSurfaceView::SetCursorShape(int shape)
{
    // 0 stands for no pushed shape; the previous shape is popped before another is pushed, so the
    // display holds at most one from this view.
    if (shape == heldCursor)
        return;
    z::Display* display = GetDisplay();
    if (!display)
        return;
    if (heldCursor != 0)
        display->PopCursor();
    heldCursor = shape;
    // Remembered so the destructor pops on the same display.
    cursorDisplay = display;
    if (heldCursor != 0)
        display->PushCursor(heldCursor);
}

BVEditorControlSurfaceView::Mode::Type BVEditorControlSurfaceView::HandleAt(const glm::vec2& point, bool hover) const
{
    BVDocument* shown = document.Get();
    if (!shown || shown->selection.GetControls().empty())
        return Mode::IDLE;
    const z::Rectangle<float> b = shown->selection.GetBounds();
    // The grab radius is 8 screen pixels at any zoom: at zoom 2 it is 4 container units.
    const float r = 8.0f / zoom;
    const float left = b.x, right = b.x + b.w, top = b.y, bottom = b.y + b.h;
    const float cx = b.x + b.w / 2.0f, cy = b.y + b.h / 2.0f;
    struct Handle
    {
        glm::vec2 at;
        Mode::Type mode;
    };
    static constexpr int kHandles = 8;
    // When handles overlap on a small selection the first match wins, and press and hover list
    // them in different orders.
    const Handle press[kHandles] = {{{cx, top}, Mode::RESIZE_TOP},
                                    {{left, cy}, Mode::RESIZE_LEFT},
                                    {{right, cy}, Mode::RESIZE_RIGHT},
                                    {{cx, bottom}, Mode::RESIZE_BOTTOM},
                                    {{left, top}, Mode::RESIZE_TOP_LEFT},
                                    {{right, top}, Mode::RESIZE_TOP_RIGHT},
                                    {{left, bottom}, Mode::RESIZE_BOTTOM_LEFT},
                                    {{right, bottom}, Mode::RESIZE_BOTTOM_RIGHT}};
    const Handle hovered[kHandles] = {{{cx, top}, Mode::RESIZE_TOP},
                                      {{cx, bottom}, Mode::RESIZE_BOTTOM},
                                      {{left, cy}, Mode::RESIZE_LEFT},
                                      {{right, cy}, Mode::RESIZE_RIGHT},
                                      {{left, top}, Mode::RESIZE_TOP_LEFT},
                                      {{right, bottom}, Mode::RESIZE_BOTTOM_RIGHT},
                                      {{left, bottom}, Mode::RESIZE_BOTTOM_LEFT},
                                      {{right, top}, Mode::RESIZE_TOP_RIGHT}};
    for (const Handle& handle : hover ? hovered : press)
    {
        const float distance = glm::length(point - handle.at);
        // A hover at exactly the radius misses, while a press there still hits.
        if (hover ? distance < r : distance <= r)
            return handle.mode;
    }
    return Mode::IDLE;
}

namespace
{

int ShapeOfMode(int mode)
{
    switch (mode)
    {
    case BVEditorControlSurfaceView::Mode::PAN:
        return 5;
    case BVEditorControlSurfaceView::Mode::RESIZE_TOP_LEFT:
    case BVEditorControlSurfaceView::Mode::RESIZE_BOTTOM_RIGHT:
        return 9;
    case BVEditorControlSurfaceView::Mode::RESIZE_TOP:
    case BVEditorControlSurfaceView::Mode::RESIZE_BOTTOM:
        return 8;
    case BVEditorControlSurfaceView::Mode::RESIZE_TOP_RIGHT:
    case BVEditorControlSurfaceView::Mode::RESIZE_BOTTOM_LEFT:
        return 10;
    case BVEditorControlSurfaceView::Mode::RESIZE_LEFT:
    case BVEditorControlSurfaceView::Mode::RESIZE_RIGHT:
        return 7;
    default:
        // Any other mode gives 0, which SetCursorShape treats as no pushed shape.
        return 0;
    }
}

}

void BVEditorControlSurfaceView::UpdateHoverCursor()
{
    z::Display* display = GetDisplay();
    if (!display)
        return;
    const glm::vec2 p = FromRoot(display->cursorPosition[0], display->cursorPosition[1]);
    // Outside the view the display's current shape is only recorded; nothing is pushed or popped.
    if (p.x < 0.0f || p.y < 0.0f || p.x > frame.w || p.y > frame.h)
    {
        heldCursor = display->GetCursorShape();
        return;
    }
    // While linking, the cursor is left as it is.
    if (mode == Mode::LINK)
        return;
    // During a pan or a resize the mode's own shape stays wherever the pointer goes.
    if (mode != Mode::IDLE && mode != Mode::SELECT_RECT && mode != Mode::MOVE)
    {
        SetCursorShape(ShapeOfMode(mode));
        return;
    }
    // Idle, band selection and move show the shape of the handle under the pointer, or 0 over no
    // handle.
    SetCursorShape(ShapeOfMode(HandleAt(ToContainer(p), true)));
}

// ---- Drawing ----

void BVEditorControlSurfaceView::DrawContent(z::Graphics2D& graphics)
{
    BVDocument* shown = document.Get();
    // With a root present GetEditContainer cannot return null, so container is used unchecked
    // below.
    if (!shown || !shown->root)
        return;
    UpdateHoverCursor();
    BVControl* container = GetEditContainer();
    const glm::vec2 size = ContainerSize();
    // area is the zoomed container in view coordinates; the layers are drawn in order, rulers last
    // so they cover the content.
    const z::Rectangle<float> area(offset.x, offset.y, zoom * size.x, zoom * size.y);

    graphics.PushTranslation();
    graphics.Translate({frame.x, frame.y});
    graphics.FillRect(area, shown->root->GetColor());
    // Inside a nested container the root's color is covered by darkened backgrounds, first a PAGER
    // parent's and then the container's own, each only when its "background" property is true.
    if (container != shown->root.get())
    {
        BVControl* parent = container->GetParent();
        if (parent && parent->GetType() == BVControlType::PAGER && parent->GetPropertyBool("background", false))
            graphics.FillRect(area, Darkened(parent->GetColor()));
        if (container->GetPropertyBool("background", false))
            graphics.FillRect(area, Darkened(container->GetColor()));
    }
    if (gridShown)
        DrawGrid(graphics);
    // The last rectangle is the view's visible part in container units: offset.x 100 at zoom 2
    // makes it start at −50.
    renderer->DrawControls(container->GetChildren(), graphics, offset,
                           z::Rectangle<float>(-offset.x / zoom, -offset.y / zoom, frame.w / zoom, frame.h / zoom),
                           zoom);
    // Outlines and handles show only in these three modes.
    if (mode == Mode::IDLE || mode == Mode::PAN || mode == Mode::SELECT_RECT)
        DrawSelection(graphics);
    if (mode == Mode::SELECT_RECT)
    {
        // The band spans the press and the current pointer in whichever direction the drag went.
        const z::Rectangle<float> band(
            std::min(pressPosition.x, pointerPosition.x), std::min(pressPosition.y, pointerPosition.y),
            std::abs(pointerPosition.x - pressPosition.x), std::abs(pointerPosition.y - pressPosition.y));
        graphics.FillRect(band, kTranslucentWhite);
        graphics.StrokeRectDashed(band, kWhite, kBlack, 1.0f);
    }
    const bool hasSelection = !shown->selection.GetControls().empty();
    if (mode == Mode::LINK && hasSelection)
    {
        const z::Rectangle<float> b = shown->selection.GetBounds();
        graphics.StrokeRect(z::Rectangle<float>(offset.x + zoom * b.x, offset.y + zoom * b.y, zoom * b.w, zoom * b.h),
                            kYellow, 1.0f);
        graphics.DrawLine(pressPosition, pointerPosition, kYellow, 2, 2.0f);
    }
    // The range test takes every mode whose value lies between MOVE and RESIZE_BOTTOM_RIGHT in
    // Mode's order.
    if (mode >= Mode::MOVE && mode <= Mode::RESIZE_BOTTOM_RIGHT && hasSelection)
        DrawDimensions(graphics);
    if (rulersShown)
        DrawRulers(graphics);
    graphics.PopTranslation();
}

void BVEditorControlSurfaceView::DrawSelection(z::Graphics2D& graphics)
{
    BVDocument* shown = document.Get();
    if (shown->selection.GetControls().empty())
        return;
    graphics.PushTranslation();
    graphics.Translate(offset);
    for (const Poco::AutoPtr<BVControl>& control : shown->selection.GetControls())
    {
        const z::Rectangle<float> f = control->GetFrame();
        // Each selected frame is outlined, then the selection's bounds with eight handles of
        // 4-pixel radius at any zoom.
        graphics.StrokeRect(z::Rectangle<float>(f.x * zoom, f.y * zoom, f.w * zoom, f.h * zoom), kWhite, 1.0f);
    }
    const z::Rectangle<float> raw = shown->selection.GetBounds();
    const z::Rectangle<float> b(raw.x * zoom, raw.y * zoom, raw.w * zoom, raw.h * zoom);
    graphics.StrokeRect(b, kWhite, 1.0f);
    const float cx = b.x + b.w / 2.0f, cy = b.y + b.h / 2.0f;
    const glm::vec2 handles[] = {{b.x, b.y},       {cx, b.y},       {b.x + b.w, b.y},
                                 {b.x, b.y + b.h}, {cx, b.y + b.h}, {b.x + b.w, b.y + b.h},
                                 {b.x, cy},        {b.x + b.w, cy}};
    for (const glm::vec2& at : handles)
    {
        graphics.FillCircle(at, kBlack, 0, 0, 4.0f);
        graphics.StrokeCircle(at, kWhite, 0, 0, 4.0f, 1.0f);
    }
    graphics.PopTranslation();
}

void BVEditorControlSurfaceView::DrawDimensions(z::Graphics2D& graphics)
{
    BVDocument* shown = document.Get();
    const z::Rectangle<float> raw = shown->selection.GetBounds();
    // Positions are scaled to the screen for drawing, and the labels divide back by zoom, so they
    // show container units.
    const float x = raw.x * zoom, y = raw.y * zoom, w = raw.w * zoom, h = raw.h * zoom;
    const glm::vec2 shadow(1.0f, 1.0f);
    auto text = [&](float tx, float ty, float value) {
        graphics.DrawTextWithShadow({tx, ty}, 10, kWhite, WholeNumber(value), z::GUIDefaultFont, 0.0f, 0, shadow,
                                    kBlack);
    };
    auto mark = [&](float rx, float ry, float rw, float rh) {
        graphics.FillRect(z::Rectangle<float>(rx, ry, rw, rh), kTranslucentWhite);
    };
    graphics.PushTranslation();
    graphics.Translate(offset);
    // The ticks at the left and top mark the origin, labelled with x above y.
    mark(x - 15.0f, y, 11.0f, 1.0f);
    mark(x, y - 15.0f, 1.0f, 11.0f);
    text(x - 25.0f, y - 20.0f, x / zoom);
    text(x - 25.0f, y - 10.0f, y / zoom);
    mark(x + w + 10.0f, y, 11.0f, 1.0f);
    mark(x + w + 10.0f, y + h, 11.0f, 1.0f);
    // The height line leaves a 40-pixel gap at its middle for the label; the width line below does
    // the same.
    mark(x + w + 15.0f, y + 1.0f, 1.0f, h / 2.0f - 20.0f);
    mark(x + w + 15.0f, y + h / 2.0f + 20.0f, 1.0f, h / 2.0f - 20.0f);
    text(x + w + 10.0f, y + h * 0.5f + 4.0f, h / zoom);
    mark(x, y + h + 10.0f, 1.0f, 11.0f);
    mark(x + w, y + h + 10.0f, 1.0f, 11.0f);
    mark(x + 1.0f, y + h + 15.0f, w / 2.0f - 20.0f, 1.0f);
    mark(x + w / 2.0f + 20.0f, y + h + 15.0f, w / 2.0f - 20.0f, 1.0f);
    text(x + w / 2.0f - 10.0f, y + h + 20.0f, w / zoom);
    graphics.PopTranslation();
}

float BVEditorControlSurfaceView::RulerStep(float zoom)
{
    int a = 10;
    // Picks a step in container units whose screen spacing a·zoom lies within 5 to 13 pixels,
    // starting at 10 and moving by one. Zoom 0.25 gives 20, zoom 1 keeps 10, zoom 2 gives 6 and
    // zoom 13 gives 1, the smallest step.
    if (a * zoom < 5.0f)
    {
        while (a * zoom < 5.0f)
            ++a;
    }
    else
    {
        while (a * zoom > 13.0f && a > 1)
            --a;
    }
    return float(a);
}

void BVEditorControlSurfaceView::DrawRulers(z::Graphics2D& graphics)
{
    // sigma scales every ruler size; T is the ruler's thickness and q a tick's width rounded to
    // whole pixels.
    const float sigma = scale;
    const float T = 20.0f * sigma;
    const float q = std::round(sigma);
    const float W = frame.w;
    const float H = frame.h;
    const int a = int(RulerStep(zoom));
    const float d = float(a) * zoom;
    if (!(d > 0.0f))
        return;

    // Walks from the origin tick to the first one at or past the ruler's inner edge.
    auto firstTick = [&](float origin, float& position, long long& value) {
        // Starts at the container's origin with value 0 and moves in whole steps of d pixels and a
        // units to the first tick at or past T; the floor jumps most of the way and the loops
        // settle rounding. Origin 100, T 20, d 10 and a 10 give position 20 and value −80.
        position = origin;
        value = 0;
        if (position > T)
        {
            const float steps = std::floor((position - T) / d);
            position -= steps * d;
            value -= static_cast<long long>(steps) * a;
            while (position > T)
            {
                position -= d;
                value -= a;
            }
        }
        if (position < T)
        {
            const float steps = std::floor((T - position) / d);
            position += steps * d;
            value += static_cast<long long>(steps) * a;
            while (position < T)
            {
                position += d;
                value += a;
            }
        }
    };
    auto tickLength = [&](long long value, float& start, float& length) {
        float extra = 0.0f;
        // Every tenth tick is 4 longer and labelled, every second one 2 longer; each ends at T and
        // longer ones reach further out. Negative values pass these tests too, as −100 % 100 is 0.
        if (value % (10 * a) == 0)
            extra = 4.0f;
        else if (value % (2 * a) == 0)
            extra = 2.0f;
        start = 17.0f * sigma - extra;
        length = 3.0f * sigma + extra;
        return value % (10 * a) == 0;
    };
    const int labelSize = int(9.0f * sigma);

    // The horizontal ruler spans the full width; the vertical one below starts at T, under it, so
    // the corner is filled once.
    graphics.FillRect(z::Rectangle<float>(0.0f, 0.0f, W, T), kRulerBackground);
    float position = 0.0f;
    long long value = 0;
    firstTick(offset.x, position, value);
    // value follows position, adding a for each step of d.
    for (; position < W; position += d, value += a)
    {
        if (position < T)
            continue;
        float start = 0.0f, length = 0.0f;
        const bool labelled = tickLength(value, start, length);
        graphics.FillRect(z::Rectangle<float>(position, start, q, length), kRulerMarks);
        // The label box spans T on either side of the tick, centring the number on it.
        if (labelled)
            graphics.DrawTextInRect(z::Rectangle<float>(position - T, 1.0f, 2.0f * T + q, 10.0f * sigma), labelSize,
                                    kRulerMarks, z::AlignH::CENTER, z::AlignV::MIDDLE, std::to_string(value),
                                    z::GUIDefaultFont, 0);
    }

    graphics.FillRect(z::Rectangle<float>(0.0f, T, T, H - T), kRulerBackground);
    firstTick(offset.y, position, value);
    for (; position < H; position += d, value += a)
    {
        if (position < T)
            continue;
        float start = 0.0f, length = 0.0f;
        const bool labelled = tickLength(value, start, length);
        graphics.FillRect(z::Rectangle<float>(start, position, length, q), kRulerMarks);
        if (labelled)
            graphics.DrawTextInRect(z::Rectangle<float>(1.0f, position - T, 10.0f * sigma, 2.0f * T + q), labelSize,
                                    kRulerMarks, z::AlignH::CENTER, z::AlignV::MIDDLE, std::to_string(value),
                                    z::GUIDefaultFont, 3);
    }

    BVDocument* shown = document.Get();
    // During a move, resize or link the selection's extent is shaded on both rulers and its edges
    // marked; otherwise the pointer's position is marked while it lies inside the view.
    const bool gesture = (mode >= Mode::MOVE && mode <= Mode::RESIZE_BOTTOM_RIGHT) || mode == Mode::LINK;
    if (gesture && !shown->selection.GetControls().empty())
    {
        const z::Rectangle<float> raw = shown->selection.GetBounds();
        const float x = offset.x + zoom * raw.x, y = offset.y + zoom * raw.y;
        const float w = zoom * raw.w, h = zoom * raw.h;
        const z::ColorRGBA shade(0.0f, 0.0f, 0.0f, 0.25f);
        graphics.FillRect(z::Rectangle<float>(x, 0.0f, w, T), shade);
        graphics.FillRect(z::Rectangle<float>(0.0f, y, T, h), shade);
        graphics.FillRect(z::Rectangle<float>(x, 0.0f, q, T), kRulerMarks);
        graphics.FillRect(z::Rectangle<float>(x + w, 0.0f, q, T), kRulerMarks);
        graphics.FillRect(z::Rectangle<float>(0.0f, y, T, q), kRulerMarks);
        graphics.FillRect(z::Rectangle<float>(0.0f, y + h, T, q), kRulerMarks);
    }
    else if (!gesture && pointerPosition.x >= 0.0f && pointerPosition.x <= W && pointerPosition.y >= 0.0f &&
             pointerPosition.y <= H)
    {
        graphics.FillRect(z::Rectangle<float>(pointerPosition.x, 0.0f, q, T), kRulerMarks);
        graphics.FillRect(z::Rectangle<float>(0.0f, pointerPosition.y, T, q), kRulerMarks);
    }
}
