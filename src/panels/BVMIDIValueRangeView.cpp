/*
 * Shows and edits the scale range of one field of a MIDI message description (index 0 the channel,
 * 1 and 2 the data bytes) through two integer steppers. The constructor builds both steppers,
 * sends their value changes to OnChange and loads them with Refresh. SetMessage swaps the
 * description and reloads. Refresh sets the stepper limits from BVMIDIFieldLimits and shows the
 * stored range with the channel moved up by one. OnChange undoes that shift on a copy and hands
 * the copy to BVCommitMessage, so this view never writes the shared description itself.
 */
#include "BVMIDIValueRangeView.h"

#include "BVEditorDocumentView.h"
#include "BVMIDIMessageDesc.h"
#include "BVMappingRows.h"
#include "BVPanelMenus.h"

#include "z_EventHandler.h"
#include "z_GUIStepper.h"
#include "z_MIDIMessage.h"

void BVMIDIFieldLimits(const BVMIDIMessageDesc& message, std::uint16_t index, int& min, int& max)
{
    // Index 0 is the channel, shown 1-based; every other index counts as a data field.
    if (index == 0)
    {
        min = 1;
        max = 16;
        return;
    }
    min = 0;
    // PITCHBEND data spans 14 bits, so it gets 0..16383; every other message type keeps 7-bit
    // data, 0..127.
    max = message.message.type == z::MIDIMessageType::PITCHBEND ? 16383 : 127;
}

BVMIDIValueRangeView::BVMIDIValueRangeView(BVPanelHost& host, const Poco::AutoPtr<BVMIDIMessageDesc>& message,
                                           std::uint16_t index)
    : message(message), index(index), host(host)
{
    backgroundColor = z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    SetLayout(BVMakeRowLayout());
    // The loop runs over the addresses of the two members, so the assignment inside fills
    // minStepper and maxStepper themselves.
    for (z::GUIStepper<int>** stepper : {&minStepper, &maxStepper})
    {
        *stepper = new z::GUIStepper<int>();
        (*stepper)->step = 1;
        AddView(*stepper);
        (*stepper)->release();
        (*stepper)->valueChangedEvent.AddHandler(
            z::EventHandler<BVMIDIValueRangeView, z::VoidEventArg>(this, &BVMIDIValueRangeView::OnChange));
    }
    Refresh();
}

BVMIDIValueRangeView::~BVMIDIValueRangeView() = default;

void BVMIDIValueRangeView::SetMessage(const Poco::AutoPtr<BVMIDIMessageDesc>& newMessage)
{
    message = newMessage;
    Refresh();
}

void BVMIDIValueRangeView::Refresh()
{
    // An empty description or an index past the three fields leaves the steppers as they are.
    if (!message || index > 2)
        return;
    int min = 0;
    int max = 127;
    BVMIDIFieldLimits(*message, index, min, max);
    // The channel is stored 0..15 and shown 1..16, so a stored 0 shows as 1.
    const int shift = index == 0 ? 1 : 0;
    const BVMIDIValue& field = message->values[index];
    for (z::GUIStepper<int>* stepper : {minStepper, maxStepper})
    {
        // The limits are set before the values, so the new range already applies when the values
        // are shown.
        stepper->min = min;
        stepper->max = max;
    }
    minStepper->SetValue(int(field.scaleMin) + shift);
    maxStepper->SetValue(int(field.scaleMax) + shift);
}

bool BVMIDIValueRangeView::OnChange(const void* sender, const z::VoidEventArg&)
{
    if (!message || index > 2)
        return true;
    BVMIDIMessageDesc copy(*message);
    const int shift = index == 0 ? 1 : 0;
    // Only the stepper that fired is written back, for example a channel minimum shown as 10
    // stores scaleMin 9. Any other sender returns without a commit.
    if (sender == minStepper)
        copy.values[index].scaleMin = std::uint32_t(minStepper->value - shift);
    else if (sender == maxStepper)
        copy.values[index].scaleMax = std::uint32_t(maxStepper->value - shift);
    else
        return true;
    BVCommitMessage(host, message, copy);
    return true;
}
