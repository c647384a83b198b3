#pragma once
#include "z_GUIMenu.h"

#include <Poco/Exception.h>

#include <string>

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
