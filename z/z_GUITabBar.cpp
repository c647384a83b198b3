/*
 * Runs a bar of tab buttons set in a row or column between two scroll buttons; the tabs sit in a
 * strip that slides inside a clipping container. The bar keeps the tab size and colours, copies
 * them to each tab it inserts and to all tabs when they change, and selectedIndex marks the tab
 * kept on. UpdateScroll is the hub: layout, strip frame changes, the scroll mode and the side all
 * call it to show or hide the scroll buttons and animate the strip toward scrollOffset, a fraction
 * 0..1 of the strip's overhang. Scroll buttons step on release; DrawContent repeats the step while
 * one is held.
 */
#include "z_GUITabBar.h"

#include "z_EventHandler.h"
#include "z_GUIAnimator.h"
#include "z_GUIButton.h"
#include "z_GUIClock.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITheme.h"

#include <cmath>

namespace z
{

namespace
{

using GUITabBarButtonHandler = EventHandler<GUITabBar, bool>;
using FrameHandler = EventHandler<GUITabBar, VoidEventArg>;

// Held scroll buttons start repeating after this long, then step at this interval.
constexpr double kRepeatDelayMicroseconds = 300000.0;
// As in DrawContent, repeats happen on drawn frames, so the real interval is the first frame past
// 80 ms.
constexpr double kRepeatIntervalMicroseconds = 80000.0;

// NaN (a strip of undefined length) counts as the start.
float ClampOffset(float value)
{
    // !(value > 0) also catches negatives: -0.2 gives 0, 1.3 gives 1, 0.4 stays 0.4.
    if (!(value > 0.0f))
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

bool UsableSize(float value)
{
    // Zero is allowed; negatives, infinities and NaN (which fails >= 0) are not.
    return value >= 0.0f && !std::isinf(value);
}

// Starts hidden, as UpdateScroll decides when it shows. Returned still holding the reference from
// new, which the caller drops after AddView.
GUIButton* MakeScrollButton(GUITabBar* bar, std::int32_t iconType, std::int32_t alignH)
{
    auto* button = new GUIButton();
    button->SetVisible(false);
    button->SetWidth(30.0f);
    button->SetSizeMode(GUISizeMode{GUISizeMode::FIXED, GUISizeMode::FILL, 1.0f, 1.0f});
    button->SetAlignment(GUIAlignment{alignH, 2});
    button->pressedEvent.AddHandler(GUITabBarButtonHandler(bar, &GUITabBar::OnScrollButton));
    auto* icon = new GUIStandardIcon(iconType);
    icon->name = "icon";
    icon->SetSizeMode(GUISizeMode{GUISizeMode::FIXED, GUISizeMode::FIXED, 1.0f, 1.0f});
    // 3 by 4 suits a left or right triangle; SetPosition swaps to 4 by 3 for up and down.
    icon->SetSize(3.0f, 4.0f);
    button->AddView(icon);
    icon->release();
    return button;
}

void SetIcon(GUIButton* button, std::int32_t type, float w, float h)
{
    // The icon is found by its name; a button with no such icon child is left alone.
    if (auto* icon = dynamic_cast<GUIStandardIcon*>(button->FindView("icon")))
    {
        icon->type = type;
        icon->SetSize(w, h);
    }
}

GUILayout* MakeLine(bool vertical, const GUISizeMode& childMode)
{
    GUILayout* line = vertical ? static_cast<GUILayout*>(new GUILayoutVertical())
                               : static_cast<GUILayout*>(new GUILayoutHorizontal());
    line->SetDefaultSizeMode(childMode);
    line->SetSpacing(1.0f, 1.0f);
    return line;
}

}

GUITabBar::GUITabBar() : repeatStamp(GUIClock::GetMicroseconds())
{
    GUITheme* theme = GUITheme::GetInstance();
    tabBackgroundOff = theme->GetColor("tabPanel.header.background.off");
    tabBackgroundOn = theme->GetColor("tabPanel.header.background.on");
    tabTextOff = theme->GetColor("tabPanel.header.text.off");
    tabTextOn = theme->GetColor("tabPanel.header.text.on");

    SetFlag(GUIViewFlag::SCROLL, true);
    SetLayout(MakeLine(false, GUISizeMode{GUISizeMode::DEFAULT, GUISizeMode::FILL, 1.0f, 1.0f}));

    strip = new GUIView();
    strip->SetLayout(MakeLine(false, GUISizeMode{GUISizeMode::DEFAULT, GUISizeMode::FILL, 1.0f, 1.0f}));
    strip->SetSizeMode(GUISizeMode{GUISizeMode::FIT, GUISizeMode::FILL, 1.0f, 1.0f});
    // From here every change of the strip's frame runs UpdateScroll, which reads backButton,
    // forwardButton and stripContainer; so all three are made before the strip is added to the
    // tree.
    strip->frameChangedEvent.AddHandler(FrameHandler(this, &GUITabBar::OnStripFrameChanged));

    backButton = MakeScrollButton(this, GUIStandardIcon::TRIANGLE_LEFT, 1);
    AddView(backButton);
    backButton->release();

    stripContainer = new GUIView();
    auto* stack = new GUILayoutStack();
    // (0, 0) leaves the strip's place along the bar to the bar.
    stack->SetDefaultAlignment(GUIAlignment{0, 0});
    stack->SetDefaultSizeMode(GUISizeMode{GUISizeMode::DEFAULT, GUISizeMode::FILL, 1.0f, 1.0f});
    stripContainer->SetLayout(stack);
    // FILL both ways: the container takes the length the scroll buttons leave, and that length is
    // what the strip is measured against when scrolling.
    stripContainer->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FILL, 1.0f, 1.0f});
    AddView(stripContainer);
    stripContainer->release();

