#pragma once
// A windowless display made current, its GUI root, and pointer and key records raised through
// the display's events, for driving dialogs headless.
#include "z_Display.h"
#include "z_GUI.h"
#include "z_GUIView.h"
#include "z_Pointer.h"

#include "DisplayTestSupport.h"
#include "RecordingRenderDevice.h"

#include <gtest/gtest.h>

#include <glm/vec2.hpp>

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

class GUIDialogFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = MakeRecordingDevice("TEST");
        z::Display::SetCurrent(&display);
        gui = display.GetGUI();
    }

    void Pointer(int state, glm::vec2 p, int id = 0)
    {
        z::Pointer record;
        record.id = id;
        record.x = p.x;
        record.y = p.y;
        record.state = state;
        display.pointerEvent.Notify(&display, {record});
    }
    void Click(glm::vec2 p)
    {
        Pointer(z::PointerState::DOWN, p);
        Pointer(z::PointerState::UP, p);
    }
    void Key(int key, int action) { display.keyEvent.Notify(&display, z::Display::KeyEventData{key, action, 0, 0.0}); }
    void KeyPress(int key)
    {
        Key(key, 2);
        Key(key, 0);
    }
    // The centre of a view of the modal, in root coordinates, after the layout ran.
    static glm::vec2 Centre(z::GUIView* view)
    {
        z::GUIView* top = view;
        while (top->parent != nullptr)
            top = top->parent;
        // Children lay out before their parent sizes them: one pass per level settles the tree,
        // as the drawing's top-down pass does at once.
        for (int pass = 0; pass < 8; ++pass)
            top->UpdateLayout();
        return view->ConvertToRoot({view->frame.x + view->frame.w * 0.5f, view->frame.y + view->frame.h * 0.5f});
    }

    CurrentDisplayGuard currentDisplay; // first: restored last
    RenderDeviceGuard guard;
    RecordingRenderDevice* device = nullptr;
    TestDisplay display;
    z::GUI* gui = nullptr;
};

}
