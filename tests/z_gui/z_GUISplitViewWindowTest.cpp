// A split view filling a real window: a double click from the window system collapses and
// restores it, and hovering the splitter shows the resize cursor of its orientation.
#include "GUIWindowTestSupport.h"
#include "z_GUISplitView.h"

#include <cmath>
#include <string>

namespace
{

class GUISplitViewWindow : public quorbel::test::GUIWindowTest
{
protected:
    void SetUp() override
    {
        GUIWindowTest::SetUp();
        split = new z::GUISplitView();
        split->SetFrame({0, 0, float(kWidth), float(kHeight)});
        gui->AddView(split);
        split->release();
        Frame();
    }

    // A real double click of the window system (two clicks 100 ms apart) at the point.
    ::testing::AssertionResult DoubleClick(float x, float y)
    {
        const std::string window = WindowID(display->title);
        if (window.empty())
            return ::testing::AssertionFailure() << "no window";
        // The button records take the position the fixture presents.
        MoveTo(x, y);
        return XDoTool({"mousemove", "--window", window, std::to_string(int(x)), std::to_string(int(y)), "click",
                        "--repeat", "2", "--delay", "100", "1"});
    }

    float SplitterMiddle() const { return std::floor(split->splitter->frame.x + split->splitter->frame.w / 2.0f); }

    z::GUISplitView* split = nullptr;
};

TEST_F(GUISplitViewWindow, DoubleClickCollapsesAndASecondRestores)
{
    split->SetSplitPosition(0.3f);
    Frame();
    ASSERT_TRUE(DoubleClick(SplitterMiddle(), 120));
    EXPECT_EQ(0.0f, split->GetSplitPosition());
    EXPECT_FALSE(split->firstPane->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_EQ(0.0f, split->splitter->frame.x);
    ASSERT_TRUE(DoubleClick(SplitterMiddle(), 120));
    EXPECT_FLOAT_EQ(0.3f, split->GetSplitPosition());
    EXPECT_TRUE(split->firstPane->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_FALSE(split->IsDragging());
}

TEST_F(GUISplitViewWindow, HoveredSplitterShowsTheCursorOfItsOrientation)
{
    Hover(SplitterMiddle(), 120);
    Frame();
    EXPECT_EQ(split->splitter, z::GUIView::hoveredView);
    EXPECT_EQ(7, display->GetCursorShape());
    Hover(20, 20);
    Frame();
    EXPECT_TRUE(display->GetCursorStack().empty());

    split->SetOrientation(1);
    Frame();
    Hover(160, split->splitter->frame.y + 4);
    Frame();
    EXPECT_EQ(8, display->GetCursorShape());
}

}
