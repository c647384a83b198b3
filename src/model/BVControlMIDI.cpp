// BVControl: building outgoing MIDI messages.
#include "BVControl.h"
#include "BVMIDIMessageDesc.h"

z::MIDIMessage BVControl::BuildMIDIMessage(const BVMIDIMessageDesc& description) const
{
    z::MIDIMessage message = description.message;
    int* fields[3] = {&message.channel, &message.data1, &message.data2};
    for (int k = 0; k < 3; ++k)
    {
        const BVMIDIValue& value = description.values[k];
        float input = 0.0f;
        switch (value.type)
        {
        case BVMessagePartial::VALUE:
            input = GetValueFloat(value.key);
            break;
        case BVMessagePartial::INDEX:
            input = static_cast<float>(GetIndexInParent());
            break;
        case BVMessagePartial::PROPERTY:
            input = GetPropertyFloat(value.key, 0.0f);
            break;
        default:
            // CONSTANT keeps the template's number.
            continue;
        }
        // Out-of-range results stay: the connection manager drops such messages with a warning.
        *fields[k] = value.Scale(input);
    }
    return message;
}
