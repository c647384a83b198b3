#pragma once
// A GUI root without a window for the menu family's tests: pointer records go in through the
// display's pointer event, as the window system's would, so the root's popup routing runs.
#include "z_EventHandler.h"
#include "z_GUI.h"
#include "z_Pointer.h"

#include "DisplayTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quorbel::test
{

// Counts the notifications of a void event and what a probe saw at each of them.
class VoidRecorder
{
public:
    template <class Probe>
    VoidRecorder(z::Event<z::VoidEventArg>& event, Probe probe) : see(probe)
    {
        event.AddHandler(z::EventHandler<VoidRecorder, z::VoidEventArg>(this, &VoidRecorder::On));
    }
    explicit VoidRecorder(z::Event<z::VoidEventArg>& event) : VoidRecorder(event, [] { return 0; }) {}

    bool On(const void* sender, const z::VoidEventArg&)
    {
        senders.push_back(sender);
        seen.push_back(see());
        return false;
    }

    std::function<int()> see;
    std::vector<const void*> senders;
    // What the probe answered at each notification.
    std::vector<int> seen;
};

// A 300 x 200 root on a display without a window.
class MenuRootTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = MakeRecordingDevice("TEST");
        gui = display.GetGUI();
        z::Display::SetCurrent(&display);
    }

    // State 1 down, 2 move, 3 up, 4 cancel; root coordinates.
    void Pointer(int state, float x, float y)
    {
        z::Pointer record;
        record.id = 0;
        record.x = x;
        record.y = y;
        record.state = state;
        display.pointerEvent.Notify(&display, {record});
    }
    void Click(float x, float y)
    {
        Pointer(1, x, y);
        Pointer(3, x, y);
    }

    // Lays the root's tree out the way frames do, a few passes for bars that change the layout.
    void Layout()
    {
        for (int i = 0; i < 4; ++i)
        {
            gui->UpdateLayout();
            gui->GetOverlay()->UpdateLayout();
        }
    }

    RenderDeviceGuard guard;
    RecordingRenderDevice* device = nullptr;
    TestDisplay display;
    z::GUI* gui = nullptr;
};

}
