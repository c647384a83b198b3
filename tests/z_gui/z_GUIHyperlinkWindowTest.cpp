// A hyperlink in a real window: the root's hover tracking shows the pointing hand over it.
#include "GUIWindowTestSupport.h"
#include "z_GUIHyperlink.h"

namespace
{

class GUIHyperlinkWindow : public quorbel::test::GUIWindowTest
{
};

TEST_F(GUIHyperlinkWindow, PointingHandWhileHoveredAndClicksFire)
{
    auto* link = new z::GUIHyperlink("Quorbel", 12, {1, 2});
    link->url.clear(); // nothing to open here
    link->SetFrame({20, 20, 100, 20});
    gui->AddView(link);
    link->release();
    int clicks = 0;
    struct Counter
    {
        bool On(const void*, const z::VoidEventArg&)
        {
            ++*count;
            return false;
        }
        int* count;
    } counter{&clicks};
    const z::EventHandler<Counter, z::VoidEventArg> handler(&counter, &Counter::On);
    link->clickEvent.AddHandler(handler);
    Frame(); // the first draw fits the width to the text
    ASSERT_LT(link->frame.w, 100.0f);

    Hover(25, 30);
    Frame();
    EXPECT_EQ(6, display->GetCursorShape());
    Click(25, 30);
    EXPECT_EQ(1, clicks);
    Hover(250, 200);
    Frame();
    EXPECT_TRUE(display->GetCursorStack().empty());
    EXPECT_EQ(1, display->GetCursorShape());
    link->clickEvent.RemoveHandler(handler);
}

}
