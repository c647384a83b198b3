/*
 * Builds the Lua arguments for the OSC, MIDI and gamepad callbacks. Each public function returns a
 * pusher lambda that, when run with a Lua state, creates the tables in that state and pushes them,
 * returning how many values it pushed. The OSC and MIDI builders first hold their two tables in
 * BVLuaRef references, then push both back through PushTables. The connections table turns the
 * mask into a 1-based array of booleans. The lambdas capture the message and the mask by
 * reference, so they read them only at the moment they run.
 */
#include "BVScriptReceiveArguments.h"

#include "BVGamePadInputData.h"
#include "BVLuaRef.h"

#include "z_MIDIMessage.h"
#include "z_OSCReceivedMessage.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <string>

namespace
{

// Largest magnitude a Lua number holds exactly.
constexpr long long kLuaExactInteger = 9007199254740992LL;

// Bit i of the mask goes to key i + 1; for N = 5 with bits 0 and 2 set, the table is {true, false,
// true, false, false}.
template <std::size_t N>
void BuildConnectionsTable(lua_State* state, const BVConnectionBits<N>& mask, BVLuaRef& connections)
{
    lua_createtable(state, static_cast<int>(N), 0);
    for (std::size_t i = 0; i < N; ++i)
    {
        lua_pushboolean(state, mask.Get(i) ? 1 : 0);
        lua_rawseti(state, -2, static_cast<int>(i) + 1);
    }
    connections = BVLuaRef(state);
}

void BuildOSCArguments(lua_State* state, const z::OSCReceivedMessage& received, const BVConnectionBits<5>& mask,
                       BVLuaRef& messageTable, BVLuaRef& connections)
{
    const osc::ReceivedMessage& message = received.message;
    // Outer table: [1] is the address pattern and [2] is the argument list, stored only once the
    // list is complete.
    lua_createtable(state, 2, 0);
    lua_pushstring(state, message.AddressPattern());
    lua_rawseti(state, -2, 1);
    // The argument list: one entry per argument, each a table with "tag" and, for the tags handled
    // below, "value".
    lua_createtable(state, static_cast<int>(message.ArgumentCount()), 0);
    int index = 1;
    for (auto it = message.ArgumentsBegin(); it != message.ArgumentsEnd(); ++it, ++index)
    {
        const char tag = it->TypeTag();
        lua_createtable(state, 0, 2);
        // The tag is stored as a one-character string, such as "i" for an int32.
        lua_pushlstring(state, &tag, 1);
        lua_setfield(state, -2, "tag");
        switch (tag)
        {
        case osc::TRUE_TYPE_TAG:
        case osc::FALSE_TYPE_TAG:
            lua_pushboolean(state, tag == osc::TRUE_TYPE_TAG ? 1 : 0);
            lua_setfield(state, -2, "value");
            break;
        case osc::INT32_TYPE_TAG:
            lua_pushnumber(state, it->AsInt32Unchecked());
            lua_setfield(state, -2, "value");
            break;
        case osc::INT64_TYPE_TAG:
        {
            // A Lua number holds 53 bits exactly; a larger one goes without value.
            const long long v = it->AsInt64Unchecked();
            // 2^53 passes the test and keeps its value, while 2^53 + 1 fails it and the entry
            // keeps only its tag.
            if (v >= -kLuaExactInteger && v <= kLuaExactInteger)
            {
                lua_pushnumber(state, static_cast<lua_Number>(v));
                lua_setfield(state, -2, "value");
            }
            break;
        }
        case osc::FLOAT_TYPE_TAG:
            lua_pushnumber(state, it->AsFloatUnchecked());
            lua_setfield(state, -2, "value");
            break;
        case osc::DOUBLE_TYPE_TAG:
            lua_pushnumber(state, it->AsDoubleUnchecked());
            lua_setfield(state, -2, "value");
            break;
        case osc::STRING_TYPE_TAG:
            lua_pushstring(state, it->AsStringUnchecked());
            lua_setfield(state, -2, "value");
            break;
        case osc::BLOB_TYPE_TAG:
        {
            const void* data = nullptr;
            osc::osc_bundle_element_size_t size = 0;
            it->AsBlobUnchecked(data, size);
            const auto* bytes = static_cast<const unsigned char*>(data);
            // A blob becomes an array of byte values from 0 to 255, with the first byte at index
            // 1.
            lua_createtable(state, static_cast<int>(size), 0);
            for (osc::osc_bundle_element_size_t i = 0; i < size; ++i)
            {
                lua_pushnumber(state, bytes[i]);
                lua_rawseti(state, -2, static_cast<int>(i) + 1);
            }
            lua_setfield(state, -2, "value");
            break;
        }
        // Any other tag leaves the entry with its tag only.
        default:
            break;
        }
        // The entry sits on top of the stack and the argument list is at -2, so the entry goes
        // into the list at the argument's position.
        lua_rawseti(state, -2, index);
    }
    // With only the outer table and the list left on the stack, the list becomes outer[2].
    lua_rawseti(state, -2, 2);
    messageTable = BVLuaRef(state);
    BuildConnectionsTable(state, mask, connections);
}

void BuildMIDIArguments(lua_State* state, const z::MIDIMessage& message, const BVConnectionBits<5>& mask,
                        BVLuaRef& messageTable, BVLuaRef& connections)
{
    std::string bytes;
    // SysEx is passed on whole from its stored bytes; every other message is unpacked from its
    // packed word.
    if (message.type == z::MIDIMessageType::SYSTEMEXCLUSIVE)
        bytes = message.sysex;
    else
    {
        // The low byte of the packed word comes first, so packed 0x00403C90 with length 3 gives
        // the bytes 0x90, 0x3C, 0x40.
        const auto packed = static_cast<std::uint32_t>(message.GetPacked());
        // A short message is at most three bytes, so a larger reported length still shifts no
        // further than the third byte.
        const std::size_t length = std::min<std::size_t>(message.GetLength(), 3);
        for (std::size_t i = 0; i < length; ++i)
            bytes += static_cast<char>((packed >> (8 * i)) & 0xFF);
    }
    lua_createtable(state, static_cast<int>(bytes.size()), 0);
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        // The cast through unsigned char turns bytes above 127 into positive numbers; 0x90 gives
        // 144, not -112.
        lua_pushnumber(state, static_cast<unsigned char>(bytes[i]));
        lua_rawseti(state, -2, static_cast<int>(i) + 1);
    }
    messageTable = BVLuaRef(state);
    BuildConnectionsTable(state, mask, connections);
}

