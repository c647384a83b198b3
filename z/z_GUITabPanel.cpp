/*
 * Builds a panel from a tab bar and a page stack placed in a line layout, and keeps each tab
 * paired with the page at the same index in the stack. A click in the bar reaches OnTabChosen
 * through tabChosenEvent. OnTabChosen calls SelectTab, which hides the old page, shows the new one
 * and marks the bar, then fires tabChangedEvent. InsertTab and RemoveTab move the selected index
 * through SelectTab so that it keeps pointing at the same page. SetTabBarPosition swaps the layout
 * between a column and a row and moves the bar to the front or the back of the children.
 */
#include "z_GUITabPanel.h"

#include "z_EventHandler.h"
#include "z_Factory.h"
#include "z_GUIButton.h"
#include "z_GUILayout.h"
#include "z_GUITabBar.h"
#include "z_GUITheme.h"
#include "z_Log.h"

#include <Poco/AutoPtr.h>
#include <Poco/Logger.h>

namespace z
{

namespace
{

class tabPanelViewFactory : public FactoryBase<GUIView>
{
public:
    // The base is given the name "tabPanel" and GUITabPanel's type; Create answers a new panel
    // with a bar and an empty page stack.
    tabPanelViewFactory() : FactoryBase<GUIView>("tabPanel", typeid(GUITabPanel)) {}

    GUIView* Create() override { return new GUITabPanel(); }
};

using GUITabPanelChosenHandler = EventHandler<GUITabPanel, unsigned long>;

// Both the constructor's first column and every SetTabBarPosition call build their layout here,
// with a spacing of 1 in each direction.
GUILayout* MakeLine(bool vertical)
{
    GUILayout* line = vertical ? static_cast<GUILayout*>(new GUILayoutVertical())
                               : static_cast<GUILayout*>(new GUILayoutHorizontal());
    line->SetSpacing(1.0f, 1.0f);
    return line;
}

// Bit 17 means nothing to the framework; the panel's own views leave it clear.
constexpr unsigned kUnusedFlag = 17;

}

// A static instance, so the factory exists before any code asks it for a "tabPanel".
static tabPanelViewFactory tabPanelFactory;

GUITabPanel::GUITabPanel()
{
    GUILayout* column = MakeLine(true);
    // In the column each child fills the width and keeps its own height; the page stack below
    // overrides this and fills both directions.
    column->SetDefaultSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::DEFAULT, 1.0f, 1.0f});
    SetLayout(column);

    tabBar = new GUITabBar();
    tabBar->SetFlag(kUnusedFlag, false);
    tabBar->tabChosenEvent.AddHandler(GUITabPanelChosenHandler(this, &GUITabPanel::OnTabChosen));
    AddView(tabBar);
    // AddView holds the bar from here on, so the reference from new is dropped and tabBar is only
    // an alias.
    tabBar->release();
    // This is only the first height; SetTabBarPosition later sets the bar's height to its tab
    // height instead.
    tabBar->SetHeight(25.0f);

    pageStack = new GUIView();
    pageStack->SetFlag(kUnusedFlag, false);
    pageStack->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FILL, 1.0f, 1.0f});
    pageStack->backgroundColor = GUITheme::GetInstance()->GetColor("tabPanel.content.background");
    // Every page gets FILL in both directions inside the stack. Which page shows depends only on
    // the visibility flags that SelectTab sets.
    auto* stack = new GUILayoutStack();
    stack->SetDefaultSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FILL, 1.0f, 1.0f});
    pageStack->SetLayout(stack);
    AddView(pageStack);
    pageStack->release();
}

GUITabPanel::~GUITabPanel() = default;

// Children get the point in local coordinates, but the panel's own frame test uses the point as
// given, in the parent's space. ANY accepts any point inside the frame; any other bit also needs
// that flag set on the panel.
GUIView* GUITabPanel::HitTest(const glm::vec2& point, unsigned bit)
{
    if (!GetFlag(GUIViewFlag::VISIBLE) || !GetFlag(GUIViewFlag::ENABLED))
        return nullptr;
    const glm::vec2 local = ConvertFromParent(point);
    for (GUIView* child : children)
    {
        if (GUIView* hit = child->HitTest(local, bit))
            return hit;
    }
    const bool inside =
        frame.x <= point.x && point.x <= frame.x + frame.w && frame.y <= point.y && point.y <= frame.y + frame.h;
    if (!inside)
        return nullptr;
    if (bit == GUIViewFlag::ANY)
        return this;
    return GetFlag(bit) ? this : nullptr;
}

// ---- Tabs and pages ----

std::size_t GUITabPanel::GetTabCount() const
{
    return tabBar->GetTabCount();
}

GUIView* GUITabPanel::GetPage(std::size_t index) const
{
    // Both counts are checked, so an index past either the tabs or the pages answers null.
    return index < tabBar->GetTabCount() && index < pageStack->children.size() ? pageStack->children[index] : nullptr;
}

void GUITabPanel::AddTab(const std::string& title, GUIView* page)
{
    InsertTab(tabBar->GetTabCount(), title, page);
}

