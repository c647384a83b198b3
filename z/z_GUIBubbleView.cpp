/*
 * Registers "bubbleView" with the view factory and keeps label children as bubbles, each keeping
 * its own background in the "bg" property so the selection colour can be undone. A press selects a
 * bubble; with dragReordering it also starts a drag that holds a reference on the bubble and moves
 * it among its siblings on each move. The release then reports the start and end indexes. A
 * right-button release shows the owned context menu on the display's root; its item, like
 * Backspace or Delete, only fires deleteEvent.
 */
#include "z_GUIBubbleView.h"

#include "z_Display.h"
#include "z_Factory.h"
#include "z_GUI.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIMenu.h"
#include "z_GUITheme.h"
#include "z_Key.h"

#include <algorithm>

namespace z
{

namespace
{

// Builds a GUIBubbleView for the factory name "bubbleView"; one static instance of it exists per
// program.
class bubbleViewViewFactory : public FactoryBase<GUIView>
{
public:
    bubbleViewViewFactory() : FactoryBase<GUIView>("bubbleView", typeid(GUIBubbleView)) {}

    GUIView* Create() override { return new GUIBubbleView(); }
};
}

static bubbleViewViewFactory bubbleViewFactory;

// Outside 0..1 on purpose: the 2D drawing's byte conversion shows it as a light grey.
const ColorRGBA GUIBubbleView::bubbleColor(75.0f, 75.0f, 75.0f, 1.0f);
const ColorRGBA GUIBubbleView::bubbleTextColor(0.0f, 0.0f, 0.0f, 1.0f);
const ColorRGBA GUIBubbleView::selectedColor(1.0f, 1.0f, 0.0f, 1.0f);

GUIBubbleView::GUIBubbleView()
{
    backgroundColor = GUITheme::GetInstance()->GetColor("textArea.background");
    SetFlag(GUIViewFlag::POINTER, true);
    SetSizeMode(GUISizeMode{GUISizeMode::FIXED, GUISizeMode::FIT, 1.0f, 1.0f});

    auto* rows = new GUILayoutRows();
    rows->SetDefaultSizeMode(GUISizeMode{GUISizeMode::FIXED, GUISizeMode::FILL, 1.0f, 1.0f});
    rows->SetPadding(GUIMargins{3.0f, 3.0f, 3.0f, 3.0f});
    rows->SetSpacing(4.0f, 4.0f);
    SetLayout(rows);

    contextMenu = new GUIMenu();
    contextMenu->SetWidth(125.0f);
    // The disabled first item serves as the menu's title.
    contextMenu->AddItemWithShortcut("Delete...", "", "");
    contextMenu->SetItemEnabled(std::size_t(0), false);
    contextMenu->AddSeparator("");
    contextMenu->AddItemWithShortcut("OK", "", "");
    contextMenu->itemChosenEvent.AddHandler(
        EventHandler<GUIBubbleView, VoidEventArg>(this, &GUIBubbleView::OnMenuItemChosen));
}

GUIBubbleView::~GUIBubbleView()
{
    // The handler goes first, so closing and releasing the menu cannot call back into a view that
    // is being destroyed.
    contextMenu->itemChosenEvent.RemoveHandler(
        EventHandler<GUIBubbleView, VoidEventArg>(this, &GUIBubbleView::OnMenuItemChosen));
    CloseMenu();
    contextMenu->release();
    // A view destroyed in mid-drag still holds the reference taken in OnPointerDown.
    if (draggedBubble != nullptr)
        draggedBubble->release();
}

void GUIBubbleView::CloseMenu()
{
    // Without a parent the menu is not shown, so there is nothing to close.
    if (contextMenu->parent == nullptr || menuGUI == nullptr)
        return;
    // Popups above the menu go with it, as a press outside them would close them.
    const std::vector<GUIView*>& popups = menuGUI->GetPopups();
    // popups is a reference, so each test sees the list left by the previous ClosePopup, and the
    // loop stops as soon as the menu has left it.
    while (std::find(popups.begin(), popups.end(), contextMenu) != popups.end())
        menuGUI->ClosePopup();
}

// ---- Bubbles ----

GUIView* GUIBubbleView::BubbleAt(std::int32_t index) const
{
    // Out-of-range input gives null, which the index setters use to do nothing; with 3 children,
    // both -1 and 3 give null.
    return index >= 0 && std::size_t(index) < children.size() ? children[std::size_t(index)] : nullptr;
}

std::int32_t GUIBubbleView::IndexOf(const GUIView* bubble) const
{
    const auto it = std::find(children.begin(), children.end(), bubble);
    // -1 for anything that is not a direct child, such as the view itself.
    return it != children.end() ? std::int32_t(it - children.begin()) : -1;
}

void GUIBubbleView::AddBubble(const std::string& text)
{
    auto* bubble = new GUILabel();
    bubble->fitWidth = true;
    bubble->insets = GUIMargins{0.0f, 0.0f, 7.0f, 7.0f};
    bubble->SetHeight(bubbleHeight);
    // Until the first draw measures the text.
    bubble->SetWidth(5.0f);
    bubble->backgroundColor = bubbleColor;
    // Kept twice: backgroundColor changes with the selection, while "bg" holds the colour to put
    // back.
    bubble->properties["bg"] = bubbleColor;
    bubble->foregroundColor = bubbleTextColor;
    bubble->SetFlag(GUIViewFlag::GLOSS, true);
    bubble->SetFlag(GUIViewFlag::ROUNDED, true);
    bubble->SetText(text);
    AddView(bubble);
    bubble->release();
}

void GUIBubbleView::SetBubbles(const std::vector<std::string>& texts)
{
    // The selection must name a bubble or be none: a delete request for a missing bubble, or a
    // colour put back past the end, would follow otherwise.
    if (selectedIndex >= std::int32_t(texts.size()))
        selectedIndex = -1;
    // Trims from the end so the remaining bubbles are relabelled in place; 5 bubbles and 3 texts
    // remove indexes 4 and 3, then set the texts of 0 to 2.
    while (children.size() > texts.size())
        RemoveViewAt(children.size() - 1);
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        if (i < children.size())
            static_cast<GUILabel*>(children[i])->SetText(texts[i]);
        else
            AddBubble(texts[i]);
    }
}

