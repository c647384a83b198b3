#pragma once
#include "BVConnectionBits.h"
#include "BVScript.h"

struct BVGamePadInputData;

namespace z
{
class MIDIMessage;
class OSCReceivedMessage;
}

// The arguments a script's onReceiveOSC, onReceiveMIDI and onReceiveGamepad get, made in the
// script's Lua state only when the script has the callback. The pushers refer to the message and
// the mask, which must outlive them. Main thread only.

// The message table {address, {{tag = "i", value = 1}, ...}} and the connections table. An
// integer beyond 2^53 and a tag without a Lua value go without "value".
BVScript::ArgumentPusher OSCReceiveArguments(const z::OSCReceivedMessage& message, const BVConnectionBits<5>& mask);
// The message's bytes {status, data1, data2} (the whole message for SysEx) and the connections
// table.
BVScript::ArgumentPusher MIDIReceiveArguments(const z::MIDIMessage& message, const BVConnectionBits<5>& mask);
// The input's number, its value and the connections table.
BVScript::ArgumentPusher GamepadReceiveArguments(const BVGamePadInputData& input, const BVConnectionBits<4>& mask);