void GUITabPanel::InsertTab(std::size_t index, const std::string& title, GUIView* page)
{
    // A tab without its page would pair every later tab with the wrong page.
    if (page == nullptr || page->parent != nullptr)
    {
        Poco::Logger& logger = GetFrameworkLogger();
        LogDebug(logger, "z::GUITabPanel::InsertTab: the page is null or already has a parent", "z_GUITabPanel",
                 __LINE__);
        return;
    }
    const std::size_t count = tabBar->GetTabCount();
    // New pages start hidden; only SelectTab shows a page.
    page->SetFlag(GUIViewFlag::TAB_SCOPE, true);
    page->SetVisible(false);
    // Appending moves no existing index, so the selection needs no change.
    if (index >= count)
    {
        tabBar->AddTab(title);
        pageStack->AddView(page);
        return;
    }
    tabBar->InsertTab(index, title);
    pageStack->InsertView(index, page);
    // The bar does not shift its selection on insert, so SelectTab marks it again. Example: with
    // tab 2 selected, inserting at 1 moves that page to 3 and SelectTab(3) shows it.
    if (selectedIndex >= int(index))
        SelectTab(selectedIndex + 1);
}

void GUITabPanel::RemoveTab(std::size_t index)
{
    if (index >= tabBar->GetTabCount())
        return;
    tabBar->RemoveTab(index);
    pageStack->RemoveViewAt(index);
    // Example: with 2 selected, removing 1 or 2 selects 1. Removing tab 0 while 0 is selected
    // gives -1, which shows no page.
    if (selectedIndex >= 0 && selectedIndex >= int(index))
        SelectTab(selectedIndex - 1);
}

void GUITabPanel::RemoveAllTabs()
{
    // The index is cleared first so that nothing later reads a page that has been removed.
    selectedIndex = -1;
    tabBar->RemoveAllTabs();
    pageStack->RemoveAllViews();
}

void GUITabPanel::SelectTab(int index)
{
    const int count = int(tabBar->GetTabCount());
    // The old page is hidden only while its index is still in range; after a removal it may not
    // be.
    if (selectedIndex >= 0 && selectedIndex < count)
        pageStack->children[std::size_t(selectedIndex)]->SetVisible(false);
    selectedIndex = index;
    tabBar->SetSelectedTab(index);
    // Out-of-range indices are stored as they are but show no page, and a hidden tab keeps its
    // page hidden.
    if (index >= 0 && index < count && tabBar->IsTabVisible(std::size_t(index)))
        pageStack->children[std::size_t(index)]->SetVisible(true);
}

bool GUITabPanel::IsTabVisible(std::size_t index) const
{
    return tabBar->IsTabVisible(index);
}

void GUITabPanel::SetTabVisible(std::size_t index, bool visible)
{
    if (index >= tabBar->GetTabCount())
        return;
    tabBar->SetTabVisible(index, visible);
    // Only the selected page follows its tab, because the other pages are hidden already.
    if (int(index) == selectedIndex)
        pageStack->children[index]->SetVisible(visible);
}

bool GUITabPanel::OnTabChosen(const void*, const unsigned long& index)
{
    // The bar fires the event even for the tab that is already selected; such clicks are swallowed
    // here and fire no tabChangedEvent.
    if (selectedIndex >= 0 && index == static_cast<unsigned long>(selectedIndex))
        return true;
    SelectTab(int(index));
    tabChangedEvent.Notify(this, VoidEventArg());
    return true;
}

// ---- Side of the bar ----

void GUITabPanel::PutBar(bool first)
{
    // The extra reference keeps the bar alive between RemoveView and re-adding it.
    Poco::AutoPtr<GUITabBar> keep(tabBar, true);
    RemoveView(tabBar);
    if (first)
        InsertViewAtFront(tabBar);
    else
        AddView(tabBar);
}

void GUITabPanel::SetTabBarPosition(int value)
{
    // An unchanged value rebuilds nothing; an unknown value is stored but leaves the layout as it
    // is.
    if (value == tabBarPosition)
        return;
    tabBarPosition = value;
    switch (value)
    {
    case 0:
        SetLayout(MakeLine(true));
        PutBar(true);
        tabBar->SetPosition(0);
        tabBar->SetHeight(tabBar->GetTabHeight());
        tabBar->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::DEFAULT, 1.0f, 1.0f});
        break;
    case 1:
    case 3:
        SetLayout(MakeLine(false));
        tabBar->SetPosition(value);
        tabBar->SetWidth(tabBar->GetTabWidth());
        tabBar->SetSizeMode(GUISizeMode{GUISizeMode::DEFAULT, GUISizeMode::FILL, 1.0f, 1.0f});
        // Position 3 puts the bar before the pages, on the left of the row; position 1 puts it
        // after them, on the right.
        PutBar(value == 3);
        break;
    case 2:
        SetLayout(MakeLine(true));
        tabBar->SetPosition(2);
        tabBar->SetHeight(tabBar->GetTabHeight());
        tabBar->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::DEFAULT, 1.0f, 1.0f});
        PutBar(false);
        break;
    default:
        break;
    }
}

}
