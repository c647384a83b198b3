#pragma once
#include "z_Display.h"

#include <vector>

namespace z
{

class GUIView;

// The GUI root of one display, built by the display's first GetGUI and deleted by the display.
// Stand-in until the view tree lands: it holds no views, only the keyboard focus, the open
// popups (neither owned) and the display's 2D renderer, and it answers the display's events as
// far as the display relies on it. Main thread only.
class GUI
{
public:
    explicit GUI(Display* display);
    virtual ~GUI();
    GUI(const GUI&) = delete;
    GUI& operator=(const GUI&) = delete;

    Display* GetDisplay() const { return display; }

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
    GUIView* focus = nullptr;
    std::vector<GUIView*> popups;
};

}