std::vector<std::string> GUIBubbleView::GetBubbles() const
{
    std::vector<std::string> texts;
    for (const GUIView* bubble : children)
        texts.push_back(static_cast<const GUILabel*>(bubble)->GetText());
    return texts;
}

void GUIBubbleView::RemoveAllBubbles()
{
    RemoveAllViews();
    // No bubble is left to name, so the selection goes too.
    selectedIndex = -1;
}

void GUIBubbleView::SetBubbleText(std::int32_t index, const std::string& text)
{
    if (GUIView* bubble = BubbleAt(index))
        static_cast<GUILabel*>(bubble)->SetText(text);
}

void GUIBubbleView::SetBubbleColor(std::int32_t index, const ColorRGBA& color)
{
    if (GUIView* bubble = BubbleAt(index))
    {
        bubble->backgroundColor = color;
        // Also updates "bg", so the colour survives a later change of selection; on the selected
        // bubble it replaces the highlight at once.
        bubble->properties["bg"] = color;
    }
}

void GUIBubbleView::SetBubbleTextColor(std::int32_t index, const ColorRGBA& color)
{
    if (GUIView* bubble = BubbleAt(index))
        bubble->foregroundColor = color;
}

void GUIBubbleView::SetBubbleHeight(float height)
{
    // Skips resizing every bubble when nothing changes.
    if (height == bubbleHeight)
        return;
    bubbleHeight = height;
    for (GUIView* bubble : children)
        bubble->SetHeight(height);
}

void GUIBubbleView::SelectBubble(std::int32_t index)
{
    // An index past the end changes nothing, while any negative index clears the selection
    // (clamped to -1); with 4 bubbles, 4 is ignored and -5 clears.
    if (index >= std::int32_t(children.size()))
        return;
    if (GUIView* old = BubbleAt(selectedIndex))
    {
        const auto it = old->properties.find("bg");
        // Falls back to bubbleColor for a child that has no "bg".
        old->backgroundColor = it != old->properties.end() ? it->second.extract<ColorRGBA>() : bubbleColor;
    }
    selectedIndex = std::max(index, -1);
    if (GUIView* bubble = BubbleAt(selectedIndex))
        bubble->backgroundColor = selectedColor;
}

// ---- Input ----

