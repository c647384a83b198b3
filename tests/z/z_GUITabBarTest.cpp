/*
 * Drives a four-tab GUITabBar inside a plain root view and checks its structure, tab bookkeeping,
 * selection events, scrolling and vertical layout. The fixture builds the bar once per test and
 * runs the layout passes. Tests then call bar methods or feed pointer events straight to its
 * buttons, and advance the scoped GUIClock so the shared GUIAnimator can finish slides. The scroll
 * offset is a 0-to-1 fraction of the overflow, so kStep expresses one three-quarter-tab step as
 * such a fraction. ChosenRecorder subscribes to tabChosenEvent and keeps every index it sees, in
 * order.
 */
#include "z_GUITabBar.h"

#include "ReleaseView.h"
#include "z_EventHandler.h"
#include "z_GUIAnimator.h"
#include "z_GUIButton.h"
#include "z_GUIClock.h"
#include "z_GUILabel.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITheme.h"

#include "GUIWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

class ChosenRecorder
{
public:
    explicit ChosenRecorder(z::GUITabBar& bar)
    {
        bar.tabChosenEvent.AddHandler(z::EventHandler<ChosenRecorder, unsigned long>(this, &ChosenRecorder::On));
    }
    // Returning false leaves the event unconsumed, so any handler added after this one still sees
    // it.
    bool On(const void*, const unsigned long& index)
    {
        chosen.push_back(index);
        return false;
    }
    std::vector<unsigned long> chosen;
};

z::GUIStandardIcon* Icon(z::GUIButton* button)
{
    // The dynamic_cast yields null when the child named "icon" is not a GUIStandardIcon.
    return dynamic_cast<z::GUIStandardIcon*>(button->FindView("icon"));
}

}

// A bar 300 x 30 at the root's origin with four tabs "A" to "D" (110 wide each): the strip
// (443) overflows the container (300 - 2 x 30 scroll buttons - 2 x 1 spacing = 238) by 205.
class GUITabBar : public ::testing::Test
{
protected:
    GUITabBar()
    {
        root.reset(new z::GUIView({0, 0, 800, 600}, {0, 0, 0, 0}));
        bar = new z::GUITabBar();
        root->AddView(bar);
        // AddView gave the root its own reference, so dropping the creator's reference leaves the
        // bar owned by the root and freed with it.
        bar->release();
        bar->SetFrame({0, 0, 300, 30});
        for (const char* title : {"A", "B", "C", "D"})
            bar->AddTab(title);
        Layout();
    }

    // Repeats the root's layout pass so that frames depending on sizes set in an earlier pass have
    // settled before any assertion.
    void Layout()
    {
        for (int i = 0; i < 4; ++i)
            root->UpdateLayout();
    }

    // Runs the animator to its end on the test clock.
    void Settle()
    {
        for (int i = 0; i < 4; ++i)
        {
            // Each round moves the clock a full second, far beyond the 82.5 ms that one step's
            // slide lasts, so four rounds finish any queued slide. Update then reads the advanced
            // clock, and Layout places the moved strip.
            clock.Advance(1000);
            z::GUIAnimator::GetInstance()->Update(0);
            Layout();
        }
    }

    void ClickButton(z::GUIButton* button)
    {
        // Presses and releases 5 units inside the button's corner, given in root coordinates as
        // the pointer handlers receive them.
        const glm::vec2 c = button->ConvertToRoot({button->frame.x + 5, button->frame.y + 5});
        button->OnPointerDown(0, c.x, c.y, 0);
        button->OnPointerUp(0, c.x, c.y, 0);
    }

    // The GUI clock reads 1000 ms for the test's lifetime, and the hold-repeat test sets absolute
    // times from this start.
    z::GUIClock::Scope clock{1000};
    std::unique_ptr<z::GUIView, quorbel::test::ReleaseView> root;
    z::GUITabBar* bar = nullptr;
    // A step moves 0.75 x 110 = 82.5 px, and the offset is a fraction of the 205 px overflow, so
    // one step adds 82.5 / 205 ≈ 0.402.
    static constexpr float kStep = 110.0f / 205.0f * 0.75f;
};

