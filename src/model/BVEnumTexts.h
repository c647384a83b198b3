#pragma once
#include "BVControlType.h"

#include <span>
#include <string>

// The words under which documents, the editor, scripts and the logs name the enumerations:
// control types, control shapes, touch responses, property types, trigger conditions, message part
// types, MIDI message types and gamepad inputs. Each enumeration's words live in one table here
// (the gamepad's in z::GamePadInput); everything that names a value reads them. Reading upper-cases ASCII letters
// and compares whole texts; an unknown text gives the enumeration's fallback, an unknown value
// the fallback text. Never throw; any thread.

// One value and its word.
struct BVEnumText
{
    int value;
    const char* text;
};

// --- the tables, in the enumeration's order
// BOX ... GRID.
std::span<const BVEnumText> ControlTypeTexts();
// RECTANGLE (1) ... HEXAGON (6).
std::span<const BVEnumText> ControlShapeTexts();
// ABSOLUTE (0), RELATIVE (1): how a control follows a touch, its INTEGER property "response".
std::span<const BVEnumText> ResponseTexts();
// BOOLEAN ... RECTANGLE.
std::span<const BVEnumText> PropertyTypeTexts();
// NOTE_OFF ... SYSTEMRESET by status byte without channel; UNKNOWN (0) has no entry.
std::span<const BVEnumText> MIDIMessageTypeTexts();

// --- conversions
// "BOX" ... "GRID"; "BOX" and 0 (BOX) outside the table.
std::string ControlTypeToString(BVControlType::Type type);
int ControlTypeFromString(const std::string& text);

// "RECTANGLE" ... "HEXAGON"; "RECTANGLE" and 1 (RECTANGLE) outside the table.
std::string ControlShapeToString(int shape);
int ControlShapeFromString(const std::string& text);

// "BOOLEAN" ... "RECTANGLE"; "BOOLEAN" and 0 outside the table.
std::string PropertyTypeToString(int type);
int PropertyTypeFromString(const std::string& text);

// "ANY", "RISE", "FALL"; "ANY" and 0 outside the table.
std::string TriggerConditionToString(int condition);
int TriggerConditionFromString(const std::string& text);

// "CONSTANT", "VALUE", "INDEX", "PROPERTY"; "CONSTANT" and 0 outside the table.
std::string PartialTypeToString(int type);
int PartialTypeFromString(const std::string& text);

// "NOTE_OFF" ... "SYSTEMRESET"; "UNKNOWN" and 0 outside the table, so "UNKNOWN" itself reads
// back as 0.
std::string MIDIMessageTypeToString(int type);
int MIDIMessageTypeFromString(const std::string& text);

// "STICK_LEFT_X" ... "BUTTON_HOME" (0 to 20); the empty text and 21 outside the table.
std::string GamePadInputTypeToString(int type);
int GamePadInputTypeFromString(const std::string& text);
