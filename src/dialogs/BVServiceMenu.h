#pragma once
#include <string>

namespace z
{
class GUIMenu;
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
}