    forwardButton = MakeScrollButton(this, GUIStandardIcon::TRIANGLE_RIGHT, 3);
    AddView(forwardButton);
    forwardButton->release();

    stripContainer->AddView(strip);
    strip->release();

    UpdateScroll();
}

GUITabBar::~GUITabBar()
{
    // The animator may keep the strip alive and moving after the bar is gone.
    strip->frameChangedEvent.RemoveHandler(FrameHandler(this, &GUITabBar::OnStripFrameChanged));
}

// ---- View operations ----

GUIView* GUITabBar::HitTest(const glm::vec2& point, unsigned bit)
{
    if (!GetFlag(GUIViewFlag::VISIBLE) || !GetFlag(GUIViewFlag::ENABLED))
        return nullptr;
    // The scroll buttons are asked first, in the bar's own coordinates, so they win over anything
    // the base hit test would find at that point.
    const glm::vec2 local = ConvertFromParent(point);
    for (GUIButton* button : {backButton, forwardButton})
    {
        if (button->HitTest(local, bit) != nullptr)
            return button;
    }
    return GUIView::HitTest(point, bit);
}

void GUITabBar::OnScroll(float, float, float, float dy)
{
    // A positive dy moves back toward the first tab; the other three values are unused.
    ScrollStep(dy > 0.0f);
}

void GUITabBar::OnLayout()
{
    // New sizes can start or end the overhang, so the buttons and the offset are checked again.
    UpdateScroll();
}

void GUITabBar::DrawContent(Graphics2D&)
{
    if (!scrollButtonHeld)
        return;
    const double now = GUIClock::GetMicroseconds();
    if (!autoRepeat)
    {
        // Crossing the delay only turns autoRepeat on; stepping starts on a later frame.
        if (now - repeatStamp > kRepeatDelayMicroseconds)
            autoRepeat = true;
        return;
    }
    if (now - repeatStamp > kRepeatIntervalMicroseconds)
    {
        repeatStamp = now;
        if (backButton->IsOn())
            ScrollStep(true);
        else if (forwardButton->IsOn())
            ScrollStep(false);
        else
            scrollButtonHeld = autoRepeat = false;
    }
}

// ---- Tabs ----

void GUITabBar::AddTab(const std::string& title)
{
    // Appends after the last tab.
    InsertTab(strip->children.size(), title);
}

