#pragma once
#include <Poco/Timestamp.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace z
{

// Message types; the value is the status byte without the channel.
struct MIDIMessageType
{
    enum Type
    {
        UNKNOWN = 0,
        NOTE_OFF = 0x80,
        NOTE_ON = 0x90,
        POLYPRESSURE = 0xA0,
        CONTROLCHANGE = 0xB0,
        PROGRAMCHANGE = 0xC0,
        CHANNELPRESSURE = 0xD0,
        PITCHBEND = 0xE0,
        SYSTEMEXCLUSIVE = 0xF0,
        QUARTERFRAME = 0xF1,
        SONGPOSITION = 0xF2,
        SONGSELECT = 0xF3,
        TUNEREQUEST = 0xF6,
        CLOCK = 0xF8,
        START = 0xFA,
        CONTINUE = 0xFB,
        STOP = 0xFC,
        ACTIVESENSING = 0xFE,
        SYSTEMRESET = 0xFF
    };
};

// One MIDI message as a plain value. The parsers never throw: anything that is not one
// complete known message yields the empty message (type UNKNOWN). Events hand messages out
// as Poco::SharedPtr<MIDIMessage>; once handed out nobody changes them.
class MIDIMessage
{
public:
    // Largest SysEx message the MIDI back ends accept from a port; longer ones are dropped.
    static constexpr std::size_t MaxSysExLength = 65536;

    // --- construction (the time stamp is always now)
    MIDIMessage();
    // Nothing is validated or masked: callers keep channel in 0-15 and data in 0-127.
    MIDIMessage(int channel, int type, int data1, int data2);

    // The first message of the bytes; data bytes are taken unmasked, no running status.
    static MIDIMessage FromBytes(const unsigned char* bytes, std::size_t length);
    // The four bytes of the word, least significant first.
    static MIDIMessage FromPacked(std::int32_t packed);
    // Pairs of hexadecimal digits; anything but letters, digits and '_' between them is ignored.
    static MIDIMessage FromHexString(const std::string& text);
    // Messages one after another until the first position that does not parse.
    static std::vector<MIDIMessage> ParseBytes(const unsigned char* bytes, std::size_t length);

    // --- queries
    // Bytes on the wire: 1, 2 or 3, the SysEx length, 0 for UNKNOWN.
    std::size_t GetLength() const;
    // Short form, status in the low byte; its first GetLength bytes are the wire bytes.
    // 0 for SYSTEMEXCLUSIVE and UNKNOWN.
    std::int32_t GetPacked() const;

    // Compares type and the packed form (SysEx: the bytes); never the time stamp.
    bool operator==(const MIDIMessage& other) const;
    bool operator!=(const MIDIMessage& other) const;

    int type = MIDIMessageType::UNKNOWN;
    int channel = 0;
    // PITCHBEND and SONGPOSITION: the whole 14-bit value.
    int data1 = 0;
    int data2 = 0;
    // SYSTEMEXCLUSIVE only: the whole message, 0xF0 to 0xF7 included.
    std::string sysex;
    Poco::Timestamp timestamp;
};

}
