#pragma once
#include "BVMIDIValue.h"

#include "../z/z_MIDIMessage.h"
#include "../z/z_RefCounted.h"

// How a control sends and receives one MIDI message: a template message and, for channel,
// data 1 and data 2, how each is made. Owned by the control's MIDI list through Poco::AutoPtr;
// main thread only.
// Holds only the fields the control tree reads so far; flags, triggers, connections and the
// receive-tree record come with the message descriptions.
class BVMIDIMessageDesc : public z::RefCounted
{
public:
    explicit BVMIDIMessageDesc(int status) : message(0, status, 0, 0)
    {
    }
    BVMIDIMessageDesc(const BVMIDIMessageDesc& other) = default;

    z::MIDIMessage message;
    // Channel, data 1, data 2.
    BVMIDIValue values[3];
};
