#pragma once
#include "z_Event.h"
#include "z_GUIMenu.h"

#include <string>

class BVControl;

// The application's popup of a control's value keys. Every SetControl replaces the items; a
// choice raises valueChosenEvent at once with the key. Openers remove every handler and add
// their own, so the last opener alone hears the choice. Main thread only.
class BVMenuValues : public z::GUIMenu
{
public:
    BVMenuValues();
    ~BVMenuValues() override;
    BVMenuValues(const BVMenuValues&) = delete;
    BVMenuValues& operator=(const BVMenuValues&) = delete;

    // One item per value key of the control (a GRID answers for its first cell); none for null.
    // Not retained.
    void SetControl(BVControl* control);

    // Sender: this menu; argument: the chosen value key. Not queued.
    z::Event<std::string> valueChosenEvent;

private:
    bool OnItemChosen(const void* sender, const z::VoidEventArg& arg);
};
