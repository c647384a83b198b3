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
    z::GUI* gui = BVDialogLook::GetRootGUI(button);
    if (gui == nullptr)
        return;
    menu->SetScale(field->scale);
    menu->SetWidth(std::max(200.0f * field->scale, field->frame.w));
    const glm::vec2 origin = field->ConvertToRoot({field->frame.x, field->frame.y});
    gui->ShowPopup(menu, button, z::Rectangle<float>(origin.x, origin.y, field->frame.w, field->frame.h), 1, false);
}

unsigned long ConnectionIndex(const z::GUIView* button)
{
    const auto found = button->properties.find("connectionIndex");
    if (found == button->properties.end())
        return 0;
    try
    {
        return found->second.convert<unsigned long>();
    }
    catch (const Poco::Exception&)
    {
        return 0;
    }
}

}
