#pragma once
#include "BVMappingRows.h"

#include "z_Event.h"
#include "z_GUIView.h"

#include <Poco/AutoPtr.h>

#include <string>

class BVControl;
class BVGamePadMessageDesc;
class BVPanelHost;

namespace z
{
class GUIButton;
class GUIPopup;
} // namespace z

// The editor of one gamepad message of one control: switch, the four gamepad connections, the
// input, the value or property it drives, scale and conversion. Gamepad messages are only
// received, so there is no TEST and no trigger. Every edit is made on a copy that the editor's
// document view records as one undo step. Main thread only.
class BVMappingGamePadView : public z::GUIView, public BVMessageRows
{
public:
    BVMappingGamePadView(BVPanelHost& host, const Poco::AutoPtr<BVControl>& control,
                         const Poco::AutoPtr<BVGamePadMessageDesc>& message);
    ~BVMappingGamePadView() override;

    // Either may be empty, which makes the editor inert.
    void SetMessage(const Poco::AutoPtr<BVControl>& control, const Poco::AutoPtr<BVGamePadMessageDesc>& message);
    // Loads every widget from the message; fires no widget events.
    void Refresh();

    bool OnChange(const void* sender, const z::VoidEventArg& arg);
    bool OnButton(const void* sender, const bool& pressed);
    bool OnKeyChosen(const void* sender, const std::string& key);

    // ---- Widgets (owned by the view tree) ----

    // The shared rows are BVMessageRows' members.
    z::GUIPopup* inputPopup = nullptr;
    z::GUIButton* keyButton = nullptr;
    z::GUIPopup* targetKindPopup = nullptr;

private:
    Poco::AutoPtr<BVControl> control;
    Poco::AutoPtr<BVGamePadMessageDesc> message;
    // The editor showing this view: its selected tab's document view records the edits.
    BVPanelHost& host;
};
