// sendOSC and sendMIDI: messages a script builds itself, handed straight to the connection
// manager, outside the router.
#include "BVAppServices.h"
#include "BVLua.h"
#include "BVMessageSender.h"
#include "BVScript.h"
#include "BVScriptAccess.h"
#include "BVScriptBindBV.h"
#include "BVScriptScope.h"

#include "z_MIDIMessage.h"
#include "z_OSCOutboundPacket.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{

// Packets of the table forms and of the text form, reused by every call. Building one runs no
// Lua code (tables are read raw), so no call can start while another one builds.
z::OSCOutboundPacket& TablePacket()
{
    // The packet is built on first use and kept for the program's life. Each table-form call
    // clears this one packet before filling it.
    static z::OSCOutboundPacket packet(10240);
    return packet;
}

z::OSCOutboundPacket& TextPacket()
{
    // This is the text form's packet, cleared by each address-and-values call.
    static z::OSCOutboundPacket packet(1024);
    return packet;
}

// All five connections, or those switched on by elements 1 to 5 of the table at index.
BVConnectionBits<5> ReadConnections(lua_State* state, int index)
{
    // Index 0 means no connections table was given, so the default set is used.
    if (index == 0)
        return BVConnectionBits<5>::GetDefault();
    BVConnectionBits<5> mask;
    for (int i = 1; i <= 5; ++i)
    {
        // Elements are read raw, without metamethods, and a missing one counts as off. For
        // example, {true, nil, true} switches on connections 1 and 3 only.
        lua_rawgeti(state, index, i);
        mask.Set(static_cast<std::size_t>(i - 1), lua_toboolean(state, -1) != 0);
        lua_pop(state, 1);
    }
    return mask;
}

// The number rounded half away from zero and kept inside the integer type; NaN gives 0.
template <class Integer>
Integer RoundedNumber(lua_State* state, int index)
{
    // Non-numbers read as 0. Rounding is half away from zero, so 2.5 gives 3 and -2.5 gives -3.
    const double n = std::round(lua_tonumber(state, index));
    if (n != n)
        return 0;
    // Clamping happens before the cast: 3e9 as int32 gives 2147483647.
    if (n <= static_cast<double>(std::numeric_limits<Integer>::min()))
        return std::numeric_limits<Integer>::min();
    if (n >= static_cast<double>(std::numeric_limits<Integer>::max()))
        return std::numeric_limits<Integer>::max();
    return static_cast<Integer>(n);
}

// The lowest 8 bits of a whole number given as a double.
unsigned char LowByte(double n)
{
    if (!std::isfinite(n))
        return 0;
    // fmod keeps the sign of n, so negative results are shifted up: -1 gives 255, 300 gives 44 and
    // 256 gives 0.
    n = std::fmod(n, 256.0);
    return static_cast<unsigned char>(n < 0.0 ? n + 256.0 : n);
}

std::string Text(lua_State* state, int index)
{
    size_t length = 0;
    // For a number, lua_tolstring turns the stack slot itself into a string.
    const char* text = lua_tolstring(state, index, &length);
    return std::string(text, length);
}

// A value without a tag, by its Lua type.
void WriteUntagged(lua_State* state, int index, osc::OutboundPacketStream& stream)
{
    // Untagged numbers are always sent as float, strings as strings, and booleans as true or
    // false. Any other type adds no argument.
    switch (lua_type(state, index))
    {
    case LUA_TNUMBER:
        stream << static_cast<float>(lua_tonumber(state, index));
        break;
    case LUA_TSTRING:
        stream << Text(state, index).c_str();
        break;
    case LUA_TBOOLEAN:
        stream << (lua_toboolean(state, index) != 0);
        break;
    default:
        break;
    }
}

void WriteBlob(lua_State* state, int index, osc::OutboundPacketStream& stream)
{
    std::vector<unsigned char> bytes;
    // index must be absolute, because the key pushed here moves relative positions. Values come in
    // lua_next order, each rounded and wrapped to 8 bits, and non-numbers give 0.
    lua_pushnil(state);
    while (lua_next(state, index))
    {
        bytes.push_back(LowByte(std::round(lua_tonumber(state, -1))));
        lua_pop(state, 1);
    }
    stream << osc::Blob(bytes.data(), static_cast<osc::osc_bundle_element_size_t>(bytes.size()));
}

