#pragma once
#include "z_Display.h"

#include <functional>
#include <vector>

namespace z
{

class Graphics2D;
class GUIView;

// The GUI root of one display, built by the display's first GetGUI and deleted by the display
// while the display's render context is current. Owns the display's 2D renderer.
// Stand-in until the view tree lands: it holds no views, only the keyboard focus and the open
// popups (neither owned), and answers the display's events as far as the display relies on
// them. Main thread only.
class GUI
{
public:
    explicit GUI(Display* display);
    virtual ~GUI();
    GUI(const GUI&) = delete;
    GUI& operator=(const GUI&) = delete;

    Display* GetDisplay() const { return display; }
    Graphics2D* GetGraphics2D() const { return graphics; }

    // ---- Frame (inside the application's render hook) ----

    // Resets the 2D renderer, lets drawViews draw, and flushes through the current render context.
    void Render();
    // Stands in for the view tree's drawing.
    std::function<void(Graphics2D&)> drawViews;

    // ---- Focus and popups ----

    // Drops the keyboard focus.
    void ClearFocus();
    // Ends the display's text input for the old focus view.
    void SetFocus(GUIView* view);
    GUIView* GetFocus() const { return focus; }
    void OpenPopup(GUIView* popup);
    // Newest first.
    void CloseAllPopups();
    const std::vector<GUIView*>& GetPopups() const { return popups; }

private:
    bool OnResize(const void* sender, const Display::ResizeEventData& data);
    bool OnOrientation(const void* sender, const DisplayOrientation::Type& orientation);
    bool OnKey(const void* sender, const Display::KeyEventData& data);
    bool OnText(const void* sender, const std::string& text);
    bool OnTextEdit(const void* sender, const Display::TextEditEventData& data);
    bool OnScroll(const void* sender, const Display::ScrollEventData& data);
    bool OnPointer(const void* sender, const std::vector<Pointer>& pointers);

    Display* display;
    Graphics2D* graphics;
    GUIView* focus = nullptr;
    std::vector<GUIView*> popups;
};

}
