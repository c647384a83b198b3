/*
 * Tests MIDIMessage's conversions: reading raw bytes, packing into a 32-bit word and back, reading
 * hex text, splitting a byte run into messages, and equality. A message holds type, channel,
 * data1, data2, sysex bytes and a time stamp. FromBytes reads one message from the start of a
 * buffer and ParseBytes repeats it along the buffer. GetPacked lays out status, data1 and data2
 * from the low byte up. The last test checks that MIDIRPNMessage expands a parameter change into
 * six control changes.
 */
#include "z_MIDIMessage.h"
#include "z_MIDIRPNMessage.h"

#include <gtest/gtest.h>

#include <Poco/Thread.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<unsigned char>;
using T = z::MIDIMessageType;

z::MIDIMessage Parse(const Bytes& b)
{
    return z::MIDIMessage::FromBytes(b.data(), b.size());
}

// Places b0 in the low byte, the layout that GetPacked is compared against. Shifting in uint32
// keeps a b3 of 0x80 or more from overflowing int.
std::int32_t Word(unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3)
{
    return static_cast<std::int32_t>(std::uint32_t(b0) | std::uint32_t(b1) << 8 | std::uint32_t(b2) << 16 |
                                     std::uint32_t(b3) << 24);
}

struct ParseCase
{
    Bytes bytes;
    int type;
    int channel;
    int data1;
    int data2;
    // Expected GetLength, the number of bytes the message takes on the wire, which is 0 for
    // UNKNOWN.
    std::size_t length;
};

