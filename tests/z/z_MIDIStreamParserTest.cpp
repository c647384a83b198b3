/*
 * Tests MIDIStreamParser, which cuts a byte stream, fed in any pieces, into whole messages and
 * reports the bytes it cannot place. MessageCollector wires the parser's two callbacks into
 * vectors. One callback receives each complete message as raw bytes, and the other a reason and a
 * count of dropped bytes. The cases cover running status, real-time bytes inside other messages,
 * interrupted messages, state kept between Feed calls and the SysEx length limit.
 */
#include "z_MIDIMessage.h"
#include "z_MIDIStreamParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct CollectedMessages
{
    std::vector<std::string> messages;
    std::vector<std::string> drops;
    std::size_t droppedBytes = 0;
};

class MessageCollector
{
public:
    // The callbacks capture this and write into out. out is declared before parser, so it is
    // constructed first.
    MessageCollector()
        : parser([this](const unsigned char* b,
                        std::size_t n) { out.messages.emplace_back(reinterpret_cast<const char*>(b), n); },
                 [this](const std::string& reason, std::size_t count) {
                     out.drops.push_back(reason);
                     out.droppedBytes += count;
                 })
    {
    }

    void Feed(const std::string& bytes)
    {
        parser.Feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }

    CollectedMessages out;
    z::MIDIStreamParser parser;
};

// Builds a byte string from int values, so bytes above 0x7F need no casts at the call sites.
std::string B(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

TEST(MIDIStreamParser, CutsStreamsIntoMessages)
{
    struct Case
    {
        const char* what;
        std::string input;
        std::vector<std::string> expected;
        std::size_t droppedBytes;
    };
    // Real-time bytes come out at once without disturbing the message around them. A status byte
    // arriving mid-message drops the bytes gathered so far and counts each one. A system common
    // status ends running status, so data bytes after it are dropped, such as the 0x03 after the
    // song position.
    const std::vector<Case> cases = {
        {"plain messages", B({0x90, 0x3C, 0x7F, 0xC1, 0x05, 0xF8}), {B({0x90, 0x3C, 0x7F}), B({0xC1, 0x05}), B({0xF8})}, 0},
        {"running status", B({0x90, 0x3C, 0x7F, 0x3D, 0x00, 0x3E, 0x10}),
         {B({0x90, 0x3C, 0x7F}), B({0x90, 0x3D, 0x00}), B({0x90, 0x3E, 0x10})}, 0},
        {"running status of a two-byte type", B({0xD2, 0x01, 0x02}), {B({0xD2, 0x01}), B({0xD2, 0x02})}, 0},
        {"real-time inside a message", B({0xB0, 0x07, 0xF8, 0x64}), {B({0xF8}), B({0xB0, 0x07, 0x64})}, 0},
        {"real-time inside a SysEx", B({0xF0, 0x01, 0xFE, 0x02, 0xF7}), {B({0xFE}), B({0xF0, 0x01, 0x02, 0xF7})}, 0},
        {"system common ends running status", B({0x90, 0x3C, 0x7F, 0xF6, 0x3D, 0x7F}), {B({0x90, 0x3C, 0x7F}), B({0xF6})}, 2},
        {"stray data bytes", B({0x3C, 0x7F, 0xF8}), {B({0xF8})}, 2},
        {"stray end of SysEx", B({0xF7, 0xF8}), {B({0xF8})}, 1},
        {"message cut by a status byte", B({0x90, 0x3C, 0xC0, 0x01}), {B({0xC0, 0x01})}, 2},
        {"SysEx cut by a status byte", B({0xF0, 0x01, 0x02, 0x90, 0x3C, 0x7F}), {B({0x90, 0x3C, 0x7F})}, 3},
        {"undefined status bytes pass alone", B({0xF4, 0xFD}), {B({0xF4}), B({0xFD})}, 0},
        {"song position", B({0xF2, 0x01, 0x02, 0x03}), {B({0xF2, 0x01, 0x02})}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new collector for each case, so no running status or partial message carries over.
        MessageCollector collector;
        collector.Feed(c.input);
        EXPECT_EQ(c.expected, collector.out.messages);
        EXPECT_EQ(c.droppedBytes, collector.out.droppedBytes);
    }
}

TEST(MIDIStreamParser, KeepsStateAcrossFeeds)
{
    MessageCollector collector;
    collector.Feed(B({0x90, 0x3C}));
    collector.Feed(B({0x7F, 0x3D}));
    collector.Feed(B({0x00, 0xF0, 0x01}));
    // The note on and its running-status repeat 90 3D 00 are out, while the SysEx is still open
    // across feeds.
    EXPECT_EQ(2u, collector.out.messages.size());
    collector.Feed(B({0x02, 0xF7}));
    ASSERT_EQ(3u, collector.out.messages.size());
    EXPECT_EQ(B({0xF0, 0x01, 0x02, 0xF7}), collector.out.messages[2]);

    // Reset forgets the running status, so the next two data bytes are stray and both are dropped.
    collector.parser.Reset();
    collector.Feed(B({0x3C, 0x7F}));
    EXPECT_EQ(3u, collector.out.messages.size());
    EXPECT_EQ(2u, collector.out.droppedBytes);
}

TEST(MIDIStreamParser, SysExOverTheLimitIsDroppedWhole)
{
    MessageCollector collector;
    const std::size_t limit = z::MIDIMessage::MaxSysExLength;

    // Exactly at the limit it passes.
    std::string fits(1, '\xF0');
    // F0, limit - 2 filler bytes and F7 make exactly limit bytes.
    fits.append(limit - 2, '\x11');
    fits.push_back('\xF7');
    collector.Feed(fits);
    ASSERT_EQ(1u, collector.out.messages.size());
    EXPECT_EQ(limit, collector.out.messages[0].size());

    // One byte more and it is dropped, counted whole, and the stream recovers after its end.
    std::string tooLong(1, '\xF0');
    tooLong.append(limit - 1, '\x11');
    // F0 plus limit - 1 filler already makes limit bytes with no F7 yet, so the next byte goes
    // over.
    collector.Feed(tooLong);
    // An endless SysEx keeps nothing beyond the limit however long it runs.
    collector.Feed(std::string(3 * limit, '\x22'));
    collector.Feed(B({0xF7, 0x90, 0x3C, 0x7F}));
    ASSERT_EQ(2u, collector.out.messages.size());
    EXPECT_EQ(B({0x90, 0x3C, 0x7F}), collector.out.messages[1]);
    // The whole oversized SysEx produces a single drop report.
    EXPECT_EQ(std::vector<std::string>{"SysEx longer than the limit"}, collector.out.drops);
    // The count covers limit bytes from the first feed, 3 * limit filler bytes and the closing F7.
    EXPECT_EQ(limit + 1 + 3 * limit, collector.out.droppedBytes);
}

}
