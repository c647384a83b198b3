/*
 * Runs the gamepad connections page: one row per gamepad record from the connection manager and
 * one menu listing the pads that are connected right now. The menu is rebuilt at construction and
 * on every GamePadsChanged event of the manager, and the destructor removes that handler. A row's
 * Browse button writes its slot into browseRow and opens the menu below that row's field. Picking
 * an item copies the item's text into the row's name and the item's name, the pad's GUID, into its
 * ID.
 */
#include "BVConnectionsGamePadView.h"

#include "BVConnectionRows.h"
#include "BVConnections.h"
#include "BVDialogLook.h"
#include "BVGamePadConnectionView.h"
#include "BVServiceMenu.h"

#include "z_GUIButton.h"
#include "z_GUILayout.h"
#include "z_GUIMenu.h"
#include "z_GUITextField.h"
#include "z_GamePadEventAdapter.h"

namespace
{
using MenuHandler = z::EventHandler<BVConnectionsGamePadView, z::VoidEventArg>;
}

BVConnectionsGamePadView::BVConnectionsGamePadView()
{
    BVDialogLook::BuildConnectionsPage(this);

    BVConnections& connections = BVConnections::GetInstance();
    const std::vector<BVGamePadConnection> records = connections.GetGamePadConnections();
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        auto* row = new BVGamePadConnectionView(i);
        AddConnectionRow(this, rows, row, records[i], {row->browseButton}, &BVConnectionsGamePadView::OnBrowse);
    }
    connections.GamePadsChanged.AddHandler(MenuHandler(this, &BVConnectionsGamePadView::RefreshGamePadMenu));
    gamePadMenu = new z::GUIMenu();
    gamePadMenu->itemChosenEvent.AddHandler(MenuHandler(this, &BVConnectionsGamePadView::OnGamePadChosen));
    // The first fill, so pads connected before the page was built are listed without waiting for
    // an event.
    RefreshGamePadMenu();
}

BVConnectionsGamePadView::~BVConnectionsGamePadView()
{
    // This is the same handler the constructor added; leaving it in place would let the manager
    // call into a destroyed page.
    BVConnections::GetInstance().GamePadsChanged.RemoveHandler(
        MenuHandler(this, &BVConnectionsGamePadView::RefreshGamePadMenu));
    gamePadMenu->release();
}

void BVConnectionsGamePadView::SetConnections(const std::vector<BVGamePadConnection>& connections)
{
    SetRowConnections(rows, connections);
}

std::vector<BVGamePadConnection> BVConnectionsGamePadView::GetConnections() const
{
    return GetRowConnections(rows);
}

bool BVConnectionsGamePadView::RefreshGamePadMenu(const void*, const z::VoidEventArg&)
{
    BVServiceMenu::ResetWithBusyItem(gamePadMenu, "Searching...");
    // Without a gamepad back end the adapters are null.
    const BVConnections& connections = BVConnections::GetInstance();
    // Each slot up to kGamePadCount is checked; empty slots and disconnected pads are skipped, so
    // with no pad the menu keeps only what ResetWithBusyItem left.
    for (int slot = 0; slot < BVConnections::kGamePadCount; ++slot)
    {
        const z::GamePadEventAdapter* pad = connections.GetGamePadAdapter(slot);
        if (pad != nullptr && pad->IsConnected())
            gamePadMenu->AddItemWithShortcut(pad->GetName(), "", pad->GetGUID());
    }
    return false;
}

bool BVConnectionsGamePadView::OnBrowse(const void* sender, const bool& pressed)
{
    z::GUIView* button = BVServiceMenu::PressedBrowseButton(sender, pressed, browseRow);
    if (button != nullptr && browseRow < rows.size())
        BVServiceMenu::ShowBelow(gamePadMenu, rows[browseRow]->field, button);
    return true;
}

bool BVConnectionsGamePadView::OnGamePadChosen(const void* sender, const z::VoidEventArg&)
{
    const auto* menu = static_cast<const z::GUIMenu*>(sender);
    const int item = menu->GetHighlightedItem();
    // A negative highlight index, or a browseRow past the end, leaves every row unchanged.
    if (item < 0 || browseRow >= rows.size())
        return true;
    BVGamePadConnectionView* row = rows[browseRow];
    row->connection.name = menu->GetItemText(std::size_t(item));
    row->connection.ID = menu->GetItemName(std::size_t(item));
    row->Refresh();
    return true;
}
