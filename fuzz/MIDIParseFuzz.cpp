// Feeds arbitrary bytes to every MIDI byte parser: single messages, byte sequences, hexadecimal
// text and the port stream parser. Every message that comes out must survive a round trip
// through its wire bytes.
#include "z_MIDIMessage.h"
#include "z_MIDIStreamParser.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

std::string WireBytes(const z::MIDIMessage& m)
{
    if (m.type == z::MIDIMessageType::SYSTEMEXCLUSIVE)
        return m.sysex;
    const auto packed = static_cast<std::uint32_t>(m.GetPacked());
    std::string bytes;
    for (std::size_t i = 0; i < m.GetLength(); ++i)
        bytes.push_back(static_cast<char>((packed >> (8 * i)) & 0xFF));
    return bytes;
}

void CheckRoundTrip(const z::MIDIMessage& m)
{
    if (m.type == z::MIDIMessageType::UNKNOWN)
        return;
    const std::string bytes = WireBytes(m);
    const z::MIDIMessage again =
        z::MIDIMessage::FromBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // Data bytes above 127 do not survive the 14-bit packing; everything else must.
    if (m.data1 < 128 && m.data2 < 128 && again != m)
        std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const z::MIDIMessage single = z::MIDIMessage::FromBytes(data, size);
    CheckRoundTrip(single);

    std::size_t total = 0;
    for (const z::MIDIMessage& m : z::MIDIMessage::ParseBytes(data, size))
    {
        CheckRoundTrip(m);
        total += m.GetLength();
    }
    if (total > size)
        std::abort();

    CheckRoundTrip(z::MIDIMessage::FromHexString(std::string(reinterpret_cast<const char*>(data), size)));

    std::size_t delivered = 0;
    z::MIDIStreamParser parser(
        [&delivered](const unsigned char* bytes, std::size_t length)
        {
            if (length == 0 || bytes[0] < 0x80 || length > z::MIDIMessage::MaxSysExLength)
                std::abort();
            delivered += length;
        },
        [](const std::string&, std::size_t) {});
    // Two halves, so that messages split across deliveries are exercised too.
    parser.Feed(data, size / 2);
    parser.Feed(data + size / 2, size - size / 2);
    // Running status repeats the status byte, at worst once per data byte.
    if (delivered > 2 * size)
        std::abort();
    return 0;
}
