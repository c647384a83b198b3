#pragma once
#include "z_Event.h"
#include "z_GUIView.h"

#include <string>

namespace z
{
class GUIButton;
class GUICheckbox;
class GUISection;
class GUITextField;
}

// What the bridge and gamepad rows share: a section with the row's switch in its header and one
// "host" line of a caption, a text field and a Browse button. A row holds its own record and says
// what the switch and the field write into it. Owned by its page; main thread only.
class BVOneLineConnectionView : public z::GUIView
{
public:
    ~BVOneLineConnectionView() override;

    // Shows the row's record.
    virtual void Refresh() = 0;
    bool OnValueChanged(const void* sender, const z::VoidEventArg& arg);

    unsigned long index;

    // Non-owning pointers into the row's tree.
    z::GUISection* section = nullptr;
    z::GUICheckbox* checkbox = nullptr;
    z::GUIView* hostLine = nullptr;
    z::GUITextField* field = nullptr;
    z::GUIButton* browseButton = nullptr;

protected:
    BVOneLineConnectionView(unsigned long index, const std::string& caption);

    // Ends the line; a row adds its own views to the line before.
    void AddBrowseButton();
    void ShowSwitchAndField(bool enabled, const std::string& text);

    virtual void TakeSwitch(bool enabled) = 0;
    virtual void TakeFieldText(const std::string& text) = 0;
};
