/*
 * Holds the Lua texts as constant strings built from line lists, returns the fixed ones by
 * reference and fills the others with Poco::format, where %s takes a std::string, %?d any integer
 * and %% a literal percent sign. Pager texts are built in two steps: each Pager...Line renders one
 * lookup-table entry, with text quoted by LuaString and scales written by LuaNumber, and the
 * joined lines become the %s of the matching Pager...Script.
 */
#include "BVLegacyScripts.h"

#include "BVControl.h"

#include <Poco/Format.h>

#include <charconv>
#include <cmath>
#include <initializer_list>

namespace
{

// Every line is followed by one newline, so a last empty line ends the text with two.
std::string Lines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
    {
        text += line;
        text += '\n';
    }
    return text;
}

// Sends /ping from update at most once per pingDelay milliseconds; because pingLast starts at 0,
// the first call sends as soon as getMillis is above 1000.
const std::string kPing = Lines({
    "local pingDelay = 1000",
    "local pingLast  = 0",
    "function sendPing()",
    "  local now = getMillis()",
    "  if(now - pingLast > pingDelay) then",
    "    pingLast = now",
    "    sendOSC('/ping')",
    "  end",
    "end",
    "",
});

// Sends /accxyz with each accelerometer value as its own argument, and nothing on a device without
// one.
const std::string kAccelerometer = Lines({
    "function sendAccelerometer()",
    "  if(hasAccelerometer()) then",
    "    local values = getAccelerometer()",
    "    sendOSC('/accxyz', table.unpack(values))",
    "  end",
    "end",
    "",
});

// Passed through Poco::format, so %%02d reaches Lua as %02d and %s becomes true or false; for
// example, 9, 5 and 3 print as 09:05:03, or as 09:05 without seconds.
const std::string kTime = Lines({
    "local seconds = %s",
    "function update()",
    "  local t = getTime()",
    "  if seconds then",
    "     self.values.text = string.format('%%02d:%%02d:%%02d', t[1], t[2], t[3])",
    "  else",
    "     self.values.text = string.format('%%02d:%%02d', t[1], t[2])",
    "  end",
    "end",
    "",
});

// Returned unformatted, so its single % stays literal; a level of 0.423 becomes ceil(42.3) = 43
// and the text 43%.
const std::string kBattery = Lines({
    "function update()",
    "  local t = math.ceil(getBatteryLevel() * 100.)",
    "  self.values.text = tostring(t) .. '%'",
    "end",
    "",
});

// Uses the same nine colours as BVLegacyTables, keyed by name; only an address ending in /color
// whose first argument is a known name changes the colour.
const std::string kColorOSC = Lines({
    "function onReceiveOSC(msg)",
    "",
    "  local colors = ",
    "  {",
    "      red = Color(1.,.16,.11),",
    "      green = Color(.46,.8,.15),",
    "      blue = Color(.0,.77,.66),",
    "      yellow = Color(1.,.93,.0),",
    "      purple = Color(.67,.5,.67),",
    "      gray = Color(1.,1.,1.),",
    "      orange = Color(.98,.63,.11),",
    "      brown = Color(.51,.4,.28),",
    "      pink = Color(1.,.02,.95)",
    "  }",
    "",
    "  local address = msg[1]",
    "  if(address:sub(-6) == '/color') then",
    "      local argument = msg[2][1].value",
    "      local color = colors[argument]",
    "      if(color ~= nil) then",
    "          self.color = color",
    "      end",
    "  end",
    "end",
    "",
});

// Uses the same colours by position: a value of 0 to 8 picks colors[value + 1] because Lua tables
// start at 1, so 5 gives gray. The %s is the caller's condition and %?d the Lua index into msg.
const std::string kColorMIDI = Lines({
    "function onReceiveMIDI(msg)",
    "",
    "  local colors = ",
    "  {",
    "      Color(1.,.16,.11),",
    "      Color(.46,.8,.15),",
    "      Color(.0,.77,.66),",
    "      Color(1.,.93,.0),",
    "      Color(.67,.5,.67),",
    "      Color(1.,1.,1.),",
    "      Color(.98,.63,.11),",
    "      Color(.51,.4,.28),",
    "      Color(1.,.02,.95)",
    "  }",
    "",
    "  if(%s) then",
    "    local index = msg[%?d]",
    "      if(index >= 0 and index <= 8) then",
    "          self.color = colors[index + 1]",
    "      end",
    "  end",
    "end",
    "",
});