void GUITabBar::InsertTab(std::size_t index, const std::string& title)
{
    auto* button = new GUIButton();
    button->holdState = true;
    button->label->textShadow = true;
    // New tabs take the bar's current size and colours; the setters below reach existing tabs only
    // when the value differs.
    button->SetSize(tabWidth, tabHeight);
    button->label->SetText(title);
    button->backgroundOff = tabBackgroundOff;
    button->UpdateColors();
    button->backgroundOn = tabBackgroundOn;
    button->UpdateColors();
    button->foregroundColor = tabTextOff;
    button->UpdateColors();
    button->foregroundOn = tabTextOn;
    button->UpdateColors();
    button->pressedEvent.AddHandler(GUITabBarButtonHandler(this, &GUITabBar::OnTabButton));
    strip->InsertView(index, button);
    button->release();
}

void GUITabBar::RemoveTab(std::size_t index)
{
    GUIButton* button = GetTabButton(index);
    if (button == nullptr)
        return;
    // Removing the selected tab leaves no tab selected; its button is turned off first.
    if (selectedIndex == int(index))
    {
        button->SetOn(false);
        selectedIndex = -1;
    }
    strip->RemoveViewAt(index);
}

void GUITabBar::RemoveAllTabs()
{
    selectedIndex = -1;
    strip->RemoveAllViews();
}

std::size_t GUITabBar::GetTabCount() const
{
    return strip->children.size();
}

GUIButton* GUITabBar::GetTabButton(std::size_t index) const
{
    // Out of range gives null, which the callers below treat as no such tab. The static_cast
    // relies on every strip child being a button made by InsertTab.
    return index < strip->children.size() ? static_cast<GUIButton*>(strip->children[index]) : nullptr;
}

const std::vector<GUIView*>& GUITabBar::GetTabButtons() const
{
    // The live child list, which changes as tabs are added or removed.
    return strip->children;
}

void GUITabBar::SetTabTitle(std::size_t index, const std::string& title)
{
    if (GUIButton* button = GetTabButton(index))
        button->label->SetText(title);
}

std::string GUITabBar::GetTabTitle(std::size_t index) const
{
    const GUIButton* button = GetTabButton(index);
    return button != nullptr ? button->label->GetText() : std::string();
}

bool GUITabBar::IsTabVisible(std::size_t index) const
{
    const GUIButton* button = GetTabButton(index);
    return button != nullptr && button->GetFlag(GUIViewFlag::VISIBLE);
}

void GUITabBar::SetTabVisible(std::size_t index, bool visible)
{
    if (GUIButton* button = GetTabButton(index))
        button->SetVisible(visible);
}

void GUITabBar::SetSelectedTab(int index)
{
    // The previous tab is turned off before the new one goes on. A stored index with no button,
    // such as 7 with 3 tabs or -1, leaves none on; no event fires here.
    if (selectedIndex >= 0)
    {
        if (GUIButton* old = GetTabButton(std::size_t(selectedIndex)))
            old->SetOn(false);
    }
    selectedIndex = index;
    if (index >= 0)
    {
        if (GUIButton* button = GetTabButton(std::size_t(index)))
            button->SetOn(true);
    }
}

bool GUITabBar::OnTabButton(const void* sender, const bool& pressed)
{
    // A press does nothing; the tab is chosen on release, found by comparing the sender with each
    // strip child.
    if (pressed)
        return true;
    const std::vector<GUIView*>& tabs = strip->children;
    for (std::size_t i = 0; i < tabs.size(); ++i)
    {
        if (tabs[i] != sender)
            continue;
        SetSelectedTab(int(i));
        // Fires for a user click only, with the tab's position in the strip.
        tabChosenEvent.Notify(this, static_cast<unsigned long>(i));
        break;
    }
    return true;
}

// ---- Size and colours ----

void GUITabBar::SetTabWidth(float width)
{
    // An unchanged or unusable size is ignored; otherwise it goes to every existing tab.
    if (width == tabWidth || !UsableSize(width))
        return;
    tabWidth = width;
    for (GUIView* tab : strip->children)
        tab->SetWidth(width);
}

