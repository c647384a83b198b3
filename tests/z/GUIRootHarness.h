#pragma once
// Widgets under the GUI root of a display without a window: pointer and key records enter
// through the display's events, so capture, hit tests, the current display and popups work as
// in the program.
#include "z_GUI.h"
#include "z_Pointer.h"
#include "z_RenderContext.h"

#include "DisplayTestSupport.h"
#include "RecordingRenderDevice.h"

#include <Poco/AutoPtr.h>

#include <memory>

namespace quorbel::test
{

class GUIRootHarness
{
public:
    GUIRootHarness()
    {
        device = MakeRecordingDevice("TEST");
        gui = display.GetGUI();
    }
    ~GUIRootHarness() { z::GUIView::hoveredView = nullptr; }
    GUIRootHarness(const GUIRootHarness&) = delete;
    GUIRootHarness& operator=(const GUIRootHarness&) = delete;

    void Pointer(int state, float x, float y, int button = 0, int clickCount = 1, int id = 0)
    {
        z::Pointer record;
        record.id = id;
        record.x = x;
        record.y = y;
        record.state = state;
        record.button = button;
        record.clickCount = clickCount;
        display.pointerEvent.Notify(&display, {record});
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
        display.keyEvent.Notify(&display, z::Display::KeyEventData{key, action, modifiers, 0.0});
    }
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
