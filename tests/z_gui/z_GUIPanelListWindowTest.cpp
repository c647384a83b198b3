// A panel list filling a real window: a header click through the window closes its panel over
// the animation's length on the GUI clock, and the panel below moves up on screen.
#include "GUIWindowTestSupport.h"
#include "z_GUIClock.h"
#include "z_GUIPanelList.h"

#include <utility>

namespace
{

using z::ColorRGBA;

const ColorRGBA kPanelGreen(0.0f, 1.0f, 0.0f, 1.0f);
const ColorRGBA kPanelBlue(0.0f, 0.0f, 1.0f, 1.0f);

class GUIPanelListWindow : public quorbel::test::GUIWindowTest
{
protected:
    void SetUp() override
    {
        GUIWindowTest::SetUp();
        list = new z::GUIPanelList();
        list->SetFrame({0, 0, float(kWidth), float(kHeight)});
        gui->AddView(list);
        list->release();
        const std::pair<const char*, ColorRGBA> panels[] = {{"green", kPanelGreen}, {"blue", kPanelBlue}};
        for (const auto& [title, colour] : panels)
        {
            auto* content = new z::GUIView(z::Rectangle<float>(0, 0, 100, 60), colour);
            content->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1, 1});
            list->AddPanel(title, content);
            content->release();
        }
        list->toggledEvent.AddHandler(
            z::EventHandler<GUIPanelListWindow, z::VoidEventArg>(this, &GUIPanelListWindow::OnToggled));
        Frame(2);
    }
    void TearDown() override
    {
        list->toggledEvent.RemoveHandler(
            z::EventHandler<GUIPanelListWindow, z::VoidEventArg>(this, &GUIPanelListWindow::OnToggled));
        GUIWindowTest::TearDown();
    }
    bool OnToggled(const void*, const z::VoidEventArg&)
    {
        ++toggles;
        return false;
    }

    z::GUIPanelList* list = nullptr;
    int toggles = 0;
};

TEST_F(GUIPanelListWindow, HeaderClickClosesThePanelOverItsAnimation)
{
    z::GUIClock::Scope clock(1000);
    // Green content under its header (0..25), then the blue panel's header and content.
    EXPECT_TRUE(Near(Capture().At(100, 70), kPanelGreen, 0.02f));
    Click(100, 12);
    EXPECT_EQ(1, toggles);
    EXPECT_FALSE(list->IsPanelExpanded(0));
    // 60 / 25 + 50 ms: half way the panel is between its two heights.
    clock.Advance(26);
    Frame();
    const float height = list->GetPanelContainer()->children[0]->frame.h;
    EXPECT_GT(height, 25.0f);
    EXPECT_LT(height, 86.0f);
    clock.Advance(30);
    Frame(3);
    EXPECT_EQ(25.0f, list->GetPanelContainer()->children[0]->frame.h);
    EXPECT_TRUE(Near(Capture().At(100, 70), kPanelBlue, 0.02f));
    EXPECT_EQ(1, toggles);
}

}
