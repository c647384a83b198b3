/*
 * Routes the display's pointer and scroll input to views of this root, draws each frame, and
 * builds and tears down the root. A pointer record goes first to a view that captured its id,
 * else, while popups are open, to the popups in the overlay, else a press goes to the view it hits
 * under the modal or the root. A press that hits a view captures its pointer there and moves the
 * focus to it. Each delivery runs guarded, with an extra reference on the view. Render lays out
 * and draws the tree, then the dimmed modal, then the popups, and then updates hover.
 */
#include "z_GUI.h"

#include "z_EventHandler.h"
#include "z_ExceptionGuard.h"
#include "z_Graphics2D.h"
#include "z_Log.h"

#include <Poco/Logger.h>

#include <cmath>

namespace z
{

namespace
{

// Room for a frame of a busy panel before a capacity flush.
constexpr unsigned kVertexCapacity = 16384;
// Passed with the vertex capacity to the renderer built in the constructor.
constexpr unsigned kIndexCapacity = 65536;

// Edges count as inside: with x 0 and w 100, a point at x 100 is inside.
bool Inside(const Rectangle<float>& r, const glm::vec2& p)
{
    return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.w && p.y <= r.y + r.h;
}

// Views reach the display they act on through the current display and its root.
const bool servicesInstalled = [] {
    // Set once when the file initialises. Each call looks up the current display, so views reach
    // whichever display is current then; with none, nothing happens and graphics is null.
    GUIView::displayServices.resetCursor = [] {
        if (Display* current = Display::GetCurrent())
            current->ResetCursor();
    };
    GUIView::displayServices.graphics = []() -> Graphics2D* {
        Display* current = Display::GetCurrent();
        return current != nullptr ? current->GetGUI()->GetGraphics2D() : nullptr;
    };
    // The result only lets the setup run as the initialiser of a constant.
    return true;
}();

}

const ColorRGBA GUI::modalDimColor(0.25f, 0.25f, 0.25f, 0.6f);

GUI::GUI(Display* owner) : display(owner), graphics(nullptr), logger(GetLogger("z.GUI")), overlay(nullptr)
{
    (void)servicesInstalled;
    LogDebug(logger, "CONSTRUCT: ID[%?d]", reinterpret_cast<std::uintptr_t>(this));
    // The root is a Tab scope, so Tab moves among text views without leaving this tree.
    flags.set(GUIViewFlag::TAB_SCOPE);
    // The root starts at the display's full size, at the origin.
    frame = Rectangle<float>(0.0f, 0.0f, float(display->size.width), float(display->size.height));
    graphics = new Graphics2D(display->size.width, display->size.height, kVertexCapacity, kIndexCapacity);
    graphics->SetContentScale(display->GetContentScale());
    overlay = new GUIView();
    // Each handler added here is removed in the destructor with an equal EventHandler, so the
    // display's events stop calling a deleted root.
    frameChangedEvent.AddHandler(EventHandler<GUI, VoidEventArg>(this, &GUI::HandleFrameChanged));
    display->orientationEvent.AddHandler(
        EventHandler<GUI, DisplayOrientation::Type>(this, &GUI::HandleOrientationEvent));
    display->keyEvent.AddHandler(EventHandler<GUI, Display::KeyEventData>(this, &GUI::HandleKeyEvent));
    display->textEvent.AddHandler(EventHandler<GUI, std::string>(this, &GUI::HandleTextEvent));
    display->textEditEvent.AddHandler(EventHandler<GUI, Display::TextEditEventData>(this, &GUI::HandleTextEditEvent));
    display->scrollEvent.AddHandler(EventHandler<GUI, Display::ScrollEventData>(this, &GUI::HandleScrollEvent));
    display->pointerEvent.AddHandler(EventHandler<GUI, std::vector<Pointer>>(this, &GUI::HandlePointerEvent));
}

GUI::~GUI()
{
    LogDebug(logger, "Destruct: ID[%?d]", reinterpret_cast<std::uintptr_t>(this));
    frameChangedEvent.RemoveHandler(EventHandler<GUI, VoidEventArg>(this, &GUI::HandleFrameChanged));
    display->orientationEvent.RemoveHandler(
        EventHandler<GUI, DisplayOrientation::Type>(this, &GUI::HandleOrientationEvent));
    display->keyEvent.RemoveHandler(EventHandler<GUI, Display::KeyEventData>(this, &GUI::HandleKeyEvent));
    display->textEvent.RemoveHandler(EventHandler<GUI, std::string>(this, &GUI::HandleTextEvent));
    display->textEditEvent.RemoveHandler(
        EventHandler<GUI, Display::TextEditEventData>(this, &GUI::HandleTextEditEvent));
    display->scrollEvent.RemoveHandler(EventHandler<GUI, Display::ScrollEventData>(this, &GUI::HandleScrollEvent));
    display->pointerEvent.RemoveHandler(EventHandler<GUI, std::vector<Pointer>>(this, &GUI::HandlePointerEvent));
    // Deleted before popups and the modal close, so nothing those closes do may draw through it.
    delete graphics;
    graphics = nullptr;
    modalQueue.clear(); // closing the modal must not show a queued one now
    CloseAllPopups();
    CloseModal();
    // Hover is cleared only when it is this root or one of its views; a hover under another root
    // stays.
    if (hoveredView != nullptr && (hoveredView == this || hoveredView->GetGUI() == this))
        hoveredView = nullptr;
    focus = nullptr;
    captures.clear();
    popupOwner = nullptr;
    // The overlay is reference counted, so it is released rather than deleted.
    overlay->release();
}

// ---- Pointers ----

void GUI::DeliverGuarded(GUIView* view, const char* what, const std::function<void()>& call)
{
    // A throwing handler of one view must not stop routing to the others.
    ViewRef keep(view, true);
    // The reference taken above keeps the view alive through its own handler, even if that handler
    // makes its owner drop it.
    RunGuarded(logger, what, call);
}

// A null view is ignored; the record is copied so the caller's state field stays as it was.
void GUI::DeliverPointer(GUIView* view, int state, const Pointer& record)
{
    if (view == nullptr)
        return;
    Pointer copy = record;
    copy.state = state;
    DeliverGuarded(view, "z::GUI pointer", [view, &copy] { view->OnPointers({copy}); });
}

GUIView* GUI::GetCapture(int id) const
{
    const auto it = captures.find(id);
    // The table holds references, so a const lookup casts the constness away to hand out the view.
    return it != captures.end() ? const_cast<GUIView*>(it->second.get()) : nullptr;
}

void GUI::CancelAllPointers()
{
    // Emptied first: a view's cancel may capture again or cancel once more.
    auto cancelled = std::move(captures);
    // Cleared because a moved-from map is not certain to be empty.
    captures.clear();
    for (auto& [id, view] : cancelled)
    {
        // The cancel carries only the pointer id, button 0 and a click count of 1; its position is
        // the record's default.
        Pointer record;
        record.id = id;
        record.button = 0;
        record.clickCount = 1;
        DeliverPointer(view.get(), PointerState::CANCEL, record);
    }
}

bool GUI::HandlePointerEvent(const void*, const std::vector<Pointer>& pointers)
{
    if (!flags.test(GUIViewFlag::VISIBLE))
        return false;
    // Makes this display current, so display services that views use while handling input act on
    // it.
    Display::SetCurrent(display);
    for (const Pointer& record : pointers)
        RoutePointer(record);
    return false;
}

void GUI::RoutePointer(const Pointer& record)
{
    const int id = record.id;
    const int state = record.state;
    const glm::vec2 p(record.x, record.y);

    // A captured pointer goes to its view wherever it is; UP or CANCEL ends the capture before
    // delivery, so the handler may capture again.
    if (const auto it = captures.find(id); it != captures.end())
    {
        // Copied before the erase, so the view lives through its delivery.
        ViewRef view = it->second;
        if (state == PointerState::UP || state == PointerState::CANCEL)
            captures.erase(it);
        DeliverPointer(view.get(), state, record);
        return;
    }

    // A modal view takes the root's place for hit tests.
    ViewRef base(modal ? modal.get() : this, true);
    if (!popups.empty())
    {
        if (state == PointerState::DOWN)
            pressedSincePopup = true;
        // A hit inside a popup: the popup root itself only closes the popups above it and gets the
        // record uncaptured; any view inside it captures the pointer and takes the focus.
        if (GUIView* hit = overlay->HitTest(p, GUIViewFlag::POINTER))
        {
            ViewRef v(hit, true);
            pressedSincePopup = true;
            if (v->IsPopupRoot())
            {
                while (!popups.empty() && popups.back() != v.get())
                    ClosePopup();
                DeliverPointer(v.get(), state, record);
                return;
            }
            captures[id] = v;
            SetFocus(v.get());
            // A pointer that first meets the view with a move or release gets a synthetic press
            // first.
            if (state != PointerState::DOWN)
                DeliverPointer(v.get(), PointerState::DOWN, record);
            DeliverPointer(v.get(), state, record);
            // A release that arrives first ends the capture it made, or the next press would
            // go to this view wherever it lands.
            const auto it = captures.find(id);
            if ((state == PointerState::UP || state == PointerState::CANCEL) && it != captures.end() && it->second == v)
                captures.erase(it);
            return;
        }
        // Copied because closing the popups may drop the owner reference. Outside the popups, the
        // newest popup gets a cancel and the owner may get the record.
        ViewRef owner = popupOwner;
        Pointer cancel;
        cancel.button = 0;
        DeliverPointer(popups.back(), PointerState::CANCEL, cancel);
        if (forwardToOwner && owner)
            DeliverPointer(owner.get(), state, record);
        if (state != PointerState::MOVE)
        {
            GUIView* hit = base->HitTest(p, GUIViewFlag::POINTER);
            // A popup opened by a press on its owner survives that press's release on the owner,
            // as pressedSincePopup is still false; the next press sets it and closes all popups.
            if (hit == nullptr || hit != owner.get() || pressedSincePopup)
                CloseAllPopups();
        }
        SetFocus(nullptr);
        return;
    }

    if (state == PointerState::DOWN)
    {
        if (GUIView* hit = base->HitTest(p, GUIViewFlag::POINTER))
        {
            ViewRef v(hit, true);
            SetFocus(v.get());
            captures[id] = v;
            DeliverPointer(v.get(), state, record);
            return;
        }
        // A press on no view closes a modal that allows it only when it falls outside the modal's
        // frame.
        if (modal && modalClosesOnOutsideClick && !Inside(modal->frame, p))
            CloseModal();
    }
    SetFocus(nullptr);
}

bool GUI::HandleScrollEvent(const void*, const Display::ScrollEventData& scroll)
{
    if (!flags.test(GUIViewFlag::VISIBLE))
        return false;
    // Popups come before the modal, and the modal before the root, as for pointers.
    GUIView* target = !popups.empty() ? overlay : modal ? modal.get() : this;
    if (GUIView* hit = target->HitTest({scroll.x, scroll.y}, GUIViewFlag::SCROLL))
        DeliverGuarded(hit, "z::GUI scroll",
                       [hit, &scroll] { hit->OnScroll(scroll.x, scroll.y, scroll.dx, scroll.dy); });
    return false;
}

// ---- Frame, scale and orientation ----

bool GUI::HandleFrameChanged(const void*, const VoidEventArg&)
{
    graphics->SetContentScale(display->GetContentScale());
    // The viewport follows the root frame, truncated to whole pixels.
    graphics->SetViewport(Rectangle<std::int32_t>(std::int32_t(frame.x), std::int32_t(frame.y), std::int32_t(frame.w),
                                                  std::int32_t(frame.h)));
    // Open popups are placed by anchors that may have moved, so they close.
    CloseAllPopups();
    if (modal)
    {
        // A modal in FILL mode follows the root's new size before it is centred again.
        if (modal->sizeMode.widthMode == GUISizeMode::FILL)
            modal->SetWidth(frame.w);
        if (modal->sizeMode.heightMode == GUISizeMode::FILL)
            modal->SetHeight(frame.h);
        PlaceModal();
    }
    return true;
}

bool GUI::HandleOrientationEvent(const void*, const DisplayOrientation::Type&)
{
    CloseAllPopups();
    return false;
}

void GUI::SetScale(float newScale)
{
    const Rectangle<float> kept = frame;
    GUIView::SetScale(newScale);
    SetFrame(kept);
    // The root's own frame was put back above, so only children and popups take the new scale.
    overlay->SetScale(scale);
}

// ---- Render pass ----

void GUI::PlaceModal()
{
    // A modal larger than the root is drawn at the root's size; its own size and size mode
    // stay, so the same dialog grows back when there is room again or when it is shown anew.
    if (modal->frame.w != modalDrawnSize.w || modal->frame.h != modalDrawnSize.h)
        modalOwnSize = modal->frame;
    // Example: own size 800×600 in a 640×480 root is drawn 640×480 at (0,0); when the root grows
    // to 1024×768, the frame still equals the drawn size, so the own size stays 800×600, drawn at
    // (112,84). A frame that differs from the last drawn size becomes the new own size.
    const float w = std::min(modalOwnSize.w, frame.w);
    const float h = std::min(modalOwnSize.h, frame.h);
    modal->SetSize(w, h);
    modalDrawnSize = modal->frame;
    modal->SetPosition(std::round((frame.w - w) * 0.5f), std::round((frame.h - h) * 0.5f));
}

void GUI::Render()
{
    if (!flags.test(GUIViewFlag::VISIBLE))
        return;
    // What the application drew through this renderer before the pass belongs to the frame.
    graphics->Flush();
    // Layout runs before Reset, so the tree is drawn at its current sizes.
    UpdateLayout();
    graphics->Reset();
    Draw(*graphics);
    if (modal)
    {
        // Held so that a draw that closes the modal does not free it while it draws.
        ViewRef shown = modal;
        graphics->FillRect(frame, modalDimColor);
        PlaceModal();
        RunGuarded(logger, "z::GUI modal", [&] { shown->Draw(*graphics); });
    }
    // Popups are drawn last, over the modal and its dim.
    overlay->Draw(*graphics);

    // Hover is tracked only while the window has input focus; a cursor outside the root gives no
    // hit, so the hovered view gets its leave.
    if (display->focused)
    {
        const glm::vec2 m(display->cursorPosition[0], display->cursorPosition[1]);
        GUIView* hit = nullptr;
        if (Inside(frame, m))
        {
            GUIView* target = !overlay->children.empty() ? overlay : modal ? modal.get() : this;
            hit = target->HitTest(m, GUIViewFlag::HOVER);
        }
        // The old view gets its leave before the new one gets its enter.
        if (hit != hoveredView)
        {
            if (GUIView* old = hoveredView)
                DeliverGuarded(old, "z::GUI hover", [old] { old->OnPointerLeave(); });
            hoveredView = hit;
            if (hit != nullptr)
                DeliverGuarded(hit, "z::GUI hover", [hit] { hit->OnPointerEnter(); });
        }
    }
    // Sends everything drawn in this pass, as the first flush did for the application's drawing.
    graphics->Flush();
}

}