TEST(MIDIMessage, FromBytesTable)
{
    // A status byte from 0x80 to 0xEF carries the type in its high nibble and the channel in its
    // low one, so 0x93 is note on, channel 3. Pitch bend and song position join their two data
    // bytes into data1 as low + high * 128. So 0x00,0x40 gives 8192 and 0x01,0x02 gives 257.
    const std::vector<ParseCase> cases = {
        {{0x93, 0x3C, 0x64}, T::NOTE_ON, 3, 60, 100, 3},
        {{0x8F, 0x10, 0x00}, T::NOTE_OFF, 15, 16, 0, 3},
        {{0xA2, 0x3C, 0x20}, T::POLYPRESSURE, 2, 60, 32, 3},
        {{0xB0, 0x07, 0x7F}, T::CONTROLCHANGE, 0, 7, 127, 3},
        {{0xC4, 0x05}, T::PROGRAMCHANGE, 4, 5, 0, 2},
        {{0xD1, 0x40}, T::CHANNELPRESSURE, 1, 64, 0, 2},
        {{0xE0, 0x00, 0x40}, T::PITCHBEND, 0, 8192, 0, 3},
        {{0xE5, 0x7F, 0x7F}, T::PITCHBEND, 5, 16383, 0, 3},
        {{0xF1, 0x21}, T::QUARTERFRAME, 0, 33, 0, 2},
        {{0xF2, 0x01, 0x02}, T::SONGPOSITION, 0, 257, 0, 3},
        {{0xF3, 0x09}, T::SONGSELECT, 0, 9, 0, 2},
        {{0xF6}, T::TUNEREQUEST, 0, 0, 0, 1},
        {{0xF8}, T::CLOCK, 0, 0, 0, 1},
        {{0xFA}, T::START, 0, 0, 0, 1},
        {{0xFB}, T::CONTINUE, 0, 0, 0, 1},
        {{0xFC}, T::STOP, 0, 0, 0, 1},
        {{0xFE}, T::ACTIVESENSING, 0, 0, 0, 1},
        {{0xFF}, T::SYSTEMRESET, 0, 0, 0, 1},
        // Data bytes are not masked to 7 bits.
        {{0x90, 0x90, 0x80}, T::NOTE_ON, 0, 144, 128, 3},
        // Only the first message counts.
        {{0xC0, 0x05, 0xF8, 0x90}, T::PROGRAMCHANGE, 0, 5, 0, 2},
        // Not a complete known message.
        {{}, T::UNKNOWN, 0, 0, 0, 0},
        {{0x90, 0x3C}, T::UNKNOWN, 0, 0, 0, 0},
        {{0x3C, 0x64, 0x10}, T::UNKNOWN, 0, 0, 0, 0},
        {{0xC0}, T::UNKNOWN, 0, 0, 0, 0},
        {{0xE0, 0x00}, T::UNKNOWN, 0, 0, 0, 0},
        {{0xF4}, T::UNKNOWN, 0, 0, 0, 0},
        {{0xF5}, T::UNKNOWN, 0, 0, 0, 0},
        {{0xF7}, T::UNKNOWN, 0, 0, 0, 0},
        {{0xF9}, T::UNKNOWN, 0, 0, 0, 0},
        {{0xFD}, T::UNKNOWN, 0, 0, 0, 0},
        {{0xF0, 0x7E, 0x7F, 0x06, 0x01}, T::UNKNOWN, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        const z::MIDIMessage m = Parse(c.bytes);
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        EXPECT_EQ(c.type, m.type);
        EXPECT_EQ(c.channel, m.channel);
        EXPECT_EQ(c.data1, m.data1);
        EXPECT_EQ(c.data2, m.data2);
        EXPECT_EQ(c.length, m.GetLength());
        // Only a SysEx fills the sysex bytes.
        EXPECT_TRUE(m.sysex.empty());
    }
}

TEST(MIDIMessage, SysExNeedsClosingByteAtTheEnd)
{
    const Bytes open = {0xF0, 0x7E, 0x7F, 0x06, 0x01};
    // Without the closing 0xF7 the SysEx is incomplete, so the parse gives UNKNOWN.
    EXPECT_EQ(T::UNKNOWN, Parse(open).type);

    Bytes closed = open;
    closed.push_back(0xF7);
    const z::MIDIMessage m = Parse(closed);
    EXPECT_EQ(T::SYSTEMEXCLUSIVE, m.type);
    EXPECT_EQ(0, m.channel);
    EXPECT_EQ(6u, m.GetLength());
    // sysex keeps every byte, including the F0 and F7 around the content.
    EXPECT_EQ(std::string(closed.begin(), closed.end()), m.sysex);
    // A six-byte SysEx does not fit the packed word, so it packs as 0.
    EXPECT_EQ(0, m.GetPacked());

    // A message after the SysEx means the bytes do not end with 0xF7.
    Bytes trailing = closed;
    trailing.push_back(0xF8);
    EXPECT_EQ(T::UNKNOWN, Parse(trailing).type);
}

TEST(MIDIMessage, PackedFormIsTheWireForm)
{
    EXPECT_EQ(Word(0x93, 0x3C, 0x64, 0x00), Parse({0x93, 0x3C, 0x64}).GetPacked());
    EXPECT_EQ(Word(0xE0, 0x00, 0x40, 0x00), Parse({0xE0, 0x00, 0x40}).GetPacked());
    // Program change has one data byte, so data2 (99) is left out. Clock has none, so both of its
    // data values are dropped.
    EXPECT_EQ(Word(0xC2, 0x05, 0x00, 0x00), z::MIDIMessage(2, T::PROGRAMCHANGE, 5, 99).GetPacked());
    EXPECT_EQ(Word(0xF8, 0x00, 0x00, 0x00), z::MIDIMessage(0, T::CLOCK, 1, 2).GetPacked());
    // Song position splits data1 into 7-bit halves, so 255 gives low 0x7F and high 0x01. data2 is
    // ignored.
    EXPECT_EQ(Word(0xF2, 0x7F, 0x01, 0x00), z::MIDIMessage(0, T::SONGPOSITION, 255, 7).GetPacked());
    EXPECT_EQ(0, z::MIDIMessage().GetPacked());
    // A type outside the table packs and measures as nothing.
    EXPECT_EQ(0, z::MIDIMessage(0, 0x42, 1, 2).GetPacked());
    // 0xF4 is an undefined status in MIDI, so it measures 0, as in the table test.
    EXPECT_EQ(0u, z::MIDIMessage(0, 0xF4, 1, 2).GetLength());
}

TEST(MIDIMessage, FromPackedRoundTrips)
{
    const z::MIDIMessage note = z::MIDIMessage::FromPacked(Word(0x91, 0x3C, 0x64, 0x00));
    EXPECT_EQ(T::NOTE_ON, note.type);
    EXPECT_EQ(1, note.channel);
    EXPECT_EQ(60, note.data1);
    EXPECT_EQ(100, note.data2);
    // Packing the message and reading it back gives an equal message.
    EXPECT_EQ(note, z::MIDIMessage::FromPacked(note.GetPacked()));

    // A packed word that starts with F0 and ends with F7 reads as a four-byte SysEx.
    const z::MIDIMessage sysex = z::MIDIMessage::FromPacked(Word(0xF0, 0x7E, 0x7F, 0xF7));
    EXPECT_EQ(T::SYSTEMEXCLUSIVE, sysex.type);
    EXPECT_EQ(std::string("\xF0\x7E\x7F\xF7"), sysex.sysex);

    const z::MIDIMessage bend = z::MIDIMessage(9, T::PITCHBEND, 12345, 0);
    // 12345 is below 16384, so it fits two 7-bit bytes and survives the round trip.
    EXPECT_EQ(12345, z::MIDIMessage::FromPacked(bend.GetPacked()).data1);
}

TEST(MIDIMessage, FromHexString)
{
    // Spaces, colons, commas, dashes, no separator at all, either letter case and surrounding
    // whitespace all read as the same three bytes.
    for (const char* text : {"90 3C 7F", "90:3c:7f", "903C7F", "90,3C,7F", " 90-3c-7F\n"})
    {
        SCOPED_TRACE(text);
        const z::MIDIMessage m = z::MIDIMessage::FromHexString(text);
        EXPECT_EQ(T::NOTE_ON, m.type);
        EXPECT_EQ(0, m.channel);
        EXPECT_EQ(60, m.data1);
        EXPECT_EQ(127, m.data2);
    }
    const z::MIDIMessage sysex = z::MIDIMessage::FromHexString("F0 7E 7F 06 01 F7");
    EXPECT_EQ(T::SYSTEMEXCLUSIVE, sysex.type);
    EXPECT_EQ(6u, sysex.GetLength());

    // A long SysEx with separators (each one a match to remove) stays quick and whole.
    std::string longText = "F0";
    // 50000 filler pairs plus F0 and F7 make 50002 bytes.
    for (int i = 0; i < 50000; ++i)
        longText += " 11";
    longText += " F7";
    EXPECT_EQ(50002u, z::MIDIMessage::FromHexString(longText).GetLength());

    // Empty text, odd digit counts, non-hex characters, a 0x prefix and non-ASCII bytes all give
    // UNKNOWN.
    for (const char* text : {"", "9", "903", "9G 3C 7F", "90 3C 7_", "0x903C7F", "\xC3\xA9"})
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(T::UNKNOWN, z::MIDIMessage::FromHexString(text).type);
    }
}

