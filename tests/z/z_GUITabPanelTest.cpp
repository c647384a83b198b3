/*
 * Builds a three-page GUITabPanel in a plain root and checks that its selected index, the visible
 * page in the page stack and the on state of the bar's tab buttons stay in step. The checks cover
 * selection, clicks, visibility changes, insertions, removals and moves of the bar to each side.
 * Tests act on the panel or click tab buttons directly, and ExpectSelected reads the page stack's
 * children and the bar's buttons to check all three at once. The panel handles its bar's
 * tabChosenEvent, consuming it, and raises its own tabChangedEvent only when the selection
 * changes.
 */
#include "z_GUITabPanel.h"

#include "ReleaseView.h"
#include "z_EventHandler.h"
#include "z_Factory.h"
#include "z_GUIButton.h"
#include "z_GUIClock.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITabBar.h"

#include "GUIMenuTestSupport.h"

#include <gtest/gtest.h>

#include <Poco/AutoPtr.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// A later handler of the bar's event: never reached while the panel consumes it.
class LateBarHandler
{
public:
    // Counts calls without consuming, so any count above zero means the event got past the panel's
    // handler.
    bool On(const void*, const unsigned long&)
    {
        ++calls;
        return false;
    }
    int calls = 0;
};

}

// A 400 x 300 panel at the root's origin with pages "p0" to "p2" under the tabs "A" to "C".
class GUITabPanel : public ::testing::Test
{
protected:
    GUITabPanel()
    {
        root.reset(new z::GUIView({0, 0, 800, 600}, {0, 0, 0, 0}));
        panel = new z::GUITabPanel();
        panel->SetFrame({0, 0, 400, 300});
        root->AddView(panel);
        // AddView gave the root its own reference, so releasing the creator's leaves the panel
        // owned by the root.
        panel->release();
        for (int i = 0; i < 3; ++i)
        {
            auto* page = new z::GUIView();
            page->name = "p" + std::to_string(i);
            panel->AddTab(std::string(1, char('A' + i)), page);
            // Each page's creator reference is dropped once the panel holds it, so the panel alone
            // keeps the page.
            page->release();
        }
        Layout();
    }

    void Layout()
    {
        for (int i = 0; i < 4; ++i)
            root->UpdateLayout();
    }

    z::GUITabBar* Bar() const { return panel->GetTabBar(); }

    void ClickTab(std::size_t index)
    {
        z::GUIButton* tab = Bar()->GetTabButton(index);
        const glm::vec2 c = tab->ConvertToRoot({tab->frame.x + 5, tab->frame.y + 5});
        tab->OnPointerDown(0, c.x, c.y, 0);
        tab->OnPointerUp(0, c.x, c.y, 0);
    }

    // The names of the visible pages.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> shown;
        for (const z::GUIView* page : panel->GetPageStack()->children)
        {
            if (page->GetFlag(z::GUIViewFlag::VISIBLE))
                shown.push_back(page->name);
        }
        return shown;
    }

    // Selected index, shown page and the tabs that are on must agree.
    void ExpectSelected(int index, std::vector<std::string> shown)
    {
        EXPECT_EQ(panel->GetSelectedTab(), index);
        EXPECT_EQ(Shown(), shown);
        for (std::size_t i = 0; i < panel->GetTabCount(); ++i)
            EXPECT_EQ(Bar()->GetTabButton(i)->IsOn(), int(i) == index) << i;
    }

    // The clock stays at 0 throughout; nothing here advances it.
    z::GUIClock::Scope clock{0};
    std::unique_ptr<z::GUIView, quorbel::test::ReleaseView> root;
    z::GUITabPanel* panel = nullptr;
};

TEST_F(GUITabPanel, NewPanelShowsNoPageUntilATabIsSelected)
{
    // A panel made by the registered "tabPanel" factory shows the defaults: a 25-high bar placed
    // first, then the page stack.
    z::FactoryBase<z::GUIView>* factory = z::FactoryBase<z::GUIView>::FindFactory("tabPanel");
    ASSERT_NE(nullptr, factory);
    Poco::AutoPtr<z::GUIView> made(factory->Create());
    auto* fresh = dynamic_cast<z::GUITabPanel*>(made.get());
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(fresh->GetTabBar()->frame.h, 25.0f);
    EXPECT_EQ(fresh->children.size(), 2u);
    EXPECT_EQ(fresh->children[0], fresh->GetTabBar());

    // The fixture's panel starts with no tab selected and every page hidden.
    ExpectSelected(-1, {});
    // Each page is its own tab scope, so Tab moves the focus only within the shown page.
    EXPECT_TRUE(panel->GetPage(1)->GetFlag(z::GUIViewFlag::TAB_SCOPE));
    panel->SelectTab(1);
    ExpectSelected(1, {"p1"});
    Layout();
    // 274 = 300 minus the 25-high bar and a 1-unit gap, and the page fills the page stack.
    EXPECT_EQ(panel->GetPage(1)->frame, z::Rectangle<float>(0, 0, 400, 274));
    // Out of range: the old page hides, nothing is marked, the index is kept as given.
    panel->SelectTab(5);
    ExpectSelected(5, {});
    EXPECT_EQ(panel->GetPage(5), nullptr);
    EXPECT_EQ(panel->GetPage(std::size_t(-1)), nullptr);

    // Pages must be free views: no tab is added for others.
    Poco::AutoPtr<z::GUIView> taken(new z::GUIView());
    root->AddView(taken);
    panel->AddTab("X", taken);
    panel->AddTab("Y", nullptr);
    // The counts stay at the fixture's three, because both the parented view and the null page
    // were refused.
    EXPECT_EQ(panel->GetTabCount(), 3u);
    EXPECT_EQ(panel->GetPageStack()->children.size(), 3u);
}

