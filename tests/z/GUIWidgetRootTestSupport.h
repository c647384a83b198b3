#pragma once
// A GUI root on a display without a window, for driving widgets through the root's pointer
// routing (capture, hover) as the window system would, and for popups and the cursor stack:
// as a test fixture or as a member of a test's own fixture.
#include "z_Display.h"
#include "z_GUI.h"
#include "z_Pointer.h"
#include "z_RenderContext.h"

#include "DisplayTestSupport.h"
#include "GUIWidgetTestSupport.h"
#include "RecordingRenderDevice.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

// Pointer, key and text records through a display's events, as the window system delivers them.
class GUIRootInput
{
public:
    explicit GUIRootInput(z::Display& display) : target(display) {}

    void Pointer(int state, float x, float y, int button = 0, int clickCount = 1, int id = 0)
    {
        z::Pointer record;
        record.id = id;
        record.x = x;
        record.y = y;
        record.state = state;
        record.button = button;
        record.clickCount = clickCount;
        target.pointerEvent.Notify(&target, {record});
    }
    void Down(float x, float y, int button = 0) { Pointer(z::PointerState::DOWN, x, y, button); }
    void Move(float x, float y, int button = 0) { Pointer(z::PointerState::MOVE, x, y, button); }
    void Up(float x, float y, int button = 0) { Pointer(z::PointerState::UP, x, y, button); }
    void Click(float x, float y, int button = 0)
    {
        Down(x, y, button);
        Up(x, y, button);
    }
    // Two clicks, the second press and release carrying click count 2.
    void DoubleClick(float x, float y)
    {
        Click(x, y);
        Pointer(z::PointerState::DOWN, x, y, 0, 2);
        Pointer(z::PointerState::UP, x, y, 0, 2);
    }
    // action 2 pressed, 0 released.
    void Key(int key, int action, int modifiers = 0)
    {
        target.keyEvent.Notify(&target, z::Display::KeyEventData{key, action, modifiers, 0.0});
    }
    void Type(const std::string& text) { target.textEvent.Notify(&target, text); }

private:
    z::Display& target;
};

// A 300 x 200 root, current while the fixture lives. Its renderer and `drawing` share the font
// resources of the recording device, made before the root and released after it.
class GUIWidgetRoot : public ::testing::Test, protected GUIRootInput
{
protected:
    GUIWidgetRoot() : GUIRootInput(display)
    {
        gui = display.GetGUI();
        z::Display::SetCurrent(&display);
    }
    ~GUIWidgetRoot() override { z::GUIView::hoveredView = nullptr; }

    CurrentDisplayGuard currentGuard; // first: restored last
    GUIDrawing drawing;
    TestDisplay display;
    z::GUI* gui = nullptr;
};

// The same root as a member of a test's own fixture, on a plain recording device, with hover
// tracked through a render pass.
class GUIRootHarness : public GUIRootInput
{
public:
    GUIRootHarness() : GUIRootInput(display)
    {
        device = MakeRecordingDevice("TEST");
        gui = display.GetGUI();
    }
    ~GUIRootHarness() { z::GUIView::hoveredView = nullptr; }
    GUIRootHarness(const GUIRootHarness&) = delete;
    GUIRootHarness& operator=(const GUIRootHarness&) = delete;

    // One render pass with the window focused and the cursor there: hover is tracked.
    void HoverAt(float x, float y)
    {
        if (!context)
            context.reset(device->CreateRenderContext({}));
        z::Display::SetCurrent(&display);
        display.focused = true;
        display.cursorPosition[0] = x;
        display.cursorPosition[1] = y;
        gui->Render();
    }

    // Adds the view to the root and keeps a reference of the test's own.
    template <class T>
    Poco::AutoPtr<T> Add(T* view)
    {
        gui->AddView(view);
        return Poco::AutoPtr<T>(view);
    }

    RenderDeviceGuard guard;
    RecordingRenderDevice* device = nullptr;
    std::unique_ptr<z::RenderContext> context;
    TestDisplay display;
    z::GUI* gui = nullptr;
};

}
