/*
 * Implements the part of a display that does not depend on the window system: the two process-wide
 * display pointers, the lazily built GUI root, the cursor stack, window geometry and focus, key
 * states and a shortcut table. The window system's callbacks call the On* methods, which update
 * fields and then raise events. The constructor binds those events to the application's queue, so
 * their handlers run later from the update step. Each shortcut value gets its own heap-allocated
 * event whose first handler holds the shortcut while a menu is open; the destructor deletes these
 * events and clears either static pointer that still names this display.
 */
#include "z_Display.h"

#include "z_App.h"
#include "z_EventHandler.h"
#include "z_File.h"
#include "z_GUI.h"
#include "z_Key.h"
#include "z_PdrDisplay.h"

#include <atomic>

namespace z
{
namespace
{

// File-local and main-thread only; the destructor nulls them so neither is left pointing at a
// deleted display.
Display* currentDisplay = nullptr;
Display* renderingDisplay = nullptr;

// Codes without a keyStates slot, such as -1 or 348, are rejected here, so callers can pass raw
// window-system codes.
bool HasKeyEntry(int key)
{
    return key >= 0 && key < Display::KEY_COUNT;
}
}

std::atomic<int> Display::displayCount{0};

// windowedSize starts equal to size, so leaving fullscreen before any OnSize restores the
// construction size.
Display::Display(int width, int height) : size{width, height}, windowedSize{width, height}
{
    EventQueue* queue = GetAppEventQueue();
    focusEvent.SetQueue(queue);
    resizeEvent.SetQueue(queue);
    keyEvent.SetQueue(queue);
    scrollEvent.SetQueue(queue);
    textEvent.SetQueue(queue);
    textEditEvent.SetQueue(queue);
    pointerEvent.SetQueue(queue);
    orientationEvent.SetQueue(queue);
    closeEvent.SetQueue(queue);
}

Display::~Display()
{
    // DeleteGUI nulls gui, so an earlier call from the platform display's destructor makes this
    // one a no-op.
    DeleteGUI();
    for (auto& entry : shortcutEvents)
        delete entry.second;
    shortcutEvents.clear();
    if (currentDisplay == this)
        currentDisplay = nullptr;
    if (renderingDisplay == this)
        renderingDisplay = nullptr;
}

void Display::DeleteGUI()
{
    delete gui;
    gui = nullptr;
}

PdrDisplay* Display::Create(int width, int height)
{
    return new PdrDisplay(width, height);
}

Display* Display::GetCurrent()
{
    return currentDisplay;
}

void Display::SetCurrent(Display* display)
{
    currentDisplay = display;
}

Display* Display::GetRendering()
{
    return renderingDisplay;
}

void Display::SetRendering(Display* display)
{
    renderingDisplay = display;
}

// Built on first use; losing the focus also builds it if nothing asked before.
GUI* Display::GetGUI()
{
    if (gui == nullptr)
        gui = new GUI(this);
    return gui;
}

// ---- Cursor stack ----

void Display::PushCursor(int shape)
{
    cursorStack.push_back(shape);
    cursorShape = shape;
    ApplyCursor();
}

void Display::PopCursor()
{
    if (cursorStack.empty())
        return;
    cursorStack.pop_back();
    // Shape 1 is the same as cursorShape's initial value. For example, push 3, push 5, pop gives
    // 3, and a second pop gives 1.
    cursorShape = cursorStack.empty() ? 1 : cursorStack.back();
    ApplyCursor();
}

void Display::ResetCursor()
{
    while (!cursorStack.empty())
        PopCursor();
}

// ---- Window state ----

void Display::OnPosition(int x, int y)
{
    position = {x, y};
    // Geometry reported while fullscreen is not saved, so leaving fullscreen returns to the last
    // windowed rectangle.
    if (!fullscreen)
        windowedPosition = position;
    resizeEvent.Notify(this, {position.x, position.y, size.width, size.height});
}

void Display::OnSize(int width, int height)
{
    // An iconified window reports a size that is not the one to come back to.
    if (iconified)
        return;
    size = {width, height};
    if (!fullscreen)
        windowedSize = size;
    resizeEvent.Notify(this, {position.x, position.y, size.width, size.height});
}

void Display::SetIconified(bool on)
{
    iconified = on;
}

void Display::OnFocus(bool on)
{
    // A repeated report is ignored, so popups are not closed twice and focusEvent is not raised
    // twice.
    if (focused == on)
        return;
    focused = on;
    if (!on)
    {
        GetGUI()->CloseAllPopups();
        GetGUI()->ClearFocus();
        ResetCursor();
    }
    focusEvent.Notify(this, on);
}

void Display::OnOrientation(DisplayOrientation::Type orientation)
{
    orientationEvent.Notify(this, orientation);
}

void Display::OnClose()
{
    // What a close request does is up to the handlers; the window stays as it is.
    if (closeEnabled)
        closeEvent.Notify(this, VoidEventArg());
}

// ---- Keyboard ----

int Display::IsKeyDown(int key) const
{
    return HasKeyEntry(key) ? keyStates[key] : 0;
}

void Display::AddShortcutHandler(const Shortcut& shortcut, const AbstractEventHandler<Shortcut>& handler)
{
    // operator[] inserts a null slot for a new value, which the next step fills.
    Event<Shortcut>*& event = shortcutEvents[shortcut.GetValue()];
    if (event == nullptr)
    {
        event = new Event<Shortcut>();
        // Shortcut handlers run from the update step, never inside the key callback; the hold is
        // judged then too, after the keys pressed before it (an Escape that closes the menu).
        event->SetQueue(GetAppEventQueue());
        // Added first, so it runs before every caller handler and can consume the shortcut by
        // returning true.
        event->AddHandler(EventHandler<Display, Shortcut>(this, &Display::HoldShortcutUnderMenu));
    }
    event->AddHandler(handler);
}

bool Display::HoldShortcutUnderMenu(const void*, const Shortcut&)
{
    return gui != nullptr && gui->HasOpenMenu();
}

void Display::RemoveShortcutHandler(const Shortcut& shortcut, const AbstractEventHandler<Shortcut>& handler)
{
    const auto it = shortcutEvents.find(shortcut.GetValue());
    if (it == shortcutEvents.end())
        return;
    it->second->RemoveHandler(handler);
    // Only the hold left.
    if (it->second->GetHandlerCount() <= 1)
    {
        delete it->second;
        shortcutEvents.erase(it);
    }
}

void Display::OnKeyDown(int key, int modifiers)
{
    if (!HasKeyEntry(key))
        return;
    // Auto-repeat presses also store 2, so a held key stays down.
    keyStates[key] = 2;
    keyEvent.Notify(this, {key, 2, modifiers, GetMilliseconds()});

    // Shift alone does not make a shortcut: it only changes what a key types.
    const bool candidate =
        (modifiers & (Modifier::CONTROL | Modifier::ALT | Modifier::SUPER)) != 0 || (key >= Key::F1 && key <= Key::F25);
    if (!candidate)
        return;
    const Shortcut shortcut((modifiers & Modifier::CONTROL) != 0, (modifiers & Modifier::SUPER) != 0,
                            (modifiers & Modifier::ALT) != 0, (modifiers & Modifier::SHIFT) != 0, key);
    const auto it = shortcutEvents.find(shortcut.GetValue());
    if (it != shortcutEvents.end())
        it->second->Notify(this, shortcut);
}

void Display::OnKeyUp(int key)
{
    if (!HasKeyEntry(key))
        return;
    keyStates[key] = 0;
    keyEvent.Notify(this, {key, 0, 0, GetMilliseconds()});
}

void Display::ResetKeys()
{
    // No key events are raised, so handlers never see releases for keys cleared this way.
    keyStates.fill(0);
}

}
