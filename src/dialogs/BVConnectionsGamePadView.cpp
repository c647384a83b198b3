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
    backgroundColor = BVDialogLook::kTransparent;
    SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
    auto* layout = new z::GUILayoutVertical();
    layout->SetSpacing(0.0f, 15.0f);
    layout->SetDefaultSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::DEFAULT, 1.0f, 1.0f});
    layout->SetPadding({10.0f, 20.0f, 20.0f, 20.0f});
    SetLayout(layout);

    BVConnections& connections = BVConnections::GetInstance();
    const std::vector<BVGamePadConnection> records = connections.GetGamePadConnections();
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        auto* row = new BVGamePadConnectionView(i);
        row->browseButton->properties["connectionIndex"] = static_cast<unsigned long>(i);
        row->browseButton->pressedEvent.AddHandler(
            z::EventHandler<BVConnectionsGamePadView, bool>(this, &BVConnectionsGamePadView::OnBrowse));
        row->connection = records[i];
        row->Refresh();
        AddView(row);
        row->release();
        rows.push_back(row);
    }
    connections.GamePadsChanged.AddHandler(MenuHandler(this, &BVConnectionsGamePadView::RefreshGamePadMenu));
    gamePadMenu = new z::GUIMenu();
    gamePadMenu->itemChosenEvent.AddHandler(MenuHandler(this, &BVConnectionsGamePadView::OnGamePadChosen));
    RefreshGamePadMenu();
}

BVConnectionsGamePadView::~BVConnectionsGamePadView()
{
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
    if (!pressed)
        return true;
    auto* button = static_cast<z::GUIView*>(const_cast<void*>(sender));
    browseRow = BVServiceMenu::ConnectionIndex(button);
    if (browseRow >= rows.size())
        return true;
    BVServiceMenu::ShowBelow(gamePadMenu, rows[browseRow]->nameField, button);
    return true;
}

bool BVConnectionsGamePadView::OnGamePadChosen(const void* sender, const z::VoidEventArg&)
{
    const auto* menu = static_cast<const z::GUIMenu*>(sender);
    const int item = menu->GetHighlightedItem();
    if (item < 0 || browseRow >= rows.size())
        return true;
    BVGamePadConnectionView* row = rows[browseRow];
    row->connection.name = menu->GetItemText(std::size_t(item));
    row->connection.ID = menu->GetItemName(std::size_t(item));
    row->Refresh();
    return true;
}