TEST_F(GUITabBar, BuildsScrollButtonsAroundAStripOfTabs)
{
    ASSERT_EQ(bar->children.size(), 3u);
    EXPECT_EQ(bar->children[0], bar->GetBackButton());
    EXPECT_EQ(bar->children[1], bar->GetStripContainer());
    EXPECT_EQ(bar->children[2], bar->GetForwardButton());
    EXPECT_EQ(bar->GetStrip()->parent, bar->GetStripContainer());
    EXPECT_TRUE(bar->GetFlag(z::GUIViewFlag::SCROLL));
    EXPECT_EQ(Icon(bar->GetBackButton())->type, z::GUIStandardIcon::TRIANGLE_LEFT);
    EXPECT_EQ(Icon(bar->GetForwardButton())->type, z::GUIStandardIcon::TRIANGLE_RIGHT);
    EXPECT_EQ(bar->GetStrip()->frame.w, 443.0f);
    EXPECT_EQ(bar->GetStripContainer()->frame.w, 238.0f);
    EXPECT_TRUE(bar->GetBackButton()->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_TRUE(bar->GetStripContainer()->GetFlag(z::GUIViewFlag::CLIP));

    z::GUIButton* tab = bar->GetTabButton(1);
    ASSERT_NE(tab, nullptr);
    // Every tab holds its on state after a click, which the selection checks read back through
    // IsOn.
    EXPECT_TRUE(tab->holdState);
    EXPECT_TRUE(tab->label->textShadow);
    EXPECT_EQ(tab->frame.w, 110.0f);
    EXPECT_EQ(tab->frame.h, 30.0f);
    EXPECT_EQ(tab->backgroundColor, z::GUITheme::GetInstance()->GetColor("tabPanel.header.background.off"));
    EXPECT_EQ(tab->label->foregroundColor, z::GUITheme::GetInstance()->GetColor("tabPanel.header.text.off"));

    // The scroll buttons take the hits on their icons.
    const glm::vec2 onIcon = bar->GetForwardButton()->ConvertToRoot(
        {bar->GetForwardButton()->frame.x + 15, bar->GetForwardButton()->frame.y + 15});
    EXPECT_EQ(root->HitTest(onIcon, z::GUIViewFlag::ANY), bar->GetForwardButton());

    // Two tabs fit: no scroll buttons, no clipping.
    bar->RemoveTab(3);
    bar->RemoveTab(2);
    // Two tabs need 2 x 110 + 1 = 221, which fits the 300-wide bar, so layout hides both buttons
    // and turns the clip off.
    Layout();
    EXPECT_FALSE(bar->GetBackButton()->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_FALSE(bar->GetForwardButton()->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_FALSE(bar->GetStripContainer()->GetFlag(z::GUIViewFlag::CLIP));
}

TEST_F(GUITabBar, TabOperationsSelectWithoutEventsAndIgnoreBadIndices)
{
    ChosenRecorder recorder(*bar);
    bar->SetSelectedTab(2);
    EXPECT_TRUE(bar->GetTabButton(2)->IsOn());
    EXPECT_EQ(bar->GetTabButton(2)->backgroundColor, bar->GetTabBackgroundColorOn());
    // Removing tab 0 shifts B, C and D down but keeps the stored index at 2. The selection now
    // names D, while C's button, now at index 1, still shows on.
    bar->RemoveTab(0);
    EXPECT_EQ(bar->GetSelectedTab(), 2);
    EXPECT_EQ(bar->GetTabTitle(2), "D");
    EXPECT_TRUE(bar->GetTabButton(1)->IsOn()) << "the formerly selected button stays on";
    // Removing the tab that the index points at clears the selection to -1.
    bar->RemoveTab(2);
    EXPECT_EQ(bar->GetSelectedTab(), -1);
    bar->InsertTab(0, "Z");
    // An index past the end appends, so the tabs read Z, B, C, E.
    bar->InsertTab(99, "E");
    EXPECT_EQ(bar->GetTabTitle(0), "Z");
    EXPECT_EQ(bar->GetTabTitle(3), "E");
    bar->SetTabTitle(3, "F");
    EXPECT_EQ(bar->GetTabTitle(3), "F");
    bar->SetTabVisible(3, false);
    EXPECT_FALSE(bar->IsTabVisible(3));
    EXPECT_TRUE(recorder.chosen.empty());

    // 4 is one past the end and size_t(-1) is the largest index. Every indexed call rejects both
    // without touching the four tabs.
    for (std::size_t bad : {std::size_t(4), std::size_t(-1)})
    {
        bar->RemoveTab(bad);
        bar->SetTabTitle(bad, "x");
        bar->SetTabVisible(bad, true);
        EXPECT_EQ(bar->GetTabButton(bad), nullptr);
        EXPECT_EQ(bar->GetTabTitle(bad), "");
        EXPECT_FALSE(bar->IsTabVisible(bad));
    }
    // An out-of-range selection is stored as given rather than refused.
    bar->SetSelectedTab(7);
    EXPECT_EQ(bar->GetSelectedTab(), 7);
    EXPECT_EQ(bar->GetTabCount(), 4u);

    // Sizes and colours reach every tab; new tabs take them too.
    bar->SetTabWidth(80);
    // A NaN height is refused, and the height stays at 30.
    bar->SetTabHeight(std::nanf(""));
    EXPECT_EQ(bar->GetTabButton(0)->frame.w, 80.0f);
    EXPECT_EQ(bar->GetTabHeight(), 30.0f);
    const z::ColorRGBA red(1, 0, 0, 1);
    bar->SetTabTextColorOff(red);
    bar->AddTab("G");
    EXPECT_EQ(bar->GetTabButton(0)->label->foregroundColor, red);
    EXPECT_EQ(bar->GetTabButton(4)->label->foregroundColor, red);
    EXPECT_EQ(bar->GetTabButton(4)->frame.w, 80.0f);
    bar->RemoveAllTabs();
    EXPECT_EQ(bar->GetTabCount(), 0u);
    EXPECT_EQ(bar->GetSelectedTab(), -1);
}

TEST_F(GUITabBar, ClickingATabSelectsItAndFiresEveryTime)
{
    ChosenRecorder recorder(*bar);
    ClickButton(bar->GetTabButton(1));
    // Clicking the tab that is already selected fires tabChosenEvent again with the same index.
    ClickButton(bar->GetTabButton(1));
    EXPECT_EQ(recorder.chosen, (std::vector<unsigned long>{1, 1}));
    EXPECT_EQ(bar->GetSelectedTab(), 1);
    EXPECT_TRUE(bar->GetTabButton(1)->IsOn());
    ClickButton(bar->GetTabButton(0));
    // Selecting tab 0 turns tab 1's button off, so only one tab is on at a time.
    EXPECT_FALSE(bar->GetTabButton(1)->IsOn());
    EXPECT_EQ(recorder.chosen.back(), 0u);
}

TEST_F(GUITabBar, ScrollStepsMoveThreeQuartersOfATabWithinTheStrip)
{
    ClickButton(bar->GetForwardButton());
    // The click moves the target offset at once. The strip itself reaches -82.5 px only after the
    // slide has run.
    EXPECT_FLOAT_EQ(bar->GetScrollOffset(), kStep);
    Settle();
    EXPECT_NEAR(bar->GetStrip()->frame.x, -205.0f * kStep, 0.01f);
    EXPECT_NEAR(bar->GetStrip()->frame.x, -0.75f * 110.0f, 0.01f);

    // The wheel: dy > 0 back, anything else (0 included) forward.
    bar->OnScroll(0, 0, 0, 0);
    EXPECT_FLOAT_EQ(bar->GetScrollOffset(), 2 * kStep);
    bar->OnScroll(0, 0, 0, 1);
    EXPECT_FLOAT_EQ(bar->GetScrollOffset(), kStep);
    // Five more steps would give 6 x 0.402 ≈ 2.41, so the offset is clamped to exactly 1.0 and the
    // strip to the full -205 overflow.
    for (int i = 0; i < 5; ++i)
        ClickButton(bar->GetForwardButton());
    EXPECT_EQ(bar->GetScrollOffset(), 1.0f);
    Settle();
    EXPECT_NEAR(bar->GetStrip()->frame.x, -205.0f, 0.01f);
    for (int i = 0; i < 5; ++i)
        ClickButton(bar->GetBackButton());
    EXPECT_EQ(bar->GetScrollOffset(), 0.0f);

    // Once the tabs fit, the buttons go and the strip slides back to its start.
    bar->OnScroll(0, 0, 0, -1);
    Settle();
    // With two tabs (221 wide) nothing overflows any more. Layout resets the offset to 0, and the
    // strip slides back from -82.5.
    bar->RemoveTab(3);
    bar->RemoveTab(2);
    Layout();
    Settle();
    EXPECT_EQ(bar->GetScrollOffset(), 0.0f);
    EXPECT_EQ(bar->GetStrip()->frame.x, 0.0f);

    // Buttons forced on with a strip that fits: a step leaves the strip at its start.
    bar->SetScrollButtonMode(1);
    Layout();
    ClickButton(bar->GetForwardButton());
    bar->OnScroll(0, 0, 0, -1);
    EXPECT_EQ(bar->GetScrollOffset(), 0.0f);
    Settle();
    EXPECT_EQ(bar->GetStrip()->frame.x, 0.0f);
}

TEST_F(GUITabBar, SlideIsNotRestartedByItsOwnSteps)
{
    ClickButton(bar->GetForwardButton());
    const z::GUIAnimator::AnimationInfo* slide = z::GUIAnimator::GetInstance()->FindAnimation(bar->GetStrip());
    ASSERT_NE(slide, nullptr);
    const double started = slide->startTime;
    // The slide lasts one millisecond per pixel moved: 205 x kStep = 82.5 px gives 82.5 ms.
    EXPECT_NEAR(slide->duration, 205.0f * kStep, 0.01);
    // Half way, on the clock: the strip is between its ends and the same slide goes on.
    clock.Advance(slide->duration / 2);
    z::GUIAnimator::GetInstance()->Update(0);
    slide = z::GUIAnimator::GetInstance()->FindAnimation(bar->GetStrip());
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->startTime, started);
    EXPECT_NEAR(bar->GetStrip()->frame.x, -205.0f * kStep / 2, 0.5f);
    // The extra millisecond carries the clock past the slide's end, so the strip lands exactly on
    // -82.5.
    clock.Advance(slide->duration / 2 + 1);
    z::GUIAnimator::GetInstance()->Update(0);
    EXPECT_NEAR(bar->GetStrip()->frame.x, -205.0f * kStep, 0.01f);
}

TEST_F(GUITabBar, HeldScrollButtonRepeatsOnTheGUIClock)
{
    // Supplies the graphics that DrawContent needs. Drawing frames is what drives the hold
    // repetition.
    quorbel::test::GUIDrawing drawing;
    z::GUIButton* forward = bar->GetForwardButton();
    const glm::vec2 c = forward->ConvertToRoot({forward->frame.x + 5, forward->frame.y + 5});
    // Sets the clock to 1000 ms plus the argument, draws one frame and returns the offset that
    // frame left.
    const auto offsetAfter = [&](double atMilliseconds) {
        clock.Set(1000 + atMilliseconds);
        bar->DrawContent(*drawing.g);
        return bar->GetScrollOffset();
    };
    // The press happens at 1000 ms, so a 300 ms hold delay ends at 1300. Steps come only from
    // drawn frames, and only when more than 80 ms have passed since the last one.
    forward->OnPointerDown(0, c.x, c.y, 0);
    EXPECT_EQ(offsetAfter(300), 0.0f) << "not before 300 ms";
    EXPECT_EQ(offsetAfter(301), 0.0f) << "the first frame after starts repeating";
    EXPECT_FLOAT_EQ(offsetAfter(302), kStep) << "the next frame steps";
    EXPECT_FLOAT_EQ(offsetAfter(382), kStep) << "80 ms is not more than 80 ms";
    EXPECT_FLOAT_EQ(offsetAfter(383), 2 * kStep);
    forward->OnPointerUp(0, c.x, c.y, 0);
    EXPECT_FLOAT_EQ(bar->GetScrollOffset(), 2 * kStep) << "releasing after repetition adds no step";
    EXPECT_FLOAT_EQ(offsetAfter(1000), 2 * kStep);

    // Dragged off the button, the repetition stops at its next tick.
    forward->OnPointerDown(0, c.x, c.y, 0);
    // The clock now reads 2400 ms, 400 ms after this press. The frame is past the delay and only
    // starts repeating, without a step.
    offsetAfter(1400);
    forward->OnPointerMove(0, c.x, c.y + 100, 0);
    EXPECT_FLOAT_EQ(offsetAfter(1500), 2 * kStep);
    forward->OnPointerMove(0, c.x, c.y, 0);
    // Returning over the button does not resume the repetition: 100 ms later there is still no
    // step.
    EXPECT_FLOAT_EQ(offsetAfter(1600), 2 * kStep);
}

TEST_F(GUITabBar, LeftPositionStacksTheTabsVertically)
{
    // Position 3 stacks the tabs in a column. With a 100-high frame, two 30-high buttons and two
    // gaps leave 38, against a column of 4 x 30 + 3 = 123.
    bar->SetPosition(3);
    bar->SetFrame({0, 0, 110, 100});
    Layout();
    EXPECT_EQ(Icon(bar->GetBackButton())->type, z::GUIStandardIcon::TRIANGLE_UP);
    EXPECT_EQ(Icon(bar->GetForwardButton())->type, z::GUIStandardIcon::TRIANGLE_DOWN);
    EXPECT_EQ(Icon(bar->GetForwardButton())->frame.w, 4.0f);
    EXPECT_EQ(bar->GetForwardButton()->frame.h, 30.0f);
    // Tab 1 sits below tab 0 at 30 plus the 1-unit gap.
    EXPECT_EQ(bar->GetTabButton(1)->frame, z::Rectangle<float>(0, 31, 110, 30));
    EXPECT_EQ(bar->GetStrip()->frame.h, 123.0f);
    EXPECT_TRUE(bar->GetForwardButton()->GetFlag(z::GUIViewFlag::VISIBLE));
    ClickButton(bar->GetForwardButton());
    // 0.75 x 30 = 22.5, well inside the 123 - 38 = 85 overflow, so no clamping applies.
    Settle();
    // Three quarters of a tab height along the column.
    EXPECT_NEAR(bar->GetStrip()->frame.y, -22.5f, 0.01f);
}
