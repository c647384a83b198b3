/*
 * Tests SLIP framing of OSC packets and the four-byte length prefix. Encoding puts an END byte
 * (0xC0) before and after each packet. Inside the packet it replaces END with ESC (0xDB) followed
 * by 0xDC, and ESC with ESC followed by 0xDD. The decoder keeps state between calls, including a
 * partial frame and a pending escape. It calls one callback for each complete non-empty frame and
 * another when a frame goes over kMaxFrameSize. The length prefix is a signed 32-bit integer
 * stored little-endian.
 */
#include "z_OSCFraming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct Collected
{
    std::vector<std::string> frames;
    int oversized = 0;
};

// The decoder reports through two callbacks: one for each decoded frame's bytes, and one counting
// frames dropped for size.
void Feed(z::OSCSLIPDecoder& decoder, const std::string& bytes, Collected& out)
{
    decoder.Decode(
        bytes.data(), bytes.size(), [&](const char* b, std::size_t n) { out.frames.emplace_back(b, n); },
        [&] { ++out.oversized; });
}

std::string Encode(const std::string& packet)
{
    std::vector<char> out;
    z::OSCFraming::EncodeSLIP(packet.data(), packet.size(), out);
    return std::string(out.begin(), out.end());
}

}

TEST(OSCFramingTest, SLIPEncodingEscapesEndAndEsc)
{
    // "a", C0, "b", DB encodes to C0, "a", DB DC, "b", DB DD, C0: 8 bytes.
    EXPECT_EQ(Encode(std::string("a\xC0" "b\xDB", 4)), std::string("\xC0" "a\xDB\xDC" "b\xDB\xDD\xC0", 8));
    // An empty packet still gets both END bytes.
    EXPECT_EQ(Encode(""), std::string("\xC0\xC0", 2));
}

TEST(OSCFramingTest, SLIPDecodesEveryPacketWhereverTheStreamIsSplit)
{
    const std::vector<std::string> packets = {std::string("/a\0\0,i\0\0\0\0\0\1", 12),
                                              std::string("\xC0\xDB\xC0\xDB\xDB\xC0xx", 8)};
    std::string stream;
    for (const std::string& p : packets)
        stream += Encode(p);
    // Tries every split point, including the empty halves at 0 and at the full size. Each frame
    // must come out whole no matter where a read boundary falls.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut)
    {
        z::OSCSLIPDecoder decoder;
        Collected out;
        Feed(decoder, stream.substr(0, cut), out);
        Feed(decoder, stream.substr(cut), out);
        EXPECT_EQ(out.frames, packets) << "cut at " << cut;
    }
    // Byte by byte, too.
    z::OSCSLIPDecoder decoder;
    Collected out;
    for (char c : stream)
        Feed(decoder, std::string(1, c), out);
    EXPECT_EQ(out.frames, packets);
}

TEST(OSCFramingTest, SLIPDecodingRules)
{
    struct Case
    {
        std::string name;
        std::string stream;
        std::vector<std::string> frames;
    };
    const std::vector<Case> cases = {
        {"empty frames are skipped", std::string("\xC0\xC0\xC0" "abcd\xC0\xC0\xC0" "efgh\xC0", 15), {"abcd", "efgh"}},
        {"no leading END", std::string("abcd\xC0", 5), {"abcd"}},
        {"ESC before another byte is dropped", std::string("\xC0\xDB" "Abcd\xC0", 7), {"Abcd"}},
        {"ESC before END ends the frame", std::string("\xC0" "ab\xDB\xC0" "cd\xC0", 8), {"ab", "cd"}},
        {"unfinished frame waits", std::string("\xC0" "abcd", 5), {}},
        {"trailing ESC waits", std::string("\xC0" "ab\xDB", 4), {}},
    };
    for (const Case& c : cases)
    {
        z::OSCSLIPDecoder decoder;
        Collected out;
        Feed(decoder, c.stream, out);
        EXPECT_EQ(out.frames, c.frames) << c.name;
    }
}

TEST(OSCFramingTest, SLIPPendingEscapeCompletesOnTheNextRead)
{
    z::OSCSLIPDecoder decoder;
    Collected out;
    // The stream ends in an ESC, so the decoder holds the escape. The 0xDC that begins the next
    // read completes it as 0xC0.
    Feed(decoder, std::string("\xC0" "ab\xDB", 4), out);
    Feed(decoder, std::string("\xDC" "c\xC0", 3), out);
    ASSERT_EQ(out.frames.size(), 1u);
    EXPECT_EQ(out.frames[0], std::string("ab\xC0" "c", 4));
}

TEST(OSCFramingTest, SLIPOversizedFrameIsDroppedAndTheStreamResumes)
{
    z::OSCSLIPDecoder decoder;
    Collected out;
    // 100 bytes past the limit with no closing END: no frame is emitted.
    Feed(decoder, "\xC0" + std::string(z::OSCFraming::kMaxFrameSize + 100, 'x'), out);
    EXPECT_TRUE(out.frames.empty());
    Feed(decoder, std::string("\xC0" "abcd\xC0", 6), out);
    // The drop is reported once, by the time the END closes the frame. Decoding then resumes with
    // "abcd".
    EXPECT_EQ(out.oversized, 1);
    EXPECT_EQ(out.frames, std::vector<std::string>{"abcd"});
    // A frame of exactly the limit still passes.
    Feed(decoder, std::string(z::OSCFraming::kMaxFrameSize, 'y') + "\xC0", out);
    ASSERT_EQ(out.frames.size(), 2u);
    EXPECT_EQ(out.frames[1].size(), z::OSCFraming::kMaxFrameSize);
}

TEST(OSCFramingTest, SLIPResetForgetsAPartialFrame)
{
    z::OSCSLIPDecoder decoder;
    Collected out;
    Feed(decoder, std::string("\xC0" "stale\xDB", 7), out);
    // Reset discards the partial "stale" frame and its pending escape, so the next bytes start a
    // fresh frame.
    decoder.Reset();
    Feed(decoder, std::string("abcd\xC0", 5), out);
    EXPECT_EQ(out.frames, std::vector<std::string>{"abcd"});
}

TEST(OSCFramingTest, LengthPrefixIsLittleEndianAndSigned)
{
    char bytes[4];
    z::OSCFraming::WriteLengthPrefix(16, bytes);
    EXPECT_EQ(std::string(bytes, 4), std::string("\x10\0\0\0", 4));
    EXPECT_EQ(z::OSCFraming::ReadLengthPrefix("\x10\0\0\0"), 16);
    // The lowest byte comes first: 0x10 in the top byte is 0x10 × 2^24 = 268435456.
    EXPECT_EQ(z::OSCFraming::ReadLengthPrefix("\0\0\0\x10"), 268435456);
    // FB FF FF FF read little-endian is 0xFFFFFFFB, which as a signed 32-bit value is -5.
    EXPECT_EQ(z::OSCFraming::ReadLengthPrefix("\xFB\xFF\xFF\xFF"), -5);
    z::OSCFraming::WriteLengthPrefix(-5, bytes);
    EXPECT_EQ(z::OSCFraming::ReadLengthPrefix(bytes), -5);
}
