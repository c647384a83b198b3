#include "BVServiceSubmenus.h"

#include "BVDialogLook.h"

#include "z_GUI.h"

#include <algorithm>

namespace
{

// The GUI root whose popups hold the view, or null when the view is not on screen.
z::GUI* RootShowingPopup(const z::GUIView* popup)
{
    if (popup->parent == nullptr)
        return nullptr;
    z::GUI* gui = BVDialogLook::GetRootGUI(nullptr);
    if (gui == nullptr)
        return nullptr;
    const std::vector<z::GUIView*>& popups = gui->GetPopups();
    return std::find(popups.begin(), popups.end(), popup) != popups.end() ? gui : nullptr;
}

// Closes the popup and every popup opened above it.
void ClosePopupAndAbove(z::GUI& gui, const z::GUIView* popup)
{
    const std::vector<z::GUIView*>& popups = gui.GetPopups();
    while (std::find(popups.begin(), popups.end(), popup) != popups.end())
        gui.ClosePopup();
}

// Shows the submenu of the menu's item beside that item, where the menu itself opens it, and
// highlights the item, as pointing at it would. The menu is laid out.
void ShowSubmenuBesideItem(z::GUI& gui, z::GUIMenu* menu, std::size_t index)
{
    const z::GUIMenu::Item& item = menu->GetItems()[index];
    ClosePopupAndAbove(gui, item.submenu);
    const float rowY = item.row->frame.y + menu->GetItemsView()->frame.y + menu->GetContainer()->frame.y;
    const glm::vec2 origin = menu->ConvertToRoot({menu->frame.x, menu->frame.y + rowY});
    menu->SetHighlightedItem(static_cast<int>(index));
    gui.ShowPopup(item.submenu, menu, z::Rectangle<float>(origin.x, origin.y, menu->frame.w, menu->GetRowHeight()), 0,
                  false);
}

} // namespace

BVServiceSubmenus::BVServiceSubmenus(std::size_t count, const MakeSubmenu& make) : make(make)
{
    for (std::size_t i = 0; i < count; ++i)
        submenus.push_back({make(), {}, false});
}

BVServiceSubmenus::~BVServiceSubmenus()
{
    for (Submenu& submenu : submenus)
        submenu.menu->release();
}

void BVServiceSubmenus::List(z::GUIMenu* menu, const std::vector<z::ZeroConfServiceInfo>& services,
                             const DescribeAddress& describe)
{
    TakeBack(services);
    while (submenus.size() < services.size())
        submenus.push_back({make(), {}, false});
    for (const z::ZeroConfServiceInfo& service : services)
    {
        if (service.addresses.size() > 1)
        {
            AddSubmenuItem(menu, service, describe);
        }
        else if (service.addresses.size() == 1)
        {
            menu->AddItemWithShortcut(BVDialogLook::PrintableName(service.name), "", "");
            if (z::GUIMenu::UserData* data = menu->GetItemUserData(menu->GetItemCount() - 1))
                describe(*data, service.addresses.front());
        }
    }
    // On screen, the menu fits its items again, and a submenu still open goes beside its
    // service's item, which moved when a service above it left.
    z::GUI* gui = RootShowingPopup(menu);
    if (gui == nullptr)
        return;
    menu->UpdateLayout();
    for (std::size_t i = 0; i < menu->GetItemCount(); ++i)
    {
        const z::GUIMenu* submenu = menu->GetItemSubmenu(i);
        if (submenu != nullptr && RootShowingPopup(submenu) != nullptr)
            ShowSubmenuBesideItem(*gui, menu, i);
    }
}

void BVServiceSubmenus::TakeBack(const std::vector<z::ZeroConfServiceInfo>& services)
{
    for (Submenu& submenu : submenus)
    {
        const bool stillNeeded =
            submenu.lent && std::any_of(services.begin(), services.end(), [&](const z::ZeroConfServiceInfo& service) {
                return service.addresses.size() > 1 && service.IsSameService(submenu.service);
            });
        if (stillNeeded)
            continue;
        submenu.lent = false;
        if (z::GUI* gui = RootShowingPopup(submenu.menu))
            ClosePopupAndAbove(*gui, submenu.menu);
    }
}

z::GUIMenu* BVServiceSubmenus::LendTo(const z::ZeroConfServiceInfo& service)
{
    auto own = std::find_if(submenus.begin(), submenus.end(), [&](const Submenu& submenu) {
        return submenu.lent && submenu.service.IsSameService(service);
    });
    if (own != submenus.end())
        return own->menu;
    // One is free: there are as many submenus as services, and each lent one serves another
    // listed service. Should that ever not hold, a new one is safer than none.
    auto free = std::find_if(submenus.begin(), submenus.end(), [](const Submenu& submenu) { return !submenu.lent; });
    if (free == submenus.end())
        free = submenus.insert(submenus.end(), {make(), {}, false});
    free->lent = true;
    free->service.type = service.type;
    free->service.name = service.name;
    free->service.domain = service.domain;
    return free->menu;
}

void BVServiceSubmenus::AddSubmenuItem(z::GUIMenu* menu, const z::ZeroConfServiceInfo& service,
                                       const DescribeAddress& describe)
{
    z::GUIMenu* submenu = LendTo(service);
    submenu->RemoveAllItems();
    submenu->SetWidth(250.0f);
    menu->AddItem(BVDialogLook::PrintableName(service.name), submenu, "");
    for (const Poco::Net::SocketAddress& address : service.addresses)
    {
        submenu->AddItemWithShortcut(z::ZeroConfAddressText(address), "", "");
        if (z::GUIMenu::UserData* data = submenu->GetItemUserData(submenu->GetItemCount() - 1))
            describe(*data, address);
    }
}
