/*
 * Tests parsing a received OSC message into a record. The record copies the datagram bytes and
 * parses them with oscpack. It keeps the sender, and a receipt time taken from the UDP packet when
 * built from one. Malformed input throws an oscpack exception from the constructor. The tests
 * check arguments, copying, a blob that fits, and a table of malformed messages with their error
 * texts.
 */
#include "z_OSCReceivedMessage.h"
#include "z_UDPSocket.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

const Poco::Net::SocketAddress kSender("127.0.0.1", 9000);

std::string Message(const std::string& addressAndTags, const std::string& arguments)
{
    return addressAndTags + arguments;
}

}

TEST(OSCReceivedMessageTest, ParsesAndOwnsItsBytes)
{
    // The 12-byte padded address "/fader/1", the 4-byte tag string ",if", then int32 0x2A (42) and
    // float bits 0x3F800000 (1.0), both big-endian.
    std::string bytes = Message(std::string("/fader/1\0\0\0\0,if\0", 16), std::string("\0\0\0\x2A\x3F\x80\0\0", 8));
    z::OSCReceivedMessage message(bytes.data(), bytes.size(), kSender);
    // Overwriting the source buffer after construction shows the record parses its own copy.
    bytes.assign(bytes.size(), 'x');
    EXPECT_STREQ(message.message.AddressPattern(), "/fader/1");
    auto args = message.message.ArgumentStream();
    osc::int32 i = 0;
    float f = 0;
    args >> i >> f >> osc::EndMessage;
    EXPECT_EQ(i, 42);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(message.sender, kSender);
    // 24 = 16 bytes of address and tags + 8 bytes of arguments.
    EXPECT_EQ(message.data.size(), 24u);
}

TEST(OSCReceivedMessageTest, FromDatagramKeepsItsTimeOfReceipt)
{
    const std::string bytes("/a\0\0", 4);
    Poco::SharedPtr<z::UDPReceivedPacket> packet(new z::UDPReceivedPacket(bytes.data(), bytes.size(), kSender));
    z::OSCReceivedMessage message(packet);
    EXPECT_EQ(message.timestamp, packet->timestamp);
    EXPECT_EQ(message.sender, kSender);
    // Building from a null packet pointer throws NullPointerException.
    EXPECT_THROW(z::OSCReceivedMessage(Poco::SharedPtr<z::UDPReceivedPacket>()), Poco::NullPointerException);
}

TEST(OSCReceivedMessageTest, MalformedMessagesThrowOscpackExceptions)
{
    struct Case
    {
        std::string name;
        std::string bytes;
        std::string what;
    };
    const std::vector<Case> cases = {
        {"empty", "", "zero length elements not permitted"},
        {"six bytes", std::string("/abc\0\0", 6), "element size must be multiple of four"},
        {"unterminated address", "/abcdefg", ""},
        {"unknown type tag", std::string("/a\0\0,x\0\0", 8), "unknown type tag"},
        {"int past the end", std::string("/a\0\0,ii\0\0\0\0\1", 12), ""},
        {"unterminated string", std::string("/a\0\0,s\0\0abcd", 12), ""},
        {"blob size past the end", std::string("/a\0\0,b\0\0\0\0\0\x10", 12), "arguments exceed message size"},
        {"blob without its size", std::string("/a\0\0,b\0\0", 8), "arguments exceed message size"},
        {"second blob after a wild one", std::string("/a\0\0,bb\0\xFF\xFF\xFF\xF0\0\0\0\0", 16),
         "arguments exceed message size"},
        {"huge blob size", std::string("/a\0\0,b\0\0\xFF\xFF\xFF\xFF", 12), "arguments exceed message size"},
    };
    for (const Case& c : cases)
    {
        try
        {
            z::OSCReceivedMessage message(c.bytes.data(), c.bytes.size(), kSender);
            ADD_FAILURE() << c.name << " was accepted";
        }
        catch (const osc::Exception& e)
        {
            // An empty expected text means only the exception type is checked.
            if (!c.what.empty())
            {
                EXPECT_EQ(std::string(e.what()), c.what) << c.name;
            }
        }
    }
}

TEST(OSCReceivedMessageTest, BlobThatFitsIsAccepted)
{
    // Blob size 5, then "abcde" padded to 8 bytes: 4 + 4 + 4 + 8 = 20.
    const std::string bytes("/a\0\0,b\0\0\0\0\0\x05" "abcde\0\0\0", 20);
    z::OSCReceivedMessage message(bytes.data(), bytes.size(), kSender);
    const void* data = nullptr;
    osc::osc_bundle_element_size_t size = 0;
    message.message.ArgumentsBegin()->AsBlob(data, size);
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), "abcde");
}
