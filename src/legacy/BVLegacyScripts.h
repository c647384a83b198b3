#pragma once
#include <string>

class BVControl;

// The Lua texts that rebuild legacy behaviour the control types lack natively (clocks, battery
// level, page switching, colour changes, exclusive multi-pushes, pings and accelerometer
// reports), and the operation that adds a text to a control's script. Every piece of layout
// text that goes into a script passes through LuaString or LuaNumber, so a layout can neither
// break a script nor inject code into it.
class BVLegacyScripts
{
public:
    // --- adding to a control; the control reacts to its changed "script" as to any change
    static void AppendScript(BVControl& control, const std::string& text);

    // --- stored texts
    static const std::string& PingScript();
    static const std::string& AccelerometerScript();
    static const std::string& BatteryScript();
    static const std::string& ColorOSCScript();
    static const std::string& ExclusiveChildScript();
    static const std::string& ExclusiveParentScript();

    // --- formatted texts
    // The ping and accelerometer definitions that are on, then an update function calling them.
    static std::string RootUpdateScript(bool ping, bool accelerometer);
    static std::string TimeScript(bool seconds);
    // condition: a Lua expression over msg; byteIndex: the message byte holding the colour index.
    static std::string ColorMIDIScript(const std::string& condition, int byteIndex);
    static std::string PagerReceiveOSCScript(const std::string& lines);
    static std::string PagerReceiveMIDIScript(const std::string& lines);
    static std::string PagerValueChangedScript(const std::string& midiLines, const std::string& oscLines);

    // --- lines of the pager's lookup tables, each ending in a newline
    static std::string PagerReceiveOSCLine(const std::string& address, float scale, int page);
    static std::string PagerSendOSCLine(int page, const std::string& address, float scale);
    static std::string PagerReceiveMIDILine(const std::string& key, int page);
    // tableValue: a Lua table constructor of decimal numbers, such as {176,12,127}.
    static std::string PagerSendMIDILine(int page, const std::string& tableValue);

    // --- literals
    // A double-quoted Lua string that reads back as exactly these bytes.
    static std::string LuaString(const std::string& text);
    // The shortest decimal that reads back as this float; NaN and infinities as expressions.
    static std::string LuaNumber(float value);
};