// The argument is compared as a number within float precision: OSC carries 32-bit floats, the
// table holds the layout's decimal.
const std::string kPagerReceiveOSC = Lines({
    "",
    "function onReceiveOSC(msg)",
    "",
    "  local osc_lut = {}",
    "  %s",
    "  local path = msg[1]",
    "  local arguments = msg[2]",
    "  local argumentCount = #arguments",
    "",
    "  if(argumentCount == 0) then",
    "    local name = path:sub(2)",
    "    for i=1,#self.children do",
    "      if(self.children[i].name == name) then",
    "        self.values.page = i - 1",
    "        return",
    "      end",
    "    end",
    "  elseif(argumentCount == 1) then",
    "    local osc_msg = osc_lut[path]",
    "    local value = arguments[1].value",
    "    if(osc_msg ~= nil and type(value) == 'number' and",
    "       math.abs(osc_msg[1] - value) <= math.max(math.abs(osc_msg[1]), math.abs(value)) * 1.2e-7) then",
    "      self.values.page = osc_msg[2]",
    "    end",
    "  end",
    "",
    "end",
    "",
});

// Joins the incoming bytes with dashes, so {176,12,127} looks up midi_lut['176-12-127']; receive
// keys must have this form to match.
const std::string kPagerReceiveMIDI = Lines({
    "",
    "function onReceiveMIDI(msg)",
    "",
    "  local midi_lut = {}",
    "  %s",
    "  local message = table.concat(msg,'-')",
    "  local i = midi_lut[message]",
    "  if(i ~= nil) then",
    "    self.values.page = i",
    "  end",
    "",
    "end",
    "",
});

// The first %s takes the MIDI lines and the second the OSC lines. Without an OSC entry it sends
// '/' plus the name of child i + 1, because pages count from 0 and children from 1.
const std::string kPagerValueChanged = Lines({
    "",
    "function onValueChanged(key)",
    "",
    "  local midi_lut = {}",
    "  %s",
    "  local osc_lut = {}",
    "  %s",
    "  if(key == 'page') then",
    "    local i = self.values.page",
    "",
    "    -- midi",
    "    local midi_msg = midi_lut[i]",
    "    if(midi_msg ~= nil) then",
    "      sendMIDI(midi_msg)",
    "    end",
    "",
    "    -- osc",
    "    local osc_msg = osc_lut[i]",
    "    if(osc_msg ~= nil) then",
    "      sendOSC(osc_msg[1], osc_msg[2])",
    "    else",
    "      sendOSC('/' .. self.children[i + 1].name)",
    "    end",
    "  end",
    "",
    "end",
    "",
});

const std::string kExclusiveChild = Lines({
    "",
    "-- Multi-Push 'Exclusive mode'",
    "-- we notify the parent if we're being set to on",
    "function onValueChanged(key)",
    "  if(key == 'x' and self.values.x > 0) then",
    "    self.parent:notify('i', self.index)  end",
    "end",
    "",
});

// Each child set to 0 reruns its onValueChanged, but x is then 0, so no further notify follows.
const std::string kExclusiveParent = Lines({
    "",
    "-- Multi-Push 'Exclusive mode'",
    "-- called from the child that is being set to on",
    "-- we set all other children to 0",
    "function onNotify(key, value)",
    "  for i=1,#self.children do",
    "    if(i ~= value) then",
    "      self.children[i].values.x = 0",
    "    end",
    "  end",
    "end",
    "",
});

}

void BVLegacyScripts::AppendScript(BVControl& control, const std::string& text)
{
    // Joins the text onto the existing script in one chunk, so a later function of the same name,
    // such as a second update, replaces the earlier one when the chunk runs.
    control.SetProperty("script", control.GetScript() + text);
}

const std::string& BVLegacyScripts::PingScript()
{
    return kPing;
}