TEST_F(GUITabPanel, ClickingTheSelectedTabFiresOnlyTheBarsEvent)
{
    // Records the panel's selected index and the sender each time tabChangedEvent fires.
    quorbel::test::VoidRecorder changed(panel->tabChangedEvent, [this] { return panel->GetSelectedTab(); });
    LateBarHandler late;
    Bar()->tabChosenEvent.AddHandler(z::EventHandler<LateBarHandler, unsigned long>(&late, &LateBarHandler::On));
    ClickTab(2);
    ExpectSelected(2, {"p2"});
    // The second click on tab 2 changes nothing, so only the clicks on 2 and 0 reach
    // tabChangedEvent.
    ClickTab(2);
    ClickTab(0);
    EXPECT_EQ(changed.seen, (std::vector<int>{2, 0}));
    EXPECT_EQ(changed.senders.front(), panel);
    // The panel's handler consumes tabChosenEvent, so the handler added after it never runs.
    EXPECT_EQ(late.calls, 0);
    ExpectSelected(0, {"p0"});
}

TEST_F(GUITabPanel, HidingTheSelectedTabHidesItsPage)
{
    panel->SelectTab(1);
    // Hiding the selected tab hides its page but keeps the selection, and showing the tab again
    // brings the page back.
    panel->SetTabVisible(1, false);
    EXPECT_EQ(Shown(), std::vector<std::string>{});
    panel->SetTabVisible(1, true);
    EXPECT_EQ(Shown(), std::vector<std::string>{"p1"});
    panel->SetTabVisible(2, false);
    // Selecting a hidden tab records the index but shows no page.
    panel->SelectTab(2);
    ExpectSelected(2, {});
    EXPECT_FALSE(panel->IsTabVisible(2));
    // Index 9 is out of range, and the call must simply do nothing.
    panel->SetTabVisible(9, false);
}

TEST_F(GUITabPanel, InsertAndRemoveKeepTheSamePage)
{
    panel->SelectTab(1);
    auto* page = new z::GUIView();
    page->name = "new";
    // Inserting before the selection shifts its index from 1 to 2, while p1 stays the shown page.
    panel->InsertTab(0, "N", page);
    page->release();
    ExpectSelected(2, {"p1"});
    EXPECT_EQ(Bar()->GetTabTitle(0), "N");

    panel->RemoveTab(0);
    ExpectSelected(1, {"p1"});
    // Removing the selected tab selects the one before it.
    panel->RemoveTab(1);
    ExpectSelected(0, {"p0"});
    EXPECT_EQ(panel->GetPage(1)->name, "p2");
    // The first one, selected: nothing is left selected.
    panel->RemoveTab(0);
    ExpectSelected(-1, {});
    // Index 7 is ignored, leaving the one remaining tab.
    panel->RemoveTab(7);
    EXPECT_EQ(panel->GetTabCount(), 1u);
    panel->RemoveAllTabs();
    EXPECT_EQ(panel->GetTabCount(), 0u);
    EXPECT_TRUE(panel->GetPageStack()->children.empty());
}

TEST_F(GUITabPanel, BarMovesToAnySideOfThePages)
{
    // Position 3 puts the bar on the left, at the tab width of 110 and the full height of 300. The
    // page stack takes the rest after a 1-unit gap: x 111, width 400 - 111 = 289.
    panel->SetTabBarPosition(3);
    Layout();
    EXPECT_EQ(panel->children[0], Bar());
    EXPECT_EQ(Bar()->frame.w, 110.0f);
    EXPECT_EQ(Bar()->frame.h, 300.0f);
    EXPECT_EQ(Bar()->GetTabButton(1)->frame, z::Rectangle<float>(0, 31, 110, 30));
    EXPECT_EQ(dynamic_cast<z::GUIStandardIcon*>(Bar()->GetBackButton()->FindView("icon"))->type, 9);
    EXPECT_EQ(dynamic_cast<z::GUIStandardIcon*>(Bar()->GetForwardButton()->FindView("icon"))->type, 10);
    EXPECT_EQ(panel->GetPageStack()->frame, z::Rectangle<float>(111, 0, 289, 300));

    // Position 1 puts the bar after the pages on the right, at x = 400 - 110 = 290.
    panel->SetTabBarPosition(1);
    Layout();
    EXPECT_EQ(panel->children[1], Bar());
    EXPECT_EQ(Bar()->frame.x, 290.0f);

    // Position 2 puts it below the pages, at y = 300 - 30 = 270.
    panel->SetTabBarPosition(2);
    Layout();
    EXPECT_EQ(panel->children[1], Bar());
    EXPECT_EQ(Bar()->frame, z::Rectangle<float>(0, 270, 400, 30));

    panel->SetTabBarPosition(0);
    Layout();
    EXPECT_EQ(panel->children[0], Bar());
    EXPECT_EQ(Bar()->frame, z::Rectangle<float>(0, 0, 400, 30)) << "the tab height once moved";

    // An unknown position is stored as given and leaves the child order as it was.
    panel->SetTabBarPosition(9);
    EXPECT_EQ(panel->GetTabBarPosition(), 9);
    EXPECT_EQ(panel->children[0], Bar());
}
