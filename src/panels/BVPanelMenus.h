#pragma once
#include <string>

class BVControl;
class BVMenuProperties;
class BVMenuValues;

namespace z
{
class GUI;
class GUIMenu;
class GUIView;
} // namespace z

// Where the editor panels find what the application shares with them: its confirmation, value
// and property menus, the current document view and the GUI that shows popups. Without an
// application object (or before it made a menu) process-wide menus of the same build stand in,
// so that the panels work the same when driven without one. Main thread only.

// Item 0 a disabled title, a separator, then "OK".
z::GUIMenu* BVGetConfirmationMenu();
BVMenuValues* BVGetValueMenu();
BVMenuProperties* BVGetPropertyMenu();
// The main display's GUI, else the view's own root; null when neither exists.
z::GUI* BVGetPopupGUI(const z::GUIView* view);
// Pops the menu up below the anchor view (placement 1), the anchor as owner.
void BVShowMenuBelow(z::GUIMenu* menu, z::GUIView* anchor, bool forwardToOwner);
// What the property menu is filled from: a GRID's first cell, or the control itself.
BVControl* BVPropertyMenuSource(BVControl& control);