const std::string& BVLegacyScripts::AccelerometerScript()
{
    return kAccelerometer;
}

const std::string& BVLegacyScripts::BatteryScript()
{
    return kBattery;
}

const std::string& BVLegacyScripts::ColorOSCScript()
{
    return kColorOSC;
}

const std::string& BVLegacyScripts::ExclusiveChildScript()
{
    return kExclusiveChild;
}

const std::string& BVLegacyScripts::ExclusiveParentScript()
{
    return kExclusiveParent;
}

// Emits only the requested definitions; with both flags false the result is an empty update.
// Unlike the stored texts, it ends without a newline.
std::string BVLegacyScripts::RootUpdateScript(bool ping, bool accelerometer)
{
    std::string text;
    if (ping)
        text += kPing;
    if (accelerometer)
        text += kAccelerometer;
    text += "function update()\n";
    if (ping)
        text += "  sendPing()\n";
    if (accelerometer)
        text += "  sendAccelerometer()\n";
    text += "end";
    return text;
}

std::string BVLegacyScripts::TimeScript(bool seconds)
{
    return Poco::format(kTime, std::string(seconds ? "true" : "false"));
}

std::string BVLegacyScripts::ColorMIDIScript(const std::string& condition, int byteIndex)
{
    return Poco::format(kColorMIDI, condition, byteIndex);
}

std::string BVLegacyScripts::PagerReceiveOSCScript(const std::string& lines)
{
    return Poco::format(kPagerReceiveOSC, lines);
}

std::string BVLegacyScripts::PagerReceiveMIDIScript(const std::string& lines)
{
    return Poco::format(kPagerReceiveMIDI, lines);
}

std::string BVLegacyScripts::PagerValueChangedScript(const std::string& midiLines, const std::string& oscLines)
{
    return Poco::format(kPagerValueChanged, midiLines, oscLines);
}

std::string BVLegacyScripts::PagerReceiveOSCLine(const std::string& address, float scale, int page)
{
    // For example, ("/1/page", 0.1f, 2) gives osc_lut["/1/page"] = {0.1,2}. Lua reads 0.1 as a
    // double, while the received float is 0.10000000149, which the script's relative tolerance
    // still matches.
    return Poco::format("osc_lut[%s] = {%s,%?d}\n", LuaString(address), LuaNumber(scale), page);
}

std::string BVLegacyScripts::PagerSendOSCLine(int page, const std::string& address, float scale)
{
    return Poco::format("osc_lut[%?d] = {%s,%s}\n", page, LuaString(address), LuaNumber(scale));
}

std::string BVLegacyScripts::PagerReceiveMIDILine(const std::string& key, int page)
{
    // The key is quoted as a literal, so it must be the dash-joined form that onReceiveMIDI
    // builds.
    return Poco::format("midi_lut[%s] = %?d\n", LuaString(key), page);
}

std::string BVLegacyScripts::PagerSendMIDILine(int page, const std::string& tableValue)
{
    return Poco::format("midi_lut[%?d] = %s\n", page, tableValue);
}

// Bytes of 0x80 and above pass unchanged, so UTF-8 text keeps its bytes.
std::string BVLegacyScripts::LuaString(const std::string& text)
{
    std::string literal = "\"";
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
        {
            literal += '\\';
            literal += c;
        }
        else if (c == '\n')
        {
            literal += "\\n";
        }
        else if (byte < 0x20 || byte == 0x7F)
        {
            // Always three digits, so a following digit cannot join the escape.
            literal += Poco::format("\\%03u", static_cast<unsigned>(byte));
        }
        else
        {
            literal += c;
        }
    }
    literal += '"';
    return literal;
}

// Lua has no literal for NaN or infinity, so these are written as divisions that evaluate to them.
// Finite values give the shortest digits, for example 0.5f gives 0.5 and 1e-10f gives 1e-10.
std::string BVLegacyScripts::LuaNumber(float value)
{
    if (std::isnan(value))
        return "(0/0)";
    if (std::isinf(value))
        return value > 0.0f ? "(1/0)" : "(-1/0)";
    char buffer[64];
    // Locale-independent and round-trips to the same float.
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}
