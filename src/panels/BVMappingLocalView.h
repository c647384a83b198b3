#pragma once
#include "BVMappingRows.h"

#include "z_Event.h"
#include "z_GUIView.h"

#include <Poco/AutoPtr.h>

#include <string>

class BVControl;
class BVLocalMessageDesc;
class BVPanelHost;

namespace z
{
class GUIButton;
class GUIMenu;
class GUIPopup;
class GUITextField;
} // namespace z

// The editor of one local message description of one control: switch, triggers, the source with
// its scale and conversion, and the target control (picked on the canvas or in the document tree)
// with its value or property. Every edit is made on a copy that the editor's document view
// records as one undo step; the pick itself belongs to the document. Main thread only.
class BVMappingLocalView : public z::GUIView, public BVMessageRows
{
public:
    BVMappingLocalView(BVPanelHost& host, const Poco::AutoPtr<BVControl>& control,
                       const Poco::AutoPtr<BVLocalMessageDesc>& message);
    ~BVMappingLocalView() override;

    // Either may be empty, which makes the editor inert.
    void SetMessage(const Poco::AutoPtr<BVControl>& control, const Poco::AutoPtr<BVLocalMessageDesc>& message);
    void Refresh();

    // Acts on the press for the pick button, on the release for every other button.
    bool OnButton(const void* sender, const bool& pressed);
    bool OnChange(const void* sender, const z::VoidEventArg& arg);
    // Whether the key is for the source or the target comes from the menu's "local" property.
    bool OnKeyChosen(const void* sender, const std::string& key);

    // ---- Widgets (owned by the view tree; the target menu by this editor) ----

    // The shared rows are BVMessageRows' members.
    z::GUIButton* sourceKeyButton = nullptr;
    z::GUITextField* sourceField = nullptr;
    z::GUIPopup* sourceKindPopup = nullptr;
    z::GUIButton* targetKeyButton = nullptr;
    z::GUIButton* targetNameButton = nullptr;
    z::GUIButton* pickButton = nullptr;
    Poco::AutoPtr<z::GUIMenu> targetMenu;

private:
    bool IsPickPending() const;

    Poco::AutoPtr<BVControl> control;
    Poco::AutoPtr<BVLocalMessageDesc> message;
    // The editor showing this view: its selected tab's document view records the edits.
    BVPanelHost& host;
};
