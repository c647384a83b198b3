#pragma once
#include "BVControlType.h"

#include "z_Event.h"
#include "z_GUIMenu.h"

#include <Poco/AutoPtr.h>

#include <map>
#include <string>

class BVControl;

// The application's popup of a control's property paths. Fixed entries (Color and Frame
// submenus, the common properties) are built once; SetControl adds a "PARENT" entry (a nested
// menu of the same kind, one level shallower) and the control's type submenu. A choice raises
// propertyChosenEvent at once with the path, "parent." prefixed per level. Openers remove every
// handler and add their own, so the last opener alone hears the choice. Main thread only.
class BVMenuProperties : public z::GUIMenu
{
public:
    // depth: how many nested "PARENT" levels may exist below this menu.
    explicit BVMenuProperties(int depth);
    ~BVMenuProperties() override;
    BVMenuProperties(const BVMenuProperties&) = delete;
    BVMenuProperties& operator=(const BVMenuProperties&) = delete;

    // Adapts the dynamic entries to the control, or removes them for null. Not retained.
    void SetControl(BVControl* control);

    // Sender: this menu; argument: the chosen property path. Not queued.
    z::Event<std::string> propertyChosenEvent;

    // ---- Parts, for whoever inspects the menu ----

    z::GUIMenu* GetFrameMenu() { return frameMenu.get(); }
    z::GUIMenu* GetColorMenu() { return colorMenu.get(); }
    // Null for types without a submenu (GROUP, GRID).
    z::GUIMenu* GetTypeMenu(BVControlType::Type type);
    // Null at depth 0.
    BVMenuProperties* GetParentMenu() { return parentMenu.get(); }

private:
    bool OnItemChosen(const void* sender, const z::VoidEventArg& arg);
    bool OnParentPropertyChosen(const void* sender, const std::string& path);

    // Submenus are not owned by the rows that show them: this menu keeps them.
    Poco::AutoPtr<z::GUIMenu> frameMenu;
    Poco::AutoPtr<z::GUIMenu> colorMenu;
    std::map<BVControlType::Type, Poco::AutoPtr<z::GUIMenu>> typeMenus;
    Poco::AutoPtr<BVMenuProperties> parentMenu;
};