void GUIBubbleView::OnPointerDown(int, float x, float y, int button)
{
    const glm::vec2 p = ConvertFromRoot({x, y});
    GUIView* hit = HitTest(p, GUIViewFlag::VISIBLE);
    // A press on the background or outside every bubble gives -1, which clears the selection
    // below.
    const std::int32_t index = hit != nullptr && hit != this ? IndexOf(hit) : -1;
    if (index >= 0 && button == PointerButton::LEFT && dragReordering && draggedBubble == nullptr)
    {
        draggedBubble = hit;
        draggedBubble->duplicate();
        // Disabled so that the ENABLED hit test in OnPointerMove finds the bubble under the
        // pointer, not the dragged one.
        draggedBubble->SetEnabled(false);
        dragStartIndex = index;
    }
    // Pressing the bubble that is already selected fires nothing.
    if (index != selectedIndex)
    {
        SelectBubble(index);
        selectionEvent.Notify(this, VoidEventArg());
    }
}

void GUIBubbleView::OnPointerMove(int, float x, float y, int)
{
    if (draggedBubble == nullptr)
        return;
    const glm::vec2 p = ConvertFromRoot({x, y});
    GUIView* hit = HitTest(p, GUIViewFlag::ENABLED);
    // Only a direct child counts; the background and nested views leave the order alone.
    if (hit == nullptr || hit == this || hit->parent != this)
        return;
    // Example: frame.x 10, p.x 60 gives 50; a hit at x 30, width 20, has its midpoint at 40, so
    // the bubble goes after it.
    const bool after = p.x - frame.x > hit->frame.x + 0.5f * hit->frame.w;
    // The view's own reference keeps the bubble alive while it is out of the list.
    RemoveView(draggedBubble);
    // Read after the removal, since removing the dragged bubble shifts the later siblings down by
    // one.
    const std::int32_t k = IndexOf(hit);
    const std::int32_t at = std::max(after ? k + 1 : k, 0);
    InsertView(std::size_t(at), draggedBubble);
    // The selection follows the dragged bubble; the events wait for the release.
    SelectBubble(at);
}

void GUIBubbleView::OnPointerUp(int, float, float, int button)
{
    if (draggedBubble != nullptr)
    {
        // Ended first, so the handlers already see IsDragging return false.
        EndDrag();
        // selectedIndex has followed the dragged bubble, so a drag back to its start reports
        // nothing.
        if (dragStartIndex != selectedIndex)
        {
            movedEvent.Notify(this, std::make_pair(int(dragStartIndex), int(selectedIndex)));
            selectionEvent.Notify(this, VoidEventArg());
        }
        // A release that ends a drag never opens the menu.
        return;
    }
    GUIView* bubble = BubbleAt(selectedIndex);
    if (button != PointerButton::RIGHT || bubble == nullptr)
        return;
    // The root of the display in use: inside a modal or a popup the view's own tree has none.
    Display* display = Display::GetCurrent();
    GUI* gui = display != nullptr ? display->GetGUI() : GetGUI();
    if (gui == nullptr)
        return;
    const glm::vec2 origin = bubble->ConvertToRoot({bubble->frame.x, bubble->frame.y});
    // Remembered so that CloseMenu closes the menu on the same root.
    menuGUI = gui;
    gui->ShowPopup(contextMenu, this, Rectangle<float>(origin.x, origin.y, bubble->frame.w, bubble->frame.h), 1, false);
}

void GUIBubbleView::OnPointerCancel(int, float, float, int)
{
    if (draggedBubble != nullptr)
        EndDrag();
}

void GUIBubbleView::EndDrag()
{
    GUIView* bubble = draggedBubble;
    // Cleared before the release, which may destroy a bubble that is no longer a child.
    draggedBubble = nullptr;
    bubble->SetEnabled(true);
    bubble->release();
}

bool GUIBubbleView::OnKey(const Display::KeyEventData& key)
{
    // With no selection the key is not consumed.
    if (key.action != 0 || (key.key != Key::BACKSPACE && key.key != Key::DELETE) || selectedIndex < 0)
        return false;
    deleteEvent.Notify(this, int(selectedIndex));
    return true;
}

bool GUIBubbleView::OnMenuItemChosen(const void*, const VoidEventArg&)
{
    // Consumed even when nothing is selected.
    if (selectedIndex >= 0)
        deleteEvent.Notify(this, int(selectedIndex));
    return true;
}

}
