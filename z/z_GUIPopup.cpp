/*
 * Implements the drop-down selector: a horizontal row holding a filling label and a fixed-size
 * arrow icon, plus a menu that sits outside the view tree until a press shows it through the GUI
 * root's popup stack. The menu's chosen-item event reaches OnMenuItemChosen, which goes through
 * Select to move the check mark between entries and copy the chosen entry's text into the label.
 * selectedIndex is the shared state: -1 means no selection, otherwise it indexes an entry of the
 * menu. A static factory instance creates the selector for the name "popup".
 */
#include "z_GUIPopup.h"

#include "z_EventHandler.h"
#include "z_Factory.h"
#include "z_GUI.h"
#include "z_GUIDefaultFont.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIMenu.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITheme.h"

#include <algorithm>

namespace z
{

namespace
{

class popupViewFactory : public FactoryBase<GUIView>
{
public:
    popupViewFactory() : FactoryBase<GUIView>("popup", typeid(GUIPopup)) {}

    GUIView* Create() override { return new GUIPopup(); }
};

using ChosenHandler = EventHandler<GUIPopup, VoidEventArg>;

}

static popupViewFactory popupFactory;

GUIPopup::GUIPopup()
{
    SetFlag(GUIViewFlag::GLOSS, true);
    SetFlag(GUIViewFlag::POINTER, true);
    SetFlag(GUIViewFlag::HOVER, true);

    auto* row = new GUILayoutHorizontal();
    row->SetDefaultAlignment(GUIAlignment{0, 2});
    row->SetPadding(GUIMargins{0.0f, 0.0f, 0.0f, 4.0f});
    row->SetSpacing(4.0f, 0.0f);
    SetLayout(row);

    GUITheme* theme = GUITheme::GetInstance();
    backgroundColor = theme->GetColor("popup.background");

    label = new GUILabel();
    label->name = "label";
    label->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FILL, 1.0f, 1.0f});
    label->backgroundColor = ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    label->foregroundColor = theme->GetColor("popup.text");
    label->SetFontSize(GUIDefaultFontSize);
    // The creating reference is given up once the label is a child, unlike the menu's, which the
    // destructor releases; label and arrow are kept only as plain pointers.
    AddView(label);
    label->release();

    arrow = new GUIStandardIcon(GUIStandardIcon::TRIANGLE_DOWN);
    arrow->name = "arrow";
    arrow->SetSizeMode(GUISizeMode{GUISizeMode::FIXED, GUISizeMode::FIXED, 1.0f, 1.0f});
    // The arrow starts in the label's colour, and SetTextColor keeps the two the same afterwards.
    arrow->foregroundColor = label->foregroundColor;
    arrow->SetSize(4.0f, 3.0f);
    AddView(arrow);
    arrow->release();

    menu = new GUIMenu();
    menu->SetFontSize(GUIDefaultFontSize);
    // The destructor removes this same handler pair, so the menu never calls back into a destroyed
    // selector.
    menu->itemChosenEvent.AddHandler(ChosenHandler(this, &GUIPopup::OnMenuItemChosen));
    // This is only the width at construction; OnLayout and OnPointerDown copy the current width
    // again.
    menu->SetWidth(frame.w);
}

GUIPopup::~GUIPopup()
{
    // An open menu stays alive in the root's overlay: it must neither call back into this
    // selector nor stay on screen for entries nobody owns any more.
    menu->itemChosenEvent.RemoveHandler(ChosenHandler(this, &GUIPopup::OnMenuItemChosen));
    // A menu that was never shown, or was already closed, has no parent and needs no closing.
    if (menu->parent != nullptr)
    {
        Display* display = Display::GetCurrent();
        GUI* gui = display != nullptr ? display->GetGUI() : nullptr;
        if (gui != nullptr && menu->parent == gui->GetOverlay())
        {
            const std::vector<GUIView*>& popups = gui->GetPopups();
            // ClosePopup removes only the top popup, so this closes from the top down, including
            // any popups stacked above the menu, until the menu is off the stack.
            while (std::find(popups.begin(), popups.end(), menu) != popups.end())
                gui->ClosePopup();
        }
    }
    // Drops the reference the constructor took with new.
    menu->release();
}

// ---- View operations ----

