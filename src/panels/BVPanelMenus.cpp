#include "BVPanelMenus.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorShell.h"
#include "BVMenuProperties.h"
#include "BVMenuValues.h"

#include "z_GUI.h"
#include "z_GUIMenu.h"
#include "z_PdrDisplay.h"

#include <Poco/AutoPtr.h>

namespace
{

// Nested "PARENT" levels of the stand-in property menu.
constexpr int kPropertyMenuDepth = 3;

struct StandIns
{
    Poco::AutoPtr<z::GUIMenu> confirmation;
    Poco::AutoPtr<BVMenuValues> values;
    Poco::AutoPtr<BVMenuProperties> properties;
};

StandIns& GetStandIns()
{
    // Never destroyed: views may still refer to the menus while statics go away.
    static StandIns& standIns = *new StandIns();
    return standIns;
}

} // namespace

z::GUIMenu* BVGetConfirmationMenu()
{
    if (z::GUIMenu* menu = BVEditorShell::Get().GetConfirmationMenu())
        return menu;
    StandIns& standIns = GetStandIns();
    if (!standIns.confirmation)
    {
        // The title item starts with empty text and is disabled so it cannot be picked.
        standIns.confirmation = new z::GUIMenu();
        standIns.confirmation->AddItem("", nullptr, "title");
        standIns.confirmation->SetItemEnabled(std::size_t(0), false);
        standIns.confirmation->AddSeparator("");
        standIns.confirmation->AddItem("OK", nullptr, "ok");
    }
    return standIns.confirmation.get();
}

BVMenuValues* BVGetValueMenu()
{
    if (auto* menu = dynamic_cast<BVMenuValues*>(BVEditorShell::Get().GetValueMenu()))
        return menu;
    StandIns& standIns = GetStandIns();
    if (!standIns.values)
        standIns.values = new BVMenuValues();
    return standIns.values.get();
}

BVMenuProperties* BVGetPropertyMenu()
{
    if (auto* menu = dynamic_cast<BVMenuProperties*>(BVEditorShell::Get().GetPropertyMenu()))
        return menu;
    StandIns& standIns = GetStandIns();
    if (!standIns.properties)
        standIns.properties = new BVMenuProperties(kPropertyMenuDepth);
    return standIns.properties.get();
}

z::GUI* BVGetPopupGUI(const z::GUIView* view)
{
    if (z::PdrDisplay* display = BVEditorShell::Get().GetMainDisplay())
        if (z::GUI* gui = display->GetGUI())
            return gui;
    return view != nullptr ? view->GetGUI() : nullptr;
}

void BVShowMenuBelow(z::GUIMenu* menu, z::GUIView* anchor, bool forwardToOwner)
{
    z::GUI* gui = BVGetPopupGUI(anchor);
    if (gui == nullptr || menu == nullptr || anchor == nullptr)
        return;
    // The popup rectangle is the anchor's frame moved into root coordinates, keeping its width and
    // height, so nesting depth does not change where the popup opens.
    const glm::vec2 origin = anchor->ConvertToRoot({anchor->frame.x, anchor->frame.y});
    gui->ShowPopup(menu, anchor, z::Rectangle<float>(origin.x, origin.y, anchor->frame.w, anchor->frame.h), 1,
                   forwardToOwner);
}

BVControl* BVPropertyMenuSource(BVControl& control)
{
    // Controls that are not GRIDs, and GRIDs without cells, are their own source.
    if (control.GetType() != BVControlType::GRID || control.GetChildren().empty())
        return &control;
    // The returned pointer does not own the cell; it stays valid only while the grid keeps that
    // cell as a child.
    Poco::AutoPtr<BVControl> cell = control.GetChildren().front();
    return cell.get();
}
