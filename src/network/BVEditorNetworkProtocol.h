#pragma once
#include <msgpack/sbuffer_decl.hpp>

#include <cstdint>
#include <string>

class BVControl;
class BVDocument;

// The editor network's wire constants and the payloads the server sends: one kind byte and a
// MessagePack body. Messages from the server are [tag, version, payload] as the client sees
// them; a client sends [tag, version] as its heartbeat. Stateless; the encoders read the
// document, so they run on the main thread.
class BVEditorNetworkProtocol
{
public:
    // --- Frames and endpoints ---
    static constexpr const char* kTag = "bv";
    static constexpr const char* kVersion = "15";
    static constexpr int kFirstPort = 6666;
    static constexpr int kLastPort = 2 * kFirstPort;

    // --- Liveness, in microseconds ---
    static constexpr std::int64_t kHeartbeatInterval = 1000000;
    static constexpr std::int64_t kSilenceLimit = 2 * kHeartbeatInterval;

    // --- Zero-configuration advertising ---
    static constexpr const char* kServiceType = "_bveditor._tcp";
    static constexpr const char* kVersionKey = "NPV";

    // --- Payload kinds ---
    enum Kind : char
    {
        RESET = 'r',
        VALUE = 'v',
        UPDATE = 'u',
        DELETE = 'd',
        SNAPSHOT = 's',
        HEARTBEAT = 'h'
    };

    // --- Encoders: each appends one payload to the buffer ---
    static void EncodeReset(msgpack::sbuffer& buffer);
    static void EncodeHeartbeat(msgpack::sbuffer& buffer);
    // [ID, key, text], each str in the shortest form for its length.
    static void EncodeValue(msgpack::sbuffer& buffer, const std::string& controlID, const std::string& key,
                            const std::string& text);
    // The control without its children, with current values.
    static void EncodeUpdate(msgpack::sbuffer& buffer, const BVControl& control);
    // The whole document with current values; raises Poco::NullPointerException without a root.
    static void EncodeSnapshot(msgpack::sbuffer& buffer, const BVDocument& document);
};