// The two references only carry the tables onto the stack; the call holds them from there.
int PushTables(lua_State* state, const BVLuaRef& first, const BVLuaRef& second)
{
    first.Push(state);
    second.Push(state);
    return 2;
}

}

// The message and the mask are referenced, not copied, so both must still exist when the pusher
// runs.
BVScript::ArgumentPusher OSCReceiveArguments(const z::OSCReceivedMessage& message, const BVConnectionBits<5>& mask)
{
    return [&message, &mask](lua_State* state) {
        BVLuaRef table;
        BVLuaRef connections;
        BuildOSCArguments(state, message, mask, table, connections);
        return PushTables(state, table, connections);
    };
}

BVScript::ArgumentPusher MIDIReceiveArguments(const z::MIDIMessage& message, const BVConnectionBits<5>& mask)
{
    return [&message, &mask](lua_State* state) {
        BVLuaRef table;
        BVLuaRef connections;
        BuildMIDIArguments(state, message, mask, table, connections);
        return PushTables(state, table, connections);
    };
}

// Three values: the input number, its value and a connections table of four booleans, one for each
// bit of the mask.
BVScript::ArgumentPusher GamepadReceiveArguments(const BVGamePadInputData& input, const BVConnectionBits<4>& mask)
{
    return [&input, &mask](lua_State* state) {
        lua_pushnumber(state, static_cast<lua_Number>(input.input));
        lua_pushnumber(state, static_cast<lua_Number>(input.value));
        BVLuaRef connections;
        BuildConnectionsTable(state, mask, connections);
        connections.Push(state);
        return 3;
    };
}
