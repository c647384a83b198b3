#pragma once
#include "z_Event.h"
#include "z_Pointer.h"
#include "z_Shortcut.h"

#include <Poco/Dynamic/Var.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace z
{

class GUI;
class PdrDisplay;
class RenderContext;

// Nothing raises or inspects these values; every orientation change is treated alike.
struct DisplayOrientation
{
    enum Type : std::int32_t
    {
        UNKNOWN = 0,
        LANDSCAPE = 1,
        PORTRAIT = 2,
        LANDSCAPE_FLIPPED = 3,
        PORTRAIT_FLIPPED = 4,
    };
};

// One top-level window of the program with everything that belongs to it: its render context
// (owned; its native context owns the window), geometry, title, cursor stack, key states,
// shortcut table, input events and its GUI root (owned, built on first GetGUI). Abstract:
// z::PdrDisplay binds it to the window system. The application creates and closes displays
// (z::App::CreateDisplay, CloseDisplay). Main thread only; the window system's callbacks run
// inside the application's update step.
class Display
{
public:
    struct ResizeEventData
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
    };
    struct ScrollEventData
    {
        float x = 0.0f;
        float y = 0.0f;
        float dx = 0.0f; // the window system's offsets times 0.1
        float dy = 0.0f;
    };
    struct MagnifyEventData
    {
        float x = 0.0f;
        float y = 0.0f;
        float magnification = 0.0f; // logarithmic zoom step
    };
    struct TextEditEventData
    {
        std::string text;
        std::int32_t cursor = 0;
        std::int32_t selectionLength = 0;
    };
    struct KeyEventData
    {
        std::int32_t key = 0;       // window-system key code, after the keypad mapping
        std::int32_t action = 0;    // 2 pressed or repeated, 0 released
        std::int32_t modifiers = 0; // 0 at a release
        double time = 0.0;          // z::GetMilliseconds
    };
    struct Point
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
    };
    struct Size
    {
        std::int32_t width = 0;
        std::int32_t height = 0;
    };

    static constexpr int KEY_COUNT = 348;

    virtual ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // A new platform display of that size; only z::App::CreateDisplay calls it. Throws a
    // Poco::Exception when no render context with a window can be had.
    static PdrDisplay* Create(int width, int height);

    // ---- Process-wide pointers (main thread) ----

    // The display that views without a display at hand act on.
    static Display* GetCurrent();
    static void SetCurrent(Display* display);
    // The display whose frame is being drawn; the render step sets it and never clears it.
    static Display* GetRendering();
    static void SetRendering(Display* display);
    // Platform displays constructed in this process; never decremented.
    static std::atomic<int> displayCount;

    // ---- Window ----

    // Shows the window, gives it the input focus and makes the display current.
    virtual void Show() {}
    virtual void Hide() {}
    // Pixels per window unit; the render contexts scale viewports by it.
    virtual float GetContentScale() const { return 1.0f; }
    virtual void SetSize(int width, int height) {}
    // Grows the window when it is smaller than the new minimum.
    virtual void SetMinimumSize(int width, int height) {}
    // Shrinks the window when it is larger than the new maximum.
    virtual void SetMaximumSize(int width, int height) {}
    virtual void SetPosition(int x, int y) {}
    virtual void SetTitle(const std::string& text) {}
    // Replaces the render context (and so the window) with one of the current render device.
    virtual void ResetRenderContext() = 0;
    virtual void SpareHook() {}
    // Called by the GUI root after it committed an input-method composition.
    virtual void EndTextEdit() {}
    virtual void SetFullscreen(bool on) {}
    // A close request raises closeEvent only while enabled.
    virtual void SetCloseEnabled(bool enabled) { closeEnabled = enabled; }
    // Shows cursorShape.
    virtual void ApplyCursor() {}

    RenderContext* GetRenderContext() const { return renderContext; }
    GUI* GetGUI();

    // ---- Cursor stack ----

    void PushCursor(int shape);
    // Nothing at all on an empty stack; the arrow once the stack becomes empty.
    void PopCursor();
    // Pops until the stack is empty.
    void ResetCursor();
    int GetCursorShape() const { return cursorShape; }
    const std::deque<int>& GetCursorStack() const { return cursorStack; }

    // Where text is entered, in window coordinates, for the input method's window (the focused
    // text view sets it each frame; GLFW 3.3 offers no call to pass it on).
    Point textInputPosition;
    Size textInputSize;

    // ---- Window state (the window system's callbacks perform these) ----

    void OnPosition(int x, int y);
    // Ignored while iconified.
    void OnSize(int width, int height);
    void SetIconified(bool on);
    // Losing the focus closes the popups, drops the GUI focus and empties the cursor stack.
    void OnFocus(bool on);
    void OnOrientation(DisplayOrientation::Type orientation);
    // Raises closeEvent while closeEnabled.
    void OnClose();

    // ---- Keyboard ----

    // 2 while the key is down, else 0 (also for codes without an entry).
    int IsKeyDown(int key) const;
    // A shortcut reaches its handlers when it is delivered, unless a menu of this display's GUI
    // is open then: the menu holds the keyboard, and what lies under it must not change.
    void AddShortcutHandler(const Shortcut& shortcut, const AbstractEventHandler<Shortcut>& handler);
    void RemoveShortcutHandler(const Shortcut& shortcut, const AbstractEventHandler<Shortcut>& handler);
    // The key state, the key event, then the shortcut's event when the press is a candidate.
    void OnKeyDown(int key, int modifiers);
    void OnKeyUp(int key);
    // Sets every key up without raising anything.
    void ResetKeys();

    // ---- Events ----
    // Queued on the application's pending-event queue, except magnifyEvent and dropEvent, whose
    // handlers run at once inside the window system's callback.

    Event<bool> focusEvent;
    Event<ResizeEventData> resizeEvent;
    Event<KeyEventData> keyEvent;
    Event<ScrollEventData> scrollEvent;
    Event<MagnifyEventData> magnifyEvent;
    Event<std::string> textEvent; // one code point in UTF-8
    Event<TextEditEventData> textEditEvent;
    Event<std::vector<Pointer>> pointerEvent;
    Event<DisplayOrientation::Type> orientationEvent;
    Event<VoidEventArg> closeEvent;
    Event<std::vector<std::string>> dropEvent;

    // ---- State read by other parts ----

    // "displayNumber": the value of the display count after this display was constructed.
    std::unordered_map<std::string, Poco::Dynamic::Var> properties;
    // The last cursor position the window system reported, window pixels.
    float cursorPosition[2] = {0.0f, 0.0f};
    Point position{100, 100};
    Size size;
    // The rectangle outside fullscreen, which leaving fullscreen restores.
    Point windowedPosition{100, 100};
    Size windowedSize;
    Size minimumSize{0, 0};
    Size maximumSize{20000, 20000};
    std::string title;
    bool fullscreen = false;
    bool focused = false;
    bool iconified = false;
    bool closeEnabled = true;
    // The window must be drawn whole at the next frame, changed or not: its context is new or
    // the window system showed, sized, restored or exposed it. The frame that draws clears it.
    bool redrawNeeded = true;

protected:
    // Binds the queued events to the application's pending-event queue (when there is one).
    Display(int width, int height);

    // Deleted by the platform display's destructor, which nulls it.
    RenderContext* renderContext = nullptr;
    std::array<std::int32_t, KEY_COUNT> keyStates{};
    std::unordered_map<int, Event<Shortcut>*> shortcutEvents;
    int cursorShape = 1;
    std::deque<int> cursorStack;
    GUI* gui = nullptr;

    // For the platform display's destructor: the GUI goes while the context is still alive.
    void DeleteGUI();

private:
    // The first handler of every shortcut event: consumes the shortcut while a menu is open.
    bool HoldShortcutUnderMenu(const void* sender, const Shortcut& shortcut);
};

}
