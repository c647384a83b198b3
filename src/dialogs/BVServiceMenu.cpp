/*
 * Helpers for the Browse menus: a busy placeholder, placement under a text field, a button's row
 * index and the chosen item's properties.
 */
#include "BVServiceMenu.h"

#include "BVDialogLook.h"

#include "z_GUI.h"
#include "z_GUIMenu.h"
#include "z_GUIStandardIcon.h"
#include "z_PdrDisplay.h"

#include <algorithm>

namespace BVServiceMenu
{

void ResetWithBusyItem(z::GUIMenu* menu, const std::string& text)
{
    menu->RemoveAllItems();
    menu->AddItemWithShortcut(text, "", "");
    menu->SetItemEnabled(std::size_t(0), false);
    menu->SetItemChecked(0, true, z::GUIStandardIcon::SPINNER);
}

void ShowBelow(z::GUIMenu* menu, z::GUIView* field, z::GUIView* button)
{
    // Without a root GUI the menu is not shown.
    z::GUI* gui = BVDialogLook::GetRootGUI(button);
    if (gui == nullptr)
        return;
    menu->SetScale(field->scale);
    // Example: scale 2 and field width 300 give max(400, 300) = 400.
    menu->SetWidth(std::max(200.0f * field->scale, field->frame.w));
    const glm::vec2 origin = field->ConvertToRoot({field->frame.x, field->frame.y});
    gui->ShowPopup(menu, button, z::Rectangle<float>(origin.x, origin.y, field->frame.w, field->frame.h), 1, false);
}

unsigned long ConnectionIndex(const z::GUIView* button)
{
    return ItemProperty<unsigned long>(&button->properties, "connectionIndex", 0);
}

z::GUIView* PressedBrowseButton(const void* sender, bool pressed, unsigned long& row)
{
    // Reacts to the press; a release returns null and leaves row as it was.
    if (!pressed)
        return nullptr;
    auto* button = static_cast<z::GUIView*>(const_cast<void*>(sender));
    row = ConnectionIndex(button);
    return button;
}

const z::GUIMenu::UserData* ChosenItemData(const void* sender)
{
    auto* menu = static_cast<z::GUIMenu*>(const_cast<void*>(sender));
    const int item = menu->GetHighlightedItem();
    // A negative index means no item is highlighted.
    return item < 0 ? nullptr : menu->GetItemUserData(std::size_t(item));
}

}
