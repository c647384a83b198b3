#pragma once
#include "z_GUIMenu.h"
#include "z_ZeroConf.h"

#include <Poco/Exception.h>

#include <functional>
#include <string>
#include <vector>

namespace z
{
class GUIView;
}

// What the connection pages share for their pop-up menus of discovered services and ports.
namespace BVServiceMenu
{
// Empties the menu and adds the disabled first item with the animated busy icon.
void ResetWithBusyItem(z::GUIMenu* menu, const std::string& text);
// The menu at the field's scale, at least 200 wide, below the field, owned by the button.
void ShowBelow(z::GUIMenu* menu, z::GUIView* field, z::GUIView* button);
// The "connectionIndex" property of a Browse button; 0 when absent or unreadable.
unsigned long ConnectionIndex(const z::GUIView* button);
// A Browse button's press: the button, with its connection index in row; null for a release,
// which leaves row alone.
z::GUIView* PressedBrowseButton(const void* sender, bool pressed, unsigned long& row);

// Sets an item's properties from the address it offers.
using DescribeAddress = std::function<void(z::GUIMenu::UserData&, const Poco::Net::SocketAddress&)>;
// Lists the services below the menu's first item: one address gives an item, several open a
// submenu 250 wide listing them as host:port; a service without addresses is left out. Listed
// service k uses submenu k; newSubmenu makes the missing ones, and the list never shrinks so
// that no menu points at a freed submenu.
void AddServices(z::GUIMenu* menu, std::vector<z::GUIMenu*>& submenus,
                 const std::vector<z::ZeroConfServiceInfo>& services, const std::function<z::GUIMenu*()>& newSubmenu,
                 const DescribeAddress& describe);

// The properties of the sender menu's highlighted item, the one just chosen; null when none is.
const z::GUIMenu::UserData* ChosenItemData(const void* menu);

// An item property converted to T; the fallback when it is absent or does not convert.
template <class T>
T ItemProperty(const z::GUIMenu::UserData* data, const std::string& key, const T& fallback)
{
    if (data == nullptr)
        return fallback;
    const auto found = data->find(key);
    if (found == data->end())
        return fallback;
    try
    {
        return found->second.convert<T>();
    }
    catch (const Poco::Exception&)
    {
        return fallback;
    }
}
}
