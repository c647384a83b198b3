#pragma once

class BVLuaState;

// The pieces of BindBV, each registering its globals on one script state. BindBV calls them in
// this order: the application's enumeration tables and functions, json, sending, the property,
// value and children views, the message descriptions, the messages view, Control.

// ControlType, Shape, OutlineStyle, ... Font.
void BindBVEnumerations(BVLuaState& lua);
// getVersion, getDate, getTime, the sensors and the byte conversions.
void BindBVFunctions(BVLuaState& lua);
// sendOSC and sendMIDI.
void BindBVSend(BVLuaState& lua);
// Properties, Values and Children.
void BindBVViews(BVLuaState& lua);
// MIDIMessage, OSCMessage, LocalMessage, GamePadMessage and their connection sets.
void BindBVMessages(BVLuaState& lua);
// Messages, handing out the control's own description lists.
void BindBVMessagesView(BVLuaState& lua);
// Control.
void BindBVControl(BVLuaState& lua);
