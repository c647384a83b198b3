/*
 * Appends one server payload to a MessagePack buffer: a single kind byte, then a body packed after
 * it. Reset and heartbeat are the kind byte alone.
 */
#include "BVEditorNetworkProtocol.h"

#include "BVDocument.h"
#include "BVPackControl.h"

#include <msgpack.hpp>

namespace
{

// Writes the kind as a raw byte, not as a MessagePack value, so a receiver reads one byte before
// unpacking the rest.
void AppendKind(msgpack::sbuffer& buffer, BVEditorNetworkProtocol::Kind kind)
{
    const char byte = static_cast<char>(kind);
    buffer.write(&byte, 1);
}

}

void BVEditorNetworkProtocol::EncodeReset(msgpack::sbuffer& buffer)
{
    AppendKind(buffer, RESET);
}

void BVEditorNetworkProtocol::EncodeHeartbeat(msgpack::sbuffer& buffer)
{
    AppendKind(buffer, HEARTBEAT);
}

void BVEditorNetworkProtocol::EncodeValue(msgpack::sbuffer& buffer, const std::string& controlID,
                                          const std::string& key, const std::string& text)
{
    AppendKind(buffer, VALUE);
    msgpack::packer<msgpack::sbuffer> packer(buffer);
    // A three-element array, so the receiver unpacks ID, key and text in that order.
    packer.pack_array(3);
    packer.pack(controlID);
    packer.pack(key);
    packer.pack(text);
}

void BVEditorNetworkProtocol::EncodeUpdate(msgpack::sbuffer& buffer, const BVControl& control)
{
    AppendKind(buffer, UPDATE);
    BVPacker packer(buffer);
    PackControl(packer, control, false, true);
}

void BVEditorNetworkProtocol::EncodeSnapshot(msgpack::sbuffer& buffer, const BVDocument& document)
{
    AppendKind(buffer, SNAPSHOT);
    document.PackImage(buffer, true, true);
}