TEST(MIDIMessage, ParseBytesStopsAtFirstUnparsablePosition)
{
    const Bytes three = {0x90, 0x3C, 0x7F, 0xC0, 0x05, 0xF8};
    // Note on (3 bytes), program change (2) and clock (1) are read one after another.
    const auto messages = z::MIDIMessage::ParseBytes(three.data(), three.size());
    ASSERT_EQ(3u, messages.size());
    EXPECT_EQ(T::NOTE_ON, messages[0].type);
    EXPECT_EQ(T::PROGRAMCHANGE, messages[1].type);
    EXPECT_EQ(5, messages[1].data1);
    EXPECT_EQ(T::CLOCK, messages[2].type);

    // No running status: the second pair is dropped.
    const Bytes running = {0x90, 0x3C, 0x7F, 0x3D, 0x7F};
    EXPECT_EQ(1u, z::MIDIMessage::ParseBytes(running.data(), running.size()).size());

    // A SysEx is only found as the last message.
    const Bytes withSysEx = {0xF8, 0xF0, 0x01, 0xF7};
    const auto tail = z::MIDIMessage::ParseBytes(withSysEx.data(), withSysEx.size());
    ASSERT_EQ(2u, tail.size());
    EXPECT_EQ(T::SYSTEMEXCLUSIVE, tail[1].type);
    // A null buffer with zero length yields no messages.
    EXPECT_TRUE(z::MIDIMessage::ParseBytes(nullptr, 0).empty());
}

