/*
 * Builds a MIDI description's starting template and the editor's one-line text for it. GetText
 * takes the type's name from the template but prints the numbers of the message the control would
 * build, field by field, as far as the type's length reaches. MIDIValueFieldIndex tells GetText
 * which field shows a key instead of a number.
 */
#include "BVMIDIMessageDesc.h"

#include "BVControl.h"
#include "BVEnumTexts.h"

#include <Poco/NumberFormatter.h>

BVMIDIMessageDesc::BVMIDIMessageDesc(int status)
{
    message = z::MIDIMessage(0, status, 0, 0);
    // Channel scales over 0..15, data2 over 0..127, and data1 over 0..127, or over 0..16383 for
    // pitch bend.
    values[0] = BVMIDIValue(BVMessagePartial::CONSTANT, "", 0, 15);
    values[1] = BVMIDIValue(BVMessagePartial::CONSTANT, "", 0, status == z::MIDIMessageType::PITCHBEND ? 16383 : 127);
    values[2] = BVMIDIValue(BVMessagePartial::CONSTANT, "", 0, 127);
}

std::string BVMIDIMessageDesc::GetText(const BVControl* control) const
{
    const z::MIDIMessage shown = control ? control->BuildMIDIMessage(*this) : message;
    std::string text = MIDIMessageTypeToString(message.type) + " ";
    // System exclusive shows only its name and the trailing space.
    if (message.type == z::MIDIMessageType::SYSTEMEXCLUSIVE)
        return text;
    // The channel is shown one-based, so a stored 0 appears as 1.
    const int numbers[3] = {shown.channel + 1, shown.data1, shown.data2};
    const int valueField = MIDIValueFieldIndex(message.type);
    // Without a control, or for a grid whose cells each have their own index, the index prints as
    // "i".
    const bool indexUnknown = !control || control->GetType() == BVControlType::GRID;
    // The fields a message of this type carries: status plus data bytes.
    const std::size_t length = z::MIDIMessage(0, message.type, 0, 0).GetLength();
    // Stops at the type's length, so a two-byte type shows channel and data1 only.
    for (std::size_t k = 0; k < 3 && k < length; ++k)
    {
        const BVMIDIValue& value = values[k];
        const std::string number = Poco::NumberFormatter::format(static_cast<unsigned>(numbers[k]));
        switch (value.type)
        {
        case BVMessagePartial::CONSTANT:
            text += number;
            break;
        case BVMessagePartial::VALUE:
        case BVMessagePartial::PROPERTY:
            // Only the value-carrying field shows its key; VALUE or PROPERTY in a selector field
            // prints the built number.
            text += static_cast<int>(k) == valueField ? value.key : number;
            break;
        case BVMessagePartial::INDEX:
            text += indexUnknown ? std::string("i") : number;
            break;
        default:
            // A type outside the four adds neither text nor a space.
            continue;
        }
        text += ' ';
    }
    return text;
}

int MIDIValueFieldIndex(int type)
{
    switch (type)
    {
    case z::MIDIMessageType::NOTE_OFF:
    case z::MIDIMessageType::NOTE_ON:
    case z::MIDIMessageType::POLYPRESSURE:
    case z::MIDIMessageType::CONTROLCHANGE:
        return 2;
    case z::MIDIMessageType::PROGRAMCHANGE:
    case z::MIDIMessageType::CHANNELPRESSURE:
    case z::MIDIMessageType::PITCHBEND:
    case z::MIDIMessageType::SONGSELECT:
        return 1;
    default:
        return 0;
    }
}
