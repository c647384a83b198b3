#pragma once
#include "z_Event.h"
#include "z_GUIView.h"

#include <Poco/AutoPtr.h>

#include <cstdint>
#include <string>

class BVControl;
class BVMIDIMessageDesc;
class BVPanelHost;

namespace z
{
class GUIButton;
class GUIPopup;
template <typename T>
class GUIStepper;
} // namespace z

// Where one field of a MIDI message description comes from (0 channel, 1 data 1, 2 data 2): a
// stepper for a constant or the control's index, a key button for a value or property, and the
// kind popup. The channel is shown 1..16 and stored 0..15. Edits go through the editor's document
// view as one undo step each. Owned by its MIDI editor's row; main thread only.
class BVMIDIValueView : public z::GUIView
{
public:
    BVMIDIValueView(BVPanelHost& host, const Poco::AutoPtr<BVControl>& control,
                    const Poco::AutoPtr<BVMIDIMessageDesc>& message, std::uint16_t index);
    ~BVMIDIValueView() override;

    void SetMessage(const Poco::AutoPtr<BVControl>& control, const Poco::AutoPtr<BVMIDIMessageDesc>& message);
    void Refresh();

    bool OnChange(const void* sender, const z::VoidEventArg& arg);
    bool OnKeyButton(const void* sender, const bool& pressed);
    bool OnKeyChosen(const void* sender, const std::string& key);

    z::GUIStepper<int>* stepper = nullptr;
    z::GUIButton* keyButton = nullptr;
    z::GUIPopup* kindPopup = nullptr;

private:
    Poco::AutoPtr<BVControl> control;
    Poco::AutoPtr<BVMIDIMessageDesc> message;
    std::uint16_t index;
    // The editor showing this view: its selected tab's document view records the edits.
    BVPanelHost& host;
};
