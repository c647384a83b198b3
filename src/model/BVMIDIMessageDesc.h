#pragma once
#include "BVConnectionBits.h"
#include "BVFilingKey.h"
#include "BVMIDIValue.h"
#include "BVOSCMessageDesc.h"

#include "z_MIDIMessage.h"
#include "z_RefCounted.h"

#include <string>
#include <vector>

class BVControl;

// What a MIDI message description stores and compares: every field of the document's message.
struct BVMIDIMessageFields
{
    bool operator==(const BVMIDIMessageFields&) const = default;

    bool enabled = true;
    bool send = true;
    bool receive = true;
    bool feedback = false;
    BVConnectionBits<5> connections = BVConnectionBits<5>::GetDefault();
    BVOSCMessageFields::TriggerMap triggers;
    z::MIDIMessage message;
    // Channel, data1, data2.
    BVMIDIValue values[3];
};

// One MIDI message of a control: a template message and, for channel, data1 and data2, whether
// the field keeps the template's number or is computed (BVControl::BuildMIDIMessage). Owned by
// its control through Poco::AutoPtr; the MIDI receive tree and the editor hold further
// references. Main thread only.
class BVMIDIMessageDesc : public z::RefCounted, public BVMIDIMessageFields
{
public:
    using TriggerMap = BVOSCMessageFields::TriggerMap;

    // A template of that type on channel 0 with data 0; every field CONSTANT.
    explicit BVMIDIMessageDesc(int status);
    // A copy starts unfiled; assignment keeps the target's filing.
    BVMIDIMessageDesc(const BVMIDIMessageDesc& other) = default;
    BVMIDIMessageDesc& operator=(const BVMIDIMessageDesc& other) = default;

    // Compares what documents store: not the filing.
    bool operator==(const BVMIDIMessageDesc& other) const
    {
        return static_cast<const BVMIDIMessageFields&>(*this) == static_cast<const BVMIDIMessageFields&>(other);
    }

    // The editor's one-line text; control may be null (then the template is shown).
    std::string GetText(const BVControl* control) const;

    // The keys under which the MIDI receive tree files this description; empty while unfiled.
    BVFilingKey<std::vector<int>> insertKeys;
};

// The field that carries a message's value (0 channel, 1 data1, 2 data2); the fields before it
// select the message.
int MIDIValueFieldIndex(int type);
