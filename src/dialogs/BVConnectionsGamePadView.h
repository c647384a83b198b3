#pragma once
#include "BVGamePadConnection.h"

#include "z_Event.h"
#include "z_GUIView.h"

#include <vector>

class BVGamePadConnectionView;

namespace z
{
class GUIMenu;
}

// The "GAMEPAD" page of the connections dialog: four rows, each bound to one of the gamepads
// connected at the moment through a menu that follows the connection manager's gamepad event,
// also while the dialog is closed. Built once with the dialog; main thread only.
class BVConnectionsGamePadView : public z::GUIView
{
public:
    BVConnectionsGamePadView();
    ~BVConnectionsGamePadView() override;

    void SetConnections(const std::vector<BVGamePadConnection>& connections);
    std::vector<BVGamePadConnection> GetConnections() const;

    bool RefreshGamePadMenu(const void* sender = nullptr, const z::VoidEventArg& arg = {});
    bool OnBrowse(const void* sender, const bool& pressed);
    bool OnGamePadChosen(const void* sender, const z::VoidEventArg& arg);

    BVGamePadConnectionView* GetRow(std::size_t index) const { return index < rows.size() ? rows[index] : nullptr; }
    z::GUIMenu* GetMenu() const { return gamePadMenu; }

private:
    z::GUIMenu* gamePadMenu = nullptr;
    std::vector<BVGamePadConnectionView*> rows;
    unsigned long browseRow = 0;
};