void GUITabBar::SetTabHeight(float height)
{
    if (height == tabHeight || !UsableSize(height))
        return;
    tabHeight = height;
    for (GUIView* tab : strip->children)
        tab->SetHeight(height);
}

void GUITabBar::SetTabBackgroundColorOff(const ColorRGBA& color)
{
    // An equal colour skips the loop; otherwise every tab gets the colour and refreshes.
    if (color == tabBackgroundOff)
        return;
    tabBackgroundOff = color;
    for (GUIView* tab : strip->children)
    {
        auto* button = static_cast<GUIButton*>(tab);
        button->backgroundOff = color;
        button->UpdateColors();
    }
}

void GUITabBar::SetTabBackgroundColorOn(const ColorRGBA& color)
{
    if (color == tabBackgroundOn)
        return;
    tabBackgroundOn = color;
    for (GUIView* tab : strip->children)
    {
        auto* button = static_cast<GUIButton*>(tab);
        button->backgroundOn = color;
        button->UpdateColors();
    }
}

void GUITabBar::SetTabTextColorOff(const ColorRGBA& color)
{
    if (color == tabTextOff)
        return;
    tabTextOff = color;
    for (GUIView* tab : strip->children)
    {
        auto* button = static_cast<GUIButton*>(tab);
        // The off text colour is the button's plain foregroundColor.
        button->foregroundColor = color;
        button->UpdateColors();
    }
}

void GUITabBar::SetTabTextColorOn(const ColorRGBA& color)
{
    if (color == tabTextOn)
        return;
    tabTextOn = color;
    for (GUIView* tab : strip->children)
    {
        auto* button = static_cast<GUIButton*>(tab);
        button->foregroundOn = color;
        button->UpdateColors();
    }
}

// ---- Scrolling ----

void GUITabBar::SetScrollButtonMode(int mode)
{
    // 0 shows the buttons only while the strip is longer than the bar, 1 always, any other value
    // never.
    if (mode == scrollButtonMode)
        return;
    scrollButtonMode = mode;
    UpdateScroll();
}

void GUITabBar::UpdateScroll()
{
    const bool vertical = IsVertical();
    const auto length = [vertical](const GUIView* v) { return vertical ? v->frame.h : v->frame.w; };
    const float place = vertical ? strip->frame.y : strip->frame.x;

    bool show = false;
    if (scrollButtonMode == 0)
        show = length(strip) > length(this);
    else if (scrollButtonMode == 1)
        show = true;
    backButton->SetVisible(show);
    forwardButton->SetVisible(show);
    stripContainer->SetFlag(GUIViewFlag::CLIP, show);
    if (!show)
        scrollOffset = 0.0f;

    // Example: a strip 500 long in a container 300 long at offset 0.5 gives target -100; offset 1
    // gives -200, which puts the strip's end at the container's end.
    const float target = -(length(strip) - length(stripContainer)) * scrollOffset;
    GUIAnimator* animator = GUIAnimator::GetInstance();
    const GUIAnimator::AnimationInfo* running = animator->FindAnimation(strip);
    if (running != nullptr)
    {
        // Every step of the slide changes the strip's frame and comes back here: a slide
        // toward the same place goes on.
        const float heading = vertical ? running->targetFrame.y : running->targetFrame.x;
        if (heading == target)
            return;
    }
    else if (target == place)
    {
        return;
    }
    Rectangle<float> to = strip->frame;
    (vertical ? to.y : to.x) = target;
    // Slides the strip's position along the bar from its current frame to the target; the first
    // argument is the distance, 100 for a move from 0 to -100.
    animator->AddAnimation(strip,
                           GUIAnimator::AnimationInfo(std::abs(target - place), to, strip->frame, &GUIAnimator::Lerp));
}

