#pragma once
#include "z_Event.h"
#include "z_GUIView.h"

#include <Poco/AutoPtr.h>

#include <cstdint>

class BVMIDIMessageDesc;
class BVPanelHost;

namespace z
{
template <typename T>
class GUIStepper;
}

// The scale range of one field of a MIDI message description, as two steppers within the field's
// limits (the channel shown 1..16, stored 0..15). Edits go through the editor's document view.
// Owned by its MIDI editor's row; main thread only.
class BVMIDIValueRangeView : public z::GUIView
{
public:
    BVMIDIValueRangeView(BVPanelHost& host, const Poco::AutoPtr<BVMIDIMessageDesc>& message, std::uint16_t index);
    ~BVMIDIValueRangeView() override;

    void SetMessage(const Poco::AutoPtr<BVMIDIMessageDesc>& message);
    void Refresh();

    bool OnChange(const void* sender, const z::VoidEventArg& arg);

    z::GUIStepper<int>* minStepper = nullptr;
    z::GUIStepper<int>* maxStepper = nullptr;

private:
    Poco::AutoPtr<BVMIDIMessageDesc> message;
    std::uint16_t index;
    // The editor showing this view: its selected tab's document view records the edits.
    BVPanelHost& host;
};

// The limits a field's steppers show: channel 1..16; data 0..16383 for PITCHBEND, else 0..127.
void BVMIDIFieldLimits(const BVMIDIMessageDesc& message, std::uint16_t index, int& min, int& max);