TEST(MIDIMessage, EqualityIgnoresTimeAndUnusedFields)
{
    const z::MIDIMessage first(0, T::NOTE_ON, 60, 100);
    // The sleep makes the two time stamps differ, so the equality below cannot come from matching
    // times.
    Poco::Thread::sleep(2);
    const z::MIDIMessage second(0, T::NOTE_ON, 60, 100);
    EXPECT_NE(first.timestamp, second.timestamp);
    EXPECT_EQ(first, second);

    EXPECT_NE(first, z::MIDIMessage(0, T::NOTE_OFF, 60, 100));
    EXPECT_NE(first, z::MIDIMessage(1, T::NOTE_ON, 60, 100));
    EXPECT_NE(first, z::MIDIMessage(0, T::NOTE_ON, 60, 101));
    // Pitch bend uses only data1, so a different data2 does not matter. Clock uses neither data
    // value.
    EXPECT_EQ(z::MIDIMessage(0, T::PITCHBEND, 100, 1), z::MIDIMessage(0, T::PITCHBEND, 100, 2));
    EXPECT_EQ(z::MIDIMessage(0, T::CLOCK, 1, 2), z::MIDIMessage(0, T::CLOCK, 3, 4));
    // Every UNKNOWN message equals the default one, whatever its channel and data.
    EXPECT_EQ(z::MIDIMessage(), z::MIDIMessage(5, T::UNKNOWN, 1, 2));

    const Bytes a = {0xF0, 0x01, 0xF7};
    const Bytes b = {0xF0, 0x02, 0xF7};
    EXPECT_EQ(Parse(a), Parse(a));
    // SysEx messages compare by their bytes.
    EXPECT_NE(Parse(a), Parse(b));

    // A copy keeps the original's time stamp.
    const z::MIDIMessage copy = first;
    EXPECT_EQ(first.timestamp, copy.timestamp);
}

TEST(MIDIRPNMessage, ExpandsIntoSixControllers)
{
    struct Case
    {
        bool nrpn;
        int parameter;
        int value;
        std::vector<std::pair<int, int>> expected;
    };
    // Parameter and value are each split into high and low 7-bit parts, so value 200 gives 1 and
    // 72 and parameter 130 gives 1 and 2. Controllers 101/100 select a registered parameter and
    // 99/98 a non-registered one, and 6/38 carry the value. The closing 101/100 pair of 127
    // deselects the parameter in both cases.
    const std::vector<Case> cases = {
        {false, 0, 200, {{101, 0}, {100, 0}, {6, 1}, {38, 72}, {101, 127}, {100, 127}}},
        {true, 16383, 16383, {{99, 127}, {98, 127}, {6, 127}, {38, 127}, {101, 127}, {100, 127}}},
        {true, 130, 5, {{99, 1}, {98, 2}, {6, 0}, {38, 5}, {101, 127}, {100, 127}}},
    };
    for (const auto& c : cases)
    {
        z::MIDIRPNMessage rpn;
        rpn.channel = 2;
        rpn.parameterNumber = c.parameter;
        rpn.value = c.value;
        rpn.isNRPN = c.nrpn;
        const auto messages = rpn.ToMIDIMessages();
        ASSERT_EQ(c.expected.size(), messages.size());
        for (std::size_t i = 0; i < messages.size(); ++i)
        {
            EXPECT_EQ(T::CONTROLCHANGE, messages[i].type);
            EXPECT_EQ(2, messages[i].channel);
            EXPECT_EQ(c.expected[i].first, messages[i].data1);
            EXPECT_EQ(c.expected[i].second, messages[i].data2);
        }
    }
}

}
