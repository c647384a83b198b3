#pragma once
#include "z_GUIView.h"

#include <cstddef>
#include <string>
#include <vector>

namespace z
{

class GUIButton;

// A row (or column) of tab buttons in a strip that slides between two scroll buttons when the
// tabs do not fit. A click on a tab marks it on and fires tabChosenEvent with its index; the bar
// holds titles, tab colours and the selected index, not pages (see GUITabPanel). Held scroll
// buttons repeat on the GUI clock. Children are owned by the view tree; the pointers here are
// aliases. Main thread only.
class GUITabBar : public GUIView
{
public:
    GUITabBar();
    ~GUITabBar() override;

    // ---- View operations ----

    // The scroll buttons take every hit inside them.
    GUIView* HitTest(const glm::vec2& point, unsigned bit) override;
    // dy > 0 scrolls back, anything else forward, whatever the bar's axis.
    void OnScroll(float x, float y, float dx, float dy) override;
    void OnLayout() override;
    // Draws nothing; times the auto-repeat of a held scroll button.
    void DrawContent(Graphics2D& graphics) override;

    // ---- Tabs (indices out of range are ignored; getters then answer empty) ----

    void AddTab(const std::string& title);
    // An index at or past the end appends. The selected index is not adjusted.
    void InsertTab(std::size_t index, const std::string& title);
    // Removing the selected tab clears the selection; a selected index above it stays as it is.
    void RemoveTab(std::size_t index);
    void RemoveAllTabs();
    std::size_t GetTabCount() const;
    GUIButton* GetTabButton(std::size_t index) const;
    const std::vector<GUIView*>& GetTabButtons() const;
    void SetTabTitle(std::size_t index, const std::string& title);
    std::string GetTabTitle(std::size_t index) const;
    bool IsTabVisible(std::size_t index) const;
    // A hidden tab takes no room in the strip.
    void SetTabVisible(std::size_t index, bool visible);
    // -1 clears. Fires no event.
    void SetSelectedTab(int index);
    int GetSelectedTab() const { return selectedIndex; }

    // ---- Size, colours, scrolling and side ----

    // Given to every tab button; in a vertical bar the width is also the bar's, in a
    // horizontal one the height is the bar's and the scroll buttons' length.
    void SetTabWidth(float width);
    float GetTabWidth() const { return tabWidth; }
    void SetTabHeight(float height);
    float GetTabHeight() const { return tabHeight; }
    void SetTabBackgroundColorOff(const ColorRGBA& color);
    void SetTabBackgroundColorOn(const ColorRGBA& color);
    void SetTabTextColorOff(const ColorRGBA& color);
    void SetTabTextColorOn(const ColorRGBA& color);
    const ColorRGBA& GetTabBackgroundColorOff() const { return tabBackgroundOff; }
    const ColorRGBA& GetTabBackgroundColorOn() const { return tabBackgroundOn; }
    const ColorRGBA& GetTabTextColorOff() const { return tabTextOff; }
    const ColorRGBA& GetTabTextColorOn() const { return tabTextOn; }
    // 0 scroll buttons while the strip is longer than the bar, 1 always, others never.
    void SetScrollButtonMode(int mode);
    int GetScrollButtonMode() const { return scrollButtonMode; }
    // 0 top, 1 right, 2 bottom, 3 left beside the pages; 1 and 3 make the bar vertical.
    void SetPosition(int position);
    int GetPosition() const { return position; }
    // 0 shows the strip's start, 1 its end.
    float GetScrollOffset() const { return scrollOffset; }
    // Shows or hides the scroll buttons and slides the strip to the scroll offset.
    void UpdateScroll();
    // Three quarters of a tab back or forward.
    void ScrollStep(bool backward);

    GUIView* GetStrip() const { return strip; }
    GUIView* GetStripContainer() const { return stripContainer; }
    GUIButton* GetBackButton() const { return backButton; }
    GUIButton* GetForwardButton() const { return forwardButton; }

    // Handlers of the tab buttons' and the scroll buttons' pressed events.
    bool OnTabButton(const void* sender, const bool& pressed);
    bool OnScrollButton(const void* sender, const bool& pressed);

    // Sender: the bar; the index of the tab the user clicked, also when it was selected already.
    Event<unsigned long> tabChosenEvent;

private:
    bool OnStripFrameChanged(const void* sender, const VoidEventArg& arg);
    bool IsVertical() const { return position == 1 || position == 3; }

    int selectedIndex = -1;
    float tabWidth = 110.0f;
    float tabHeight = 30.0f;
    GUIView* stripContainer = nullptr;
    GUIView* strip = nullptr;
    GUIButton* backButton = nullptr;
    GUIButton* forwardButton = nullptr;
    float scrollOffset = 0.0f;
    int scrollButtonMode = 0;
    int position = 0;
    // GUI clock, microseconds: the last scroll-button event or repeat step.
    double repeatStamp = 0.0;
    bool scrollButtonHeld = false;
    bool autoRepeat = false;
    ColorRGBA tabBackgroundOff;
    ColorRGBA tabBackgroundOn;
    ColorRGBA tabTextOff;
    ColorRGBA tabTextOn;
};

}
