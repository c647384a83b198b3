#pragma once
// A GUI root on a display without a window, for driving widgets through the root's pointer
// routing (capture, hover) as the window system would, and for popups and the cursor stack.
#include "z_Display.h"
#include "z_GUI.h"
#include "z_Pointer.h"

#include "DisplayTestSupport.h"
#include "GUIWidgetTestSupport.h"

#include <gtest/gtest.h>

namespace quorbel::test
{

// Puts the process-wide current display back.
class CurrentDisplayGuard
{
public:
    CurrentDisplayGuard() : saved(z::Display::GetCurrent()) {}
    ~CurrentDisplayGuard() { z::Display::SetCurrent(saved); }
    CurrentDisplayGuard(const CurrentDisplayGuard&) = delete;
    CurrentDisplayGuard& operator=(const CurrentDisplayGuard&) = delete;

private:
    z::Display* saved;
};

// A 300 x 200 root, current while the fixture lives. Its renderer and `drawing` share the font
// resources of the recording device, made before the root and released after it.
class GUIWidgetRoot : public ::testing::Test
{
protected:
    GUIWidgetRoot()
    {
        gui = display.GetGUI();
        z::Display::SetCurrent(&display);
    }
    ~GUIWidgetRoot() override { z::GUIView::hoveredView = nullptr; }

    // One record through the display's pointer event, as the window system delivers it.
    void Pointer(int state, float x, float y, int id = 0)
    {
        z::Pointer record;
        record.id = id;
        record.x = x;
        record.y = y;
        record.state = state;
        display.pointerEvent.Notify(&display, {record});
    }
    void Down(float x, float y) { Pointer(z::PointerState::DOWN, x, y); }
    void Move(float x, float y) { Pointer(z::PointerState::MOVE, x, y); }
    void Up(float x, float y) { Pointer(z::PointerState::UP, x, y); }
    void Click(float x, float y)
    {
        Down(x, y);
        Up(x, y);
    }
    void Key(int key, int action, int modifiers = 0)
    {
        display.keyEvent.Notify(&display, z::Display::KeyEventData{key, action, modifiers, 0.0});
    }
    void Type(const std::string& text) { display.textEvent.Notify(&display, text); }

    CurrentDisplayGuard currentGuard; // first: restored last
    GUIDrawing drawing;
    TestDisplay display;
    z::GUI* gui = nullptr;
};

}
