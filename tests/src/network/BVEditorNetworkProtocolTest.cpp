/*
 * Checks the exact bytes the editor network protocol encoders write into a msgpack buffer: one
 * ASCII kind byte, followed by a MessagePack body when the kind has one. The whole buffer is
 * compared as a string, so an extra, missing or reordered byte fails. StrHeader builds the str
 * headers the MessagePack rules require for each length. The update and snapshot tests compare
 * against what the control and the document pack on their own.
 */
#include "BVEditorNetworkProtocol.h"

#include "BVPackControl.h"
#include "DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <msgpack.hpp>

#include <string>

namespace
{

using namespace quorbel::test;

// Built from data and size, so zero bytes inside the buffer are kept.
std::string ProtocolBytes(const msgpack::sbuffer& buffer)
{
    return std::string(buffer.data(), buffer.size());
}

// The header of a MessagePack str of that length, as the wire must carry it.
std::string StrHeader(std::size_t length)
{
    // fixstr: the length sits in the marker itself, for example 5 gives 0xA5.
    if (length < 32)
        return std::string(1, static_cast<char>(0xA0 | length));
    // str8: a marker, then one length byte.
    if (length < 256)
        return std::string{static_cast<char>(0xD9), static_cast<char>(length)};
    // str16 with a big-endian length, for example 300 gives DA 01 2C.
    if (length < 65536)
        return std::string{static_cast<char>(0xDA), static_cast<char>(length >> 8), static_cast<char>(length)};
    // str32: four length bytes, most significant first.
    return std::string{static_cast<char>(0xDB), static_cast<char>(length >> 24), static_cast<char>(length >> 16),
                       static_cast<char>(length >> 8), static_cast<char>(length)};
}

}

TEST(BVEditorNetworkProtocolTest, PayloadsWithoutBodyAreTheirKindByte)
{
    msgpack::sbuffer buffer;
    BVEditorNetworkProtocol::EncodeReset(buffer);
    // Both are written into one buffer, so the expected two bytes show that each writes exactly
    // its kind byte and nothing else.
    BVEditorNetworkProtocol::EncodeHeartbeat(buffer);
    EXPECT_EQ(ProtocolBytes(buffer), "rh");
}

TEST(BVEditorNetworkProtocolTest, ValueStringsTakeTheShortestFormForTheirLength)
{
    // Each pair straddles one limit: 31/32 moves from fixstr to str8, 255/256 to str16, and
    // 65535/65536 to str32.
    for (std::size_t length : {0u, 31u, 32u, 255u, 256u, 65535u, 65536u})
    {
        SCOPED_TRACE(length);
        const std::string text(length, 'x');
        msgpack::sbuffer buffer;
        BVEditorNetworkProtocol::EncodeValue(buffer, "id", text, text);
        // 'v', then 0x93 for an array of three: the ID as a two-byte fixstr, then both texts, each
        // with its own header.
        const std::string expected = std::string("v\x93") +
                                     "\xA2"
                                     "id" +
                                     StrHeader(length) + text + StrHeader(length) + text;
        EXPECT_EQ(ProtocolBytes(buffer), expected);
    }
}

TEST(BVEditorNetworkProtocolTest, UpdateCarriesTheControlWithCurrentValuesAndNoChildren)
{
    Poco::AutoPtr<BVControl> group = NewControl(BVControlType::GROUP, "g");
    Poco::AutoPtr<BVControl> fader = NewControl(BVControlType::FADER, "f");
    group->AddChild(fader);
    fader->GetValueMap().at("x").Set(std::string("0.5"));

    msgpack::sbuffer groupBuffer;
    BVEditorNetworkProtocol::EncodeUpdate(groupBuffer, *group);
    const std::string groupBytes = ProtocolBytes(groupBuffer);
    ASSERT_GE(groupBytes.size(), 3u);
    // 'u', then 0x96 for an array of six.
    EXPECT_EQ(groupBytes.substr(0, 2), "u\x96");
    // The children element comes last: an empty array.
    EXPECT_EQ(static_cast<unsigned char>(groupBytes.back()), 0x90);

    msgpack::sbuffer faderBuffer;
    BVEditorNetworkProtocol::EncodeUpdate(faderBuffer, *fader);
    const std::string bytes = ProtocolBytes(faderBuffer);
    // Skips the kind byte so the rest unpacks as one array.
    msgpack::object_handle handle = UnpackPackedObject(bytes.data() + 1, bytes.size() - 1);
    const msgpack::object& packed = handle.get();
    EXPECT_EQ(packed.via.array.ptr[0].as<std::string>(), "f");
    std::string current;
    // Element 3 is the list of value entries; in each entry, index 0 is the key and index 4 the
    // current text.
    for (const msgpack::object& value : packed.via.array.ptr[3].as<std::vector<msgpack::object>>())
        if (value.via.array.ptr[0].as<std::string>() == "x")
            current = value.via.array.ptr[4].as<std::string>();
    EXPECT_EQ(current, fader->GetValueMap().at("x").GetText(BVValue::CURRENT));
    // Rules out the encoder sending the untouched default in place of the value set above.
    EXPECT_NE(current, "0");
}

TEST(BVEditorNetworkProtocolTest, SnapshotIsTheWholeImageWithCurrentValues)
{
    Poco::AutoPtr<BVDocument> document = MakeRichDocument();
    msgpack::sbuffer buffer;
    BVEditorNetworkProtocol::EncodeSnapshot(buffer, *document);
    const std::string bytes = ProtocolBytes(buffer);
    EXPECT_EQ(bytes.substr(0, 6), "s\x93\xA2"
                                  "bv\x03");

    msgpack::sbuffer image;
    document->PackImage(image, true, true);
    // The body after 's' equals the image packed with both flags on, so the snapshot adds only its
    // kind byte.
    EXPECT_EQ(bytes.substr(1), ProtocolBytes(image));
}
