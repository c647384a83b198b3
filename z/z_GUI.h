#pragma once
#include "z_Display.h"
#include "z_GUIView.h"

#include <Poco/AutoPtr.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

namespace Poco
{
class Logger;
}

namespace z
{

class Graphics2D;
class Notification;

// The root view of one display: built by the display's first GetGUI and deleted by the display
// while its render context is current. Owns the display's 2D renderer and a private overlay whose
// children are the open popups; keeps pointer capture, the keyboard focus, the modal view and the
// queue of waiting modal requests, each holding a reference so that an owner dropping such a view
// leaves nothing stale. The application sizes the root from the display's resize event. Main
// thread only.
//
// Pointer routing, scroll and the render pass live in z_GUI.cpp; focus, keys and text in
// z_GUIFocus.cpp; popups and modal views in z_GUIPopups.cpp.
class GUI : public GUIView
{
public:
    explicit GUI(Display* display);
    ~GUI() override;
    GUI(const GUI&) = delete;
    GUI& operator=(const GUI&) = delete;

    Display* GetDisplay() const { return display; }
    Graphics2D* GetGraphics2D() const { return graphics; }

    // ---- Frame (inside the application's render hook) ----

    // Draws what the application queued, then layout, the tree, the dimmed modal, the popups;
    // tracks hover while the window has the input focus; flushes.
    void Render();
    // Children and popups scale; the root keeps the display's size.
    void SetScale(float newScale) override;

    // ---- Pointers ----

    // Sends a cancel to every captured pointer's view and empties the capture table.
    void CancelAllPointers();
    // A copy of the record with that state, as a list of one; positions stay in root space.
    void DeliverPointer(GUIView* view, int state, const Pointer& record);
    // The view capturing that pointer, or null.
    GUIView* GetCapture(int id) const;

    // ---- Focus, keys and text ----

    // A view without the focusable flag is ignored; null clears the focus.
    void SetFocus(GUIView* view);
    // Cancels every captured pointer, then drops the focus.
    void ClearFocus();
    GUIView* GetFocus() const { return const_cast<GUIView*>(focus.get()); }
    bool HasMarkedText() const;
    // The focused text view commits its composition and tells its owner about its edit, as if it
    // lost the focus; the focus, caret and selection stay. Nothing for a read-only view.
    void CommitFocusedText();
    // Moves the focus to the next (or previous) text view of the focus's Tab scope.
    void FocusNext(bool forward);
    // Enabled, shown views with the text flag, depth first, the view itself included.
    static void CollectTabTargets(GUIView* view, std::vector<GUIView*>& targets);
    // True when the focused text view took the command. While a modal view or open popups hold
    // the keyboard, only a focus inside them takes keys, text and edit commands.
    bool HandleEditNotification(Notification* notification);
    // A modal view is shown or popups are open: what lies behind them takes no keyboard input
    // (the newest of them, popups over a modal, has it), and the application's shortcuts wait.
    bool HoldsKeyboard() const { return modal || !popups.empty(); }

    // ---- Popups and modal views ----

    // Placement modes: 0 right of the anchor, 1 below it, any other at the root's origin. A
    // popup that already has a parent is refused; the newest popup again changes nothing.
    void ShowPopup(GUIView* popup, GUIView* owner, const Rectangle<float>& anchor, int mode, bool forwardToOwner);
    void ClosePopup();
    // Newest first.
    void CloseAllPopups();
    const std::vector<GUIView*>& GetPopups() const { return popups; }
    // A menu among the open popups holds the keyboard: the display keeps its shortcuts back.
    bool HasOpenMenu() const;
    GUIView* GetOverlay() const { return overlay; }
    // Shows the view centred over the dimmed root, or queues it while another is shown.
    void ShowModal(GUIView* view, bool closeOnOutsideClick, bool closeOnEscape);
    // Closes the modal and shows the next queued request.
    void CloseModal();
    GUIView* GetModal() const { return const_cast<GUIView*>(modal.get()); }
    std::size_t GetModalQueueSize() const { return modalQueue.size(); }

    // ---- Handlers of the root's frame and the display's events ----

    bool HandleFrameChanged(const void* sender, const VoidEventArg& arg);
    bool HandleOrientationEvent(const void* sender, const DisplayOrientation::Type& orientation);
    bool HandleKeyEvent(const void* sender, const Display::KeyEventData& key);
    bool HandleTextEvent(const void* sender, const std::string& text);
    bool HandleTextEditEvent(const void* sender, const Display::TextEditEventData& edit);
    bool HandleScrollEvent(const void* sender, const Display::ScrollEventData& scroll);
    bool HandlePointerEvent(const void* sender, const std::vector<Pointer>& pointers);

    // The dim drawn over the root behind a modal view.
    static const ColorRGBA modalDimColor;

private:
    using ViewRef = Poco::AutoPtr<GUIView>;
    struct ModalRequest
    {
        ViewRef view;
        bool closeOnOutsideClick = false;
        bool closeOnEscape = true;
    };

    void RoutePointer(const Pointer& record);
    void DeliverGuarded(GUIView* view, const char* what, const std::function<void()>& call);
    // Typed and composed text reach only a shown focus view that takes text.
    bool RouteToTextFocus(const char* what, const std::function<void(GUIView&)>& call);
    void CommitMarkedText();
    // Loses the focus without committing: for a focus that can no longer take input.
    void DropHiddenFocus();
    // Drops the focus when it lies in the subtree of that view.
    void DropFocusInside(GUIView* view);
    // A focus left behind a modal view or open popups (the canvas the user clicked before the
    // dialog came, or that opened its context menu) keeps its place for later but takes no
    // input meanwhile.
    bool FocusIsHeldBack() const;
    void PlaceModal();

    Display* display;
    Graphics2D* graphics;
    Poco::Logger& logger;
    std::deque<ModalRequest> modalQueue;
    ViewRef modal;
    bool modalClosesOnOutsideClick = false;
    bool modalClosesOnEscape = true;
    // The modal's own size while it is drawn shrunk to the root, and the size drawn.
    Rectangle<float> modalOwnSize;
    Rectangle<float> modalDrawnSize;
    std::vector<GUIView*> popups;
    GUIView* overlay;
    ViewRef popupOwner;
    bool forwardToOwner = false;
    bool pressedSincePopup = false;
    ViewRef focus;
    bool focusTakesText = false;
    std::unordered_map<std::int32_t, ViewRef> captures;
};

}
