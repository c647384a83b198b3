#pragma once
#include "BVMappingRows.h"

#include "z_Event.h"
#include "z_GUIView.h"

#include <Poco/AutoPtr.h>

#include <array>

class BVControl;
class BVMIDIMessageDesc;
class BVMIDIValueRangeView;
class BVMIDIValueView;
class BVPanelHost;

namespace z
{
class GUIPopup;
class GUITextArea;
} // namespace z

// The editor of one MIDI message description of one control: switches, connections, triggers,
// the kind of message, where its channel and data bytes come from with their scales, and the
// system-exclusive bytes as hex. Every edit is made on a copy that the editor's document view
// records as one undo step. The message list keeps one per position. Main thread only.
class BVMappingMIDIView : public z::GUIView, public BVMessageRows
{
public:
    BVMappingMIDIView(BVPanelHost& host, const Poco::AutoPtr<BVControl>& control,
                      const Poco::AutoPtr<BVMIDIMessageDesc>& message);
    ~BVMappingMIDIView() override;

    // Either may be empty, which makes the editor inert.
    void SetMessage(const Poco::AutoPtr<BVControl>& control, const Poco::AutoPtr<BVMIDIMessageDesc>& message);
    void Refresh();

    bool OnButton(const void* sender, const bool& pressed);
    bool OnChange(const void* sender, const z::VoidEventArg& arg);

    // ---- Widgets (owned by the view tree) ----

    // The shared rows are BVMessageRows' members.
    z::GUIPopup* typePopup = nullptr;
    // Channel, data 1, data 2.
    std::array<BVMIDIValueView*, 3> fields{};
    std::array<BVMIDIValueRangeView*, 3> ranges{};
    z::GUITextArea* messageArea = nullptr;

private:
    Poco::AutoPtr<BVControl> control;
    Poco::AutoPtr<BVMIDIMessageDesc> message;
    // The editor showing this view: its selected tab's document view records the edits.
    BVPanelHost& host;
};