// One argument table {tag = ..., value = ...} at index.
void WriteArgument(lua_State* state, int index, osc::OutboundPacketStream& stream)
{
    lua_pushliteral(state, "value");
    lua_rawget(state, index);
    // value stays on the stack at this absolute position until the closing settop. Only the first
    // character of tag is read, so "int" is taken as 'i'. A missing or empty tag writes the value
    // untagged.
    const int value = lua_gettop(state);
    lua_pushliteral(state, "tag");
    lua_rawget(state, index);
    const char tag = lua_type(state, -1) == LUA_TSTRING ? *lua_tostring(state, -1) : '\0';
    lua_pop(state, 1);

    const bool hasValue = !lua_isnil(state, value);
    switch (tag)
    {
    case '\0':
        WriteUntagged(state, value, stream);
        break;
    case 'T':
        stream << true;
        break;
    case 'F':
        stream << false;
        break;
    case 'N':
        stream << osc::OscNil;
        break;
    case 'I':
        stream << osc::Infinitum;
        break;
    case 'i':
        if (hasValue)
            stream << RoundedNumber<osc::int32>(state, value);
        break;
    case 'h':
        if (hasValue)
            stream << RoundedNumber<osc::int64>(state, value);
        break;
    case 'f':
        if (hasValue)
            stream << static_cast<float>(lua_tonumber(state, value));
        break;
    case 'd':
        if (hasValue)
            stream << static_cast<double>(lua_tonumber(state, value));
        break;
    case 's':
        // Numbers convert to text; other values have no text form here.
        if (lua_type(state, value) == LUA_TSTRING || lua_type(state, value) == LUA_TNUMBER)
            stream << Text(state, value).c_str();
        break;
    case 'b':
        if (lua_istable(state, value))
            WriteBlob(state, value, stream);
        break;
    default:
        break;
    }
    // This drops the value and restores the stack height from entry.
    lua_settop(state, value - 1);
}

void PrintWarning(const std::string& text)
{
    // Outside a running script, the warning is dropped.
    if (BVScript* running = BVScriptScope::GetCurrent())
        running->Print(text);
}

// sendOSC(message table [, connections table])
void SendMessageTable(lua_State* state, int connections)
{
    // Element 1 must be the address string. Element 2, if it is a table, holds argument tables,
    // and any of its entries that is not a table is skipped.
    lua_rawgeti(state, 1, 1);
    if (lua_type(state, -1) != LUA_TSTRING)
    {
        lua_pop(state, 1);
        PrintWarning("Warning: Skipping sendOSC message with no address!");
        return;
    }
    z::OSCOutboundPacket& packet = TablePacket();
    packet.stream.Clear();
    // The address is read before the pop, while the string is still on the stack.
    packet.stream << osc::BeginMessage(Text(state, -1).c_str());
    lua_pop(state, 1);

    lua_rawgeti(state, 1, 2);
    if (lua_istable(state, -1))
    {
        const int arguments = lua_gettop(state);
        lua_pushnil(state);
        while (lua_next(state, arguments))
        {
            if (lua_istable(state, -1))
                WriteArgument(state, lua_gettop(state), packet.stream);
            lua_pop(state, 1);
        }
    }
    lua_pop(state, 1);
    packet.stream << osc::EndMessage;
    // Connections come from argument 2 when the caller passed one; otherwise 0 selects the
    // defaults.
    BVAppServices::Get().GetMessageSender().SendOSC(packet, ReadConnections(state, connections));
}

