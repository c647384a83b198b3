/*
 * Tests a pool that parses received OSC bytes into records shared through SharedPtr. The pool
 * keeps its own reference to each record it keeps. It refills a record only when no one else holds
 * it, and holding a record protects it from being overwritten. A message larger than kMaxKeptBytes
 * gets a record the pool does not keep. Malformed bytes throw oscpack exceptions, and a record
 * used by a failed parse can be filled by the next message.
 */
#include "z_OSCReceivedMessagePool.h"
#include "z_OSCOutboundPacket.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

const Poco::Net::SocketAddress kFirst("127.0.0.1", 9000);
const Poco::Net::SocketAddress kSecond("[::1]:9001");

// Builds an OSC message with one int32 argument and a string of padding 'p's. The padding lets a
// test push the size past kMaxKeptBytes.
std::string PoolMessage(const char* address, int value, std::size_t padding = 0)
{
    z::OSCOutboundPacket packet(8192);
    packet.stream << osc::BeginMessage(address) << value << std::string(padding, 'p').c_str() << osc::EndMessage;
    return std::string(packet.stream.Data(), packet.stream.Size());
}

Poco::SharedPtr<z::OSCReceivedMessage> Take(z::OSCReceivedMessagePool& pool, const std::string& bytes,
                                            const Poco::Net::SocketAddress& sender = kFirst,
                                            const Poco::Timestamp& time = Poco::Timestamp())
{
    return pool.Take(bytes.data(), bytes.size(), sender, time);
}

int FirstInt(const z::OSCReceivedMessage& record)
{
    return record.message.ArgumentsBegin()->AsInt32();
}

}

TEST(OSCReceivedMessagePoolTest, ARecordLetGoIsFilledAgainAndAHeldOneIsNot)
{
    z::OSCReceivedMessagePool pool;
    Poco::SharedPtr<z::OSCReceivedMessage> held = Take(pool, PoolMessage("/held", 1));
    // The returned SharedPtr is destroyed at the end of this statement, leaving only the pool's
    // reference. The raw pointer is kept just to compare identities.
    const z::OSCReceivedMessage* first = Take(pool, PoolMessage("/gone", 2)).get();
    // Five milliseconds before now (Poco timestamps count microseconds), so the check below shows
    // the time passed in is stored.
    const Poco::Timestamp time = Poco::Timestamp() - 5000;
    // The search starts after the last record handed out and wraps to the free one.
    Poco::SharedPtr<z::OSCReceivedMessage> again = Take(pool, PoolMessage("/again/longer/address", 3), kSecond, time);
    // The released record is refilled with a longer address, a different sender and a different
    // time.
    EXPECT_EQ(again.get(), first);
    EXPECT_STREQ(again->message.AddressPattern(), "/again/longer/address");
    EXPECT_EQ(FirstInt(*again), 3);
    EXPECT_EQ(again->sender, kSecond);
    EXPECT_EQ(again->timestamp, time);
    // The record still held keeps its own contents.
    EXPECT_STREQ(held->message.AddressPattern(), "/held");
    EXPECT_EQ(FirstInt(*held), 1);
    EXPECT_EQ(held->sender, kFirst);
}

TEST(OSCReceivedMessagePoolTest, LargeMessagesAreNotKeptAndMalformedOnesThrow)
{
    z::OSCReceivedMessagePool pool;
    // A kept record is shared with the pool.
    EXPECT_EQ(Take(pool, PoolMessage("/large", 1, z::OSCReceivedMessagePool::kMaxKeptBytes)).referenceCount(), 1);
    // 2 is the caller plus the pool.
    EXPECT_EQ(Take(pool, PoolMessage("/small", 2)).referenceCount(), 2);
    // Released at once, so the pool alone holds this record.
    const z::OSCReceivedMessage* small = Take(pool, PoolMessage("/small", 3)).get();

    // Six bytes is not a multiple of four.
    EXPECT_THROW(Take(pool, std::string("/abc\0\0", 6)), osc::MalformedPacketException);
    // The type tag 'x' is unknown.
    EXPECT_THROW(Take(pool, std::string("/b\0\0,x\0\0", 8)), osc::Exception);
    // The record a failed parse used is whole again for the next message.
    Poco::SharedPtr<z::OSCReceivedMessage> next = Take(pool, PoolMessage("/next", 4));
    // The same record is handed out again after the two failed parses.
    EXPECT_EQ(next.get(), small);
    EXPECT_STREQ(next->message.AddressPattern(), "/next");
    EXPECT_EQ(FirstInt(*next), 4);
}
