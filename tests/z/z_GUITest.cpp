#include "z_GUI.h"

#include "z_Color.h"
#include "z_Graphics2D.h"
#include "z_Rectangle.h"

#include "DisplayTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using quorbel::test::TestDisplay;

// The GUI root of a display without a window; its 2D renderer needs a render device for the
// glyph atlas, a recording one here.
class GUITest : public ::testing::Test
{
protected:
    void SetUp() override { device = quorbel::test::MakeRecordingDevice("TEST"); }

    quorbel::test::RenderDeviceGuard guard;
    quorbel::test::RecordingRenderDevice* device = nullptr;
};

TEST_F(GUITest, ResizeClosesPopupsAndTakesTheNewRectangle)
{
    TestDisplay display;
    z::GUI* gui = display.GetGUI();
    EXPECT_EQ(gui->GetGraphics2D()->GetViewport(), z::Rectangle<std::int32_t>(0, 0, 300, 200));
    auto* popup = reinterpret_cast<z::GUIView*>(&display); // the stand-in never touches its views
    gui->OpenPopup(popup);
    gui->OpenPopup(popup);
    display.OnSize(640, 480);
    EXPECT_TRUE(gui->GetPopups().empty());
    EXPECT_EQ(gui->GetGraphics2D()->GetViewport(), z::Rectangle<std::int32_t>(0, 0, 640, 480));
    EXPECT_FLOAT_EQ(gui->GetGraphics2D()->GetContentScale(), display.GetContentScale());

    gui->OpenPopup(popup);
    display.OnOrientation(z::DisplayOrientation::PORTRAIT);
    EXPECT_TRUE(gui->GetPopups().empty());
}

TEST_F(GUITest, PointerRecordsMakeItsDisplayCurrent)
{
    TestDisplay display;
    display.GetGUI();
    z::Display::SetCurrent(nullptr);
    display.pointerEvent.Notify(&display, {z::Pointer{}});
    EXPECT_EQ(z::Display::GetCurrent(), &display);
}

TEST_F(GUITest, NewFocusEndsTheDisplaysTextEdit)
{
    TestDisplay display;
    z::GUI* gui = display.GetGUI();
    auto* view = reinterpret_cast<z::GUIView*>(&display);
    gui->SetFocus(view);
    gui->SetFocus(view); // no change
    EXPECT_EQ(gui->GetFocus(), view);
    EXPECT_EQ(display.textEditsEnded, 1);
    gui->ClearFocus();
    EXPECT_EQ(gui->GetFocus(), nullptr);
}

TEST_F(GUITest, RenderStartsAFreshFrameAndFlushesThroughTheCurrentContext)
{
    TestDisplay display;
    z::GUI* gui = display.GetGUI();
    std::unique_ptr<z::RenderContext> context(device->CreateRenderContext({}));
    auto* recording = static_cast<quorbel::test::RecordingRenderContext*>(context.get());
    z::Graphics2D& graphics = *gui->GetGraphics2D();
    graphics.FillRect({0, 0, 10, 10}, z::ColorRGBA(1, 0, 0, 1)); // left over: dropped by the reset
    gui->drawViews = [](z::Graphics2D& g) { g.FillRect({0, 0, 20, 20}, z::ColorRGBA(0, 1, 0, 1)); };
    gui->Render();
    ASSERT_EQ(recording->draws.size(), 1u);
    EXPECT_EQ(recording->draws[0].count, 6); // one rectangle: the leftover went with the reset
    EXPECT_EQ(recording->viewport, (z::RenderContext::Viewport{0, 0, 300, 200}));

    gui->drawViews = nullptr;
    gui->Render();
    EXPECT_EQ(recording->draws.size(), 1u);
}

}