void GUITabBar::ScrollStep(bool backward)
{
    const bool vertical = IsVertical();
    const float span = vertical ? strip->frame.h - stripContainer->frame.h : strip->frame.w - stripContainer->frame.w;
    if (span > 0.0f)
    {
        // A step is three quarters of a tab: tabWidth 100 and span 400 give 0.1875 of the offset,
        // that is 75 units along the strip.
        const float step = (vertical ? tabHeight : tabWidth) / span * 0.75f;
        scrollOffset = ClampOffset(backward ? scrollOffset - step : scrollOffset + step);
    }
    else
    {
        // Nothing to scroll: the strip stays at its start.
        scrollOffset = 0.0f;
    }
    UpdateScroll();
}

bool GUITabBar::OnScrollButton(const void* sender, const bool& pressed)
{
    // Press and release both reset the clock, so the delay counts from the press.
    repeatStamp = GUIClock::GetMicroseconds();
    scrollButtonHeld = pressed;
    if (pressed)
        return false;
    // A release after repeating adds no step of its own.
    if (autoRepeat)
    {
        autoRepeat = false;
        return true;
    }
    ScrollStep(sender == backButton);
    return true;
}

bool GUITabBar::OnStripFrameChanged(const void*, const VoidEventArg&)
{
    // Keeps the scroll buttons and the slide in line while the strip grows, shrinks or moves.
    UpdateScroll();
    return false;
}

// ---- Side ----

void GUITabBar::SetPosition(int value)
{
    // The same side returns early; otherwise the bar's line, the strip's size mode and the scroll
    // buttons' size and icons all follow the new direction.
    if (value == position)
        return;
    position = value;
    const bool vertical = IsVertical();
    if (vertical)
    {
        // A column: children fill the bar's width, and the strip fits the total height of its
        // tabs.
        SetLayout(MakeLine(true, GUISizeMode{GUISizeMode::FILL, GUISizeMode::DEFAULT, 1.0f, 1.0f}));
        strip->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FIT, 1.0f, 1.0f});
        for (GUIButton* button : {backButton, forwardButton})
        {
            button->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FIXED, 1.0f, 1.0f});
            button->SetHeight(tabHeight);
        }
        backButton->SetWidth(tabHeight);
        SetIcon(backButton, GUIStandardIcon::TRIANGLE_UP, 4.0f, 3.0f);
        SetIcon(forwardButton, GUIStandardIcon::TRIANGLE_DOWN, 4.0f, 3.0f);
    }
    else
    {
        SetLayout(MakeLine(false, GUISizeMode{GUISizeMode::DEFAULT, GUISizeMode::FILL, 1.0f, 1.0f}));
        strip->SetSizeMode(GUISizeMode{GUISizeMode::FIT, GUISizeMode::FILL, 1.0f, 1.0f});
        for (GUIButton* button : {backButton, forwardButton})
        {
            button->SetSizeMode(GUISizeMode{GUISizeMode::FIXED, GUISizeMode::FILL, 1.0f, 1.0f});
            // Along a row the scroll buttons become tabHeight wide, replacing the 30 they were
            // made with.
            button->SetWidth(tabHeight);
        }
        SetIcon(backButton, GUIStandardIcon::TRIANGLE_LEFT, 3.0f, 4.0f);
        SetIcon(forwardButton, GUIStandardIcon::TRIANGLE_RIGHT, 3.0f, 4.0f);
    }
    // A horizontal strip stretched its tabs to the bar's height; along a column they keep the
    // tab height again (and the tab width along a row).
    for (GUIView* tab : strip->children)
        tab->SetSize(tabWidth, tabHeight);
    // Only positions 0 to 3 rebuild the strip's line; any other value keeps its old one while the
    // bar's line still changes.
    if (position >= 0 && position <= 3)
    {
        strip->SetLayout(vertical ? MakeLine(true, GUISizeMode{GUISizeMode::FILL, GUISizeMode::DEFAULT, 1.0f, 1.0f})
                                  : MakeLine(false, GUISizeMode{GUISizeMode::DEFAULT, GUISizeMode::FILL, 1.0f, 1.0f}));
    }
    // Lengths along the bar now run the other way, so the buttons and the slide are worked out
    // again.
    UpdateScroll();
}

}
