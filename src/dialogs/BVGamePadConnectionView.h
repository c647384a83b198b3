#pragma once
#include "BVGamePadConnection.h"
#include "BVOneLineConnectionView.h"

// One row of the gamepad connections page: its own copy of one gamepad record, switched on and
// bound to a pad picked from the page's menu (the name shows, the ID stays hidden), with a clear
// button over the name. Owned by the page; main thread only.
class BVGamePadConnectionView : public BVOneLineConnectionView
{
public:
    explicit BVGamePadConnectionView(unsigned long index);
    ~BVGamePadConnectionView() override;

    void Refresh() override;
    bool OnClear(const void* sender, const bool& pressed);

    BVGamePadConnection connection;

    // Non-owning, in the row's tree.
    z::GUIButton* clearButton = nullptr;

private:
    void TakeSwitch(bool enabled) override;
    // The name comes only from the page's menu.
    void TakeFieldText(const std::string&) override {}
};
