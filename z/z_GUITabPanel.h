#pragma once
#include "z_GUIView.h"

#include <cstddef>
#include <string>

namespace z
{

class GUITabBar;

// A tab bar beside a stack of pages, one page per tab, showing only the selected tab's page.
// Follows the bar's tabChosenEvent and fires tabChangedEvent when the user switches to another
// tab. Pages are owned by the page stack once added. Tabs are added and removed only through the
// panel, never through its bar, so that tabs and pages stay paired. Main thread only.
class GUITabPanel : public GUIView
{
public:
    GUITabPanel();
    ~GUITabPanel() override;

    // Children first to last: the bar before the pages.
    GUIView* HitTest(const glm::vec2& point, unsigned bit) override;

    // ---- Tabs and pages (indices out of range are ignored; getters then answer null) ----

    GUITabBar* GetTabBar() const { return tabBar; }
    GUIView* GetPageStack() const { return pageStack; }
    // The page is hidden and added (a reference taken); the selection does not change.
    void AddTab(const std::string& title, GUIView* page);
    // Keeps the same page selected.
    void InsertTab(std::size_t index, const std::string& title, GUIView* page);
    // Removing the selected tab selects the one before it; the same page stays selected
    // otherwise.
    void RemoveTab(std::size_t index);
    void RemoveAllTabs();
    std::size_t GetTabCount() const;
    GUIView* GetPage(std::size_t index) const;
    // Shows the tab's page (when its tab is visible) and marks its tab; -1 shows none. Fires
    // no event.
    void SelectTab(int index);
    int GetSelectedTab() const { return selectedIndex; }
    bool IsTabVisible(std::size_t index) const;
    // Hiding the selected tab hides its page too.
    void SetTabVisible(std::size_t index, bool visible);
    // 0 top, 1 right, 2 bottom, 3 left of the pages.
    void SetTabBarPosition(int position);
    int GetTabBarPosition() const { return tabBarPosition; }

    // The handler of the bar's tabChosenEvent; consumes it.
    bool OnTabChosen(const void* sender, const unsigned long& index);

    // Sender: the panel; fired when the user selects a tab other than the selected one.
    Event<VoidEventArg> tabChangedEvent;

private:
    void PutBar(bool first);

    int selectedIndex = -1;
    int tabBarPosition = 0;
    GUITabBar* tabBar = nullptr;
    GUIView* pageStack = nullptr;
};

}