void GUIPopup::OnPointerDown(int, float, float, int)
{
    Display* display = Display::GetCurrent();
    // With no entries there is nothing to pick; without a display there is no GUI to show the menu
    // in.
    if (menu->GetItemCount() == 0 || display == nullptr)
        return;
    menu->SetWidth(frame.w);
    // ShowPopup takes the anchor in root coordinates. For example, a selector whose corner is at
    // (10, 20) in the root and that is 100 by 24 opens the menu with its top at y = 44 and its
    // left at x = 10, flipped above or shifted left only when it would not fit in the root.
    const glm::vec2 corner = ConvertToRoot({frame.x, frame.y});
    display->GetGUI()->ShowPopup(menu, this, Rectangle<float>(corner.x, corner.y, frame.w, frame.h), 1, false);
}

void GUIPopup::OnLayout()
{
    menu->SetWidth(frame.w);
}

void GUIPopup::SetScale(float newScale)
{
    GUIView::SetScale(newScale);
    menu->SetScale(newScale);
}

// ---- Entries and selection ----

void GUIPopup::AddItem(const std::string& text)
{
    // Entries are added with empty shortcut strings.
    menu->AddItemWithShortcut(text, std::string(), std::string());
}

void GUIPopup::RemoveAllItems()
{
    menu->RemoveAllItems();
    // The index is reset after the entries are gone, and no event fires.
    selectedIndex = -1;
    label->SetText(std::string());
}

std::size_t GUIPopup::GetItemCount() const
{
    return menu->GetItemCount();
}

std::string GUIPopup::GetSelectedText() const
{
    return selectedIndex >= 0 ? menu->GetItemText(std::size_t(selectedIndex)) : std::string();
}

void GUIPopup::Select(int index)
{
    // The old mark and text are cleared first, even when the new index is the same or out of
    // range. For example, Select(5) with three entries clears the old mark, blanks the label and
    // leaves selectedIndex at -1.
    if (selectedIndex >= 0)
    {
        menu->SetItemChecked(std::size_t(selectedIndex), false, checkIconType);
        label->SetText(std::string());
    }
    if (index < 0 || std::size_t(index) >= menu->GetItemCount())
    {
        selectedIndex = -1;
        return;
    }
    selectedIndex = index;
    menu->SetItemChecked(std::size_t(index), true, checkIconType);
    label->SetText(menu->GetItemText(std::size_t(index)));
}

void GUIPopup::SetSelectedIndex(int index)
{
    Select(index);
}

void GUIPopup::SetSelectedText(const std::string& text)
{
    // A negative result is taken as no match.
    const int index = menu->IndexOfItemText(text);
    if (index >= 0)
        Select(index);
}

bool GUIPopup::OnMenuItemChosen(const void* sender, const VoidEventArg&)
{
    // Events from any other sender are ignored.
    if (sender != menu)
        return false;
    // The menu's highlighted entry is taken as the one the user picked.
    const int chosen = menu->GetHighlightedItem();
    // Picking the selected entry skips Select and fires only reselectedEvent. When nothing is
    // selected and nothing is highlighted, both are -1 and no event fires.
    if (chosen == selectedIndex)
    {
        if (chosen >= 0)
            reselectedEvent.Notify(this, VoidEventArg());
        return true;
    }
    // A chosen index of -1 here clears the selection before the event fires.
    Select(chosen);
    // Last: a handler may destroy this selector.
    selectionChangedEvent.Notify(this, VoidEventArg());
    return true;
}

// ---- Look ----

void GUIPopup::SetCheckIcon(std::int32_t iconType)
{
    if (iconType == checkIconType)
        return;
    checkIconType = iconType;
    // Re-marks the selected entry so that it shows the new icon type at once.
    if (selectedIndex >= 0)
        menu->SetItemChecked(std::size_t(selectedIndex), true, checkIconType);
}

void GUIPopup::SetTextColor(const ColorRGBA& color)
{
    label->foregroundColor = color;
    arrow->foregroundColor = color;
}

const ColorRGBA& GUIPopup::GetTextColor() const
{
    // The arrow's colour is not read; SetTextColor keeps it equal to the label's.
    return label->foregroundColor;
}

void GUIPopup::SetFontSize(int size)
{
    label->SetFontSize(size);
    menu->SetFontSize(size);
}

}