// sendOSC(address, values... [, connections table])
void SendAddressAndValues(lua_State* state)
{
    const std::string address = Text(state, 1);
    // An empty address sends nothing and prints no warning.
    if (address.empty())
        return;
    int last = lua_gettop(state);
    int connections = 0;
    // A trailing table is taken as connections, not as a value: sendOSC("/a", 1, {true}) sends one
    // float 1 to connection 1 only.
    if (last > 1 && lua_istable(state, last))
        connections = last--;
    z::OSCOutboundPacket& packet = TextPacket();
    packet.stream.Clear();
    packet.stream << osc::BeginMessage(address.c_str());
    for (int i = 2; i <= last; ++i)
        WriteUntagged(state, i, packet.stream);
    packet.stream << osc::EndMessage;
    BVAppServices::Get().GetMessageSender().SendOSC(packet, ReadConnections(state, connections));
}

int SendOSC(lua_State* state)
{
    return BVLuaErrors::Guard(state, [state] {
        const int count = lua_gettop(state);
        // The table form must be the only argument or be followed by exactly one table. Otherwise
        // a leading string selects the address form, and anything else raises kNoMatchingFunction.
        if (count == 2 && lua_istable(state, 1) && lua_istable(state, 2))
            SendMessageTable(state, 2);
        else if (count == 1 && lua_istable(state, 1))
            SendMessageTable(state, 0);
        else if (count >= 1 && lua_type(state, 1) == LUA_TSTRING)
            SendAddressAndValues(state);
        else
            BVLuaErrors::Raise(state, BVLuaErrors::kNoMatchingFunction);
        return 0;
    });
}

// The byte of one element of a sendMIDI table at the top of the stack; false when it has none.
bool ReadMIDIByte(lua_State* state, unsigned char& byte)
{
    // Numbers are rounded and wrapped directly, so 6.5 gives 7 and 300 gives 44. Anything else
    // goes through the script's global tonumber, which may run script code.
    if (lua_type(state, -1) == LUA_TNUMBER)
    {
        byte = LowByte(std::round(lua_tonumber(state, -1)));
        return true;
    }
    lua_getfield(state, LUA_GLOBALSINDEX, "tonumber");
    if (!lua_isfunction(state, -1))
    {
        lua_pop(state, 1);
        return false;
    }
    lua_pushvalue(state, -2);
    lua_call(state, 1, 1);
    // Converted values must pass BVLuaIsWhole: "64" gives byte 64, while "6.5" rejects the call.
    const bool whole = lua_type(state, -1) == LUA_TNUMBER && BVLuaIsWhole(lua_tonumber(state, -1));
    if (whole)
        byte = LowByte(lua_tonumber(state, -1));
    lua_pop(state, 1);
    return whole;
}

int SendMIDI(lua_State* state)
{
    return BVLuaErrors::Guard(state, [state] {
        const int count = lua_gettop(state);
        // Table 1 holds the bytes; a second table, if given, selects connections.
        const bool fits = (count == 1 && lua_istable(state, 1)) || (count == 2 && lua_istable(state, 1) && lua_istable(state, 2));
        if (!fits)
            BVLuaErrors::Raise(state, BVLuaErrors::kNoMatchingFunction);
        // Local, not shared: the script's tonumber may itself call sendMIDI.
        std::vector<unsigned char> bytes;
        lua_pushnil(state);
        while (lua_next(state, 1))
        {
            unsigned char byte = 0;
            if (!ReadMIDIByte(state, byte))
            {
                // This removes the key and value left by lua_next before reporting.
                lua_settop(state, count);
                ReportInvalidScriptAccess("'sendMIDI' called with invalid arguments");
                return 0;
            }
            bytes.push_back(byte);
            lua_pop(state, 1);
        }
        // Bytes are collected in lua_next order and split into messages by ParseBytes.
        const std::vector<z::MIDIMessage> messages = z::MIDIMessage::ParseBytes(bytes.data(), bytes.size());
        BVAppServices::Get().GetMessageSender().SendMIDIMessages(messages, ReadConnections(state, count == 2 ? 2 : 0));
        return 0;
    });
}

}

void BindBVSend(BVLuaState& lua)
{
    lua_State* state = lua.GetState();
    // Both senders become globals.
    lua_pushcfunction(state, &SendOSC);
    lua_setfield(state, LUA_GLOBALSINDEX, "sendOSC");
    lua_pushcfunction(state, &SendMIDI);
    lua_setfield(state, LUA_GLOBALSINDEX, "sendMIDI");
}
