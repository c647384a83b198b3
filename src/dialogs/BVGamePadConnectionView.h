#pragma once
#include "BVGamePadConnection.h"

#include "z_Event.h"
#include "z_GUIView.h"

namespace z
{
class GUIButton;
class GUICheckbox;
class GUISection;
class GUITextField;
}

// One row of the gamepad connections page: its own copy of one gamepad record, switched on and
// bound to a pad picked from the page's menu (the name shows, the ID stays hidden), with a clear
// button over the name. Owned by the page; main thread only.
class BVGamePadConnectionView : public z::GUIView
{
public:
    explicit BVGamePadConnectionView(unsigned long index);
    ~BVGamePadConnectionView() override;

    void Refresh();
    bool OnChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnClear(const void* sender, const bool& pressed);

    unsigned long index;
    BVGamePadConnection connection;

    // Non-owning pointers into the row's tree.
    z::GUISection* section = nullptr;
    z::GUICheckbox* enabledCheckbox = nullptr;
    z::GUIView* hostLine = nullptr;
    z::GUITextField* nameField = nullptr;
    z::GUIButton* clearButton = nullptr;
    z::GUIButton* browseButton = nullptr;
};
