/*
 * Converts MIDI messages between wire bytes, a packed 32-bit word and hexadecimal text, and
 * compares them. Every parser ends in FromBytes, which reads one message from the start of a
 * buffer. ParseBytes repeats that along a buffer, using GetLength to advance. GetPacked uses the
 * same length table, so short messages with data bytes below 0x80 round-trip through FromBytes.
 */
#include "z_MIDIMessage.h"

#include <Poco/RegularExpression.h>

namespace z
{
namespace
{

// Bytes a type occupies on the wire; 0 for UNKNOWN, for SysEx and for values outside the table.
std::size_t FixedLength(int type)
{
    switch (type)
    {
    case MIDIMessageType::NOTE_OFF:
    case MIDIMessageType::NOTE_ON:
    case MIDIMessageType::POLYPRESSURE:
    case MIDIMessageType::CONTROLCHANGE:
    case MIDIMessageType::PITCHBEND:
    case MIDIMessageType::SONGPOSITION:
        return 3;
    case MIDIMessageType::PROGRAMCHANGE:
    case MIDIMessageType::CHANNELPRESSURE:
    case MIDIMessageType::QUARTERFRAME:
    case MIDIMessageType::SONGSELECT:
        return 2;
    case MIDIMessageType::TUNEREQUEST:
    case MIDIMessageType::CLOCK:
    case MIDIMessageType::START:
    case MIDIMessageType::CONTINUE:
    case MIDIMessageType::STOP:
    case MIDIMessageType::ACTIVESENSING:
    case MIDIMessageType::SYSTEMRESET:
        return 1;
    default:
        return 0;
    }
}

bool Is14Bit(int type)
{
    return type == MIDIMessageType::PITCHBEND || type == MIDIMessageType::SONGPOSITION;
}

// -1 marks a non-hex character: letters such as g survive the \W removal, reach this function, and
// make FromHexString return UNKNOWN.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

const Poco::RegularExpression& NonWordCharacters()
{
    // Function-local static: thread-safe one-time construction, read-only afterwards.
    static const Poco::RegularExpression expression("\\W");
    return expression;
}

// Match by match rather than with subst(RE_GLOBAL), which rebuilds the text for every match and
// takes seconds for a long SysEx.
std::string RemoveNonWordCharacters(const std::string& text)
{
    std::string kept;
    kept.reserve(text.size());
    std::string::size_type offset = 0;
    Poco::RegularExpression::Match match;
    // match returns 0 once no non-word character is left. For "F0 7E", the space at 2 is found, F0
    // is kept and offset becomes 3; then 7E is appended after the loop.
    while (offset < text.size() && NonWordCharacters().match(text, offset, match) > 0)
    {
        kept.append(text, offset, match.offset - offset);
        offset = match.offset + match.length;
    }
    if (offset < text.size())
        kept.append(text, offset, std::string::npos);
    return kept;
}

}

MIDIMessage::MIDIMessage() = default;

MIDIMessage::MIDIMessage(int channel_, int type_, int data1_, int data2_)
    : type(type_), channel(channel_), data1(data1_), data2(data2_)
{
}

MIDIMessage MIDIMessage::FromBytes(const unsigned char* bytes, std::size_t length)
{
    MIDIMessage m;
    if (length == 0 || bytes == nullptr)
        return m;
    const int status = bytes[0];
    // A leading data byte would mean running status, which is not supported, so the result is
    // UNKNOWN.
    if (status < 0x80)
        return m;
    // Status 0x93 gives NOTE_ON on channel 3, while 0xF8 stays CLOCK on channel 0.
    const int candidate = status >= 0xF0 ? status : (status & 0xF0);
    const int channel = status >= 0xF0 ? 0 : (status & 0x0F);

    if (candidate == MIDIMessageType::SYSTEMEXCLUSIVE)
    {
        // Only the range's last byte is checked, so a SysEx takes the whole range; an earlier F7
        // does not end it.
        if (bytes[length - 1] != 0xF7)
            return m;
        m.type = candidate;
        m.sysex.assign(reinterpret_cast<const char*>(bytes), length);
        return m;
    }

    const std::size_t needed = FixedLength(candidate);
    // A zero length covers undefined statuses such as 0xF4, and a range shorter than the type
    // needs counts as truncated.
    if (needed == 0 || length < needed)
        return m;
    m.type = candidate;
    m.channel = channel;
    // Pitch bend E0 00 40 gives 0x40 * 128 + 0 = 8192, the centre.
    if (Is14Bit(candidate))
        m.data1 = bytes[2] * 128 + bytes[1];
    else if (needed >= 2)
        m.data1 = bytes[1];
    if (needed == 3 && !Is14Bit(candidate))
        m.data2 = bytes[2];
    return m;
}

// Four bytes are always passed, so a packed word never counts as truncated, and bytes beyond the
// type's length are ignored.
MIDIMessage MIDIMessage::FromPacked(std::int32_t packed)
{
    const auto word = static_cast<std::uint32_t>(packed);
    const unsigned char bytes[4] = {static_cast<unsigned char>(word & 0xFF), static_cast<unsigned char>((word >> 8) & 0xFF),
                                    static_cast<unsigned char>((word >> 16) & 0xFF),
                                    static_cast<unsigned char>((word >> 24) & 0xFF)};
    return FromBytes(bytes, 4);
}

MIDIMessage MIDIMessage::FromHexString(const std::string& text)
{
    // "90 3C 7F" becomes 903C7F, then bytes 0x90 0x3C 0x7F: NOTE_ON on channel 0, with data1 60
    // and data2 127.
    const std::string digits = RemoveNonWordCharacters(text);
    if (digits.size() < 2 || digits.size() % 2 != 0)
        return MIDIMessage();
    std::vector<unsigned char> bytes;
    bytes.reserve(digits.size() / 2);
    for (std::size_t i = 0; i < digits.size(); i += 2)
    {
        const int high = HexDigit(digits[i]);
        const int low = HexDigit(digits[i + 1]);
        if (high < 0 || low < 0)
            return MIDIMessage();
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return FromBytes(bytes.data(), bytes.size());
}

std::vector<MIDIMessage> MIDIMessage::ParseBytes(const unsigned char* bytes, std::size_t length)
{
    std::vector<MIDIMessage> messages;
    std::size_t p = 0;
    while (p < length)
    {
        MIDIMessage m = FromBytes(bytes + p, length - p);
        if (m.type == MIDIMessageType::UNKNOWN)
            break;
        // The loop always advances: a parsed message is at least 1 byte long, and a SysEx consumes
        // the rest of the range.
        p += m.GetLength();
        messages.push_back(std::move(m));
    }
    return messages;
}

std::size_t MIDIMessage::GetLength() const
{
    if (type == MIDIMessageType::SYSTEMEXCLUSIVE)
        return sysex.size();
    return FixedLength(type);
}

std::int32_t MIDIMessage::GetPacked() const
{
    const std::size_t length = FixedLength(type);
    if (length == 0)
        return 0;
    // Channel types have a zero low nibble, so OR-ing in the channel gives the status byte:
    // NOTE_ON on channel 3 gives 0x93.
    std::uint32_t word = (static_cast<std::uint32_t>(type) & 0xFF) | (static_cast<std::uint32_t>(channel) & 0xFF);
    if (Is14Bit(type))
    {
        // The value 8192 splits into LSB 0 and MSB 64, giving 0x004000E0 for pitch bend on channel
        // 0.
        word |= (static_cast<std::uint32_t>(data1) & 0x7F) << 8;
        word |= (static_cast<std::uint32_t>(data1 >> 7) & 0x7F) << 16;
    }
    else
    {
        if (length >= 2)
            word |= (static_cast<std::uint32_t>(data1) & 0xFF) << 8;
        if (length == 3)
            word |= (static_cast<std::uint32_t>(data2) & 0xFF) << 16;
    }
    return static_cast<std::int32_t>(word);
}

bool MIDIMessage::operator==(const MIDIMessage& other) const
{
    if (type != other.type)
        return false;
    if (type == MIDIMessageType::SYSTEMEXCLUSIVE)
        return sysex == other.sysex;
    // Only wire bytes count: two PROGRAMCHANGE messages that differ in data2 compare equal, and so
    // do any two UNKNOWN messages.
    return GetPacked() == other.GetPacked();
}

bool MIDIMessage::operator!=(const MIDIMessage& other) const
{
    return !(*this == other);
}

}
