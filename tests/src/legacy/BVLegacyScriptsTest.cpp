/*
 * Checks the Lua snippets that BVLegacyScripts stores or formats. It pins their exact sizes and
 * line counts, checks that each compiles under luac, and runs them through RunLua against small
 * stubs of the script API (self, getTime, sendMIDI, sendOSC) to see what they do. LuaString and
 * LuaNumber are checked by round trip: their output is pasted into a chunk, run, and compared with
 * the input bytes or float. The pager helpers build lookup-table lines that PagerReceiveOSCScript
 * and PagerValueChangedScript wrap, and SwitchPage runs such a script against a stub pager and
 * returns the page it settles on.
 */
#include "BVLegacyScripts.h"

#include "BVLegacyTestSupport.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace
{

using legacy_test::LuacErrors;
using legacy_test::RunLua;

// Counts newline characters only, so a text without a trailing newline reports one fewer than its
// visible lines; the expected counts below follow that rule.
std::size_t LineCount(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(BVLegacyScriptsTest, StoredTextsHaveTheirLengthsAndLines)
{
    // Holds a reference to each returned text. The expected values pin each stored script exactly,
    // so any edit to a script must also update its character and line counts here.
    struct Case
    {
        const std::string& text;
        std::size_t characters;
        std::size_t lines;
    };
    const Case cases[] = {
        {BVLegacyScripts::PingScript(), 178, 10},          {BVLegacyScripts::AccelerometerScript(), 153, 7},
        {BVLegacyScripts::BatteryScript(), 111, 5},        {BVLegacyScripts::ColorOSCScript(), 565, 25},
        {BVLegacyScripts::ExclusiveChildScript(), 204, 8}, {BVLegacyScripts::ExclusiveParentScript(), 252, 12},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.text.size(), c.characters) << c.text;
        EXPECT_EQ(LineCount(c.text), c.lines) << c.text;
        // LuacErrors gives an empty string when the text compiles, so a syntax error in a stored
        // script shows up as its message.
        EXPECT_EQ(LuacErrors(c.text), "");
    }
    // Formats: the placeholders and doubled percent signs are gone after formatting.
    EXPECT_EQ(BVLegacyScripts::TimeScript(false).size(), 237u - 2 + 5 - 5);
    EXPECT_EQ(BVLegacyScripts::ColorMIDIScript("c", 3).size(), 422u - 2 + 1 - 3 + 1);
    // With an empty argument a two-character placeholder is removed and nothing is inserted; the
    // value-changed script takes two such arguments, hence minus four.
    EXPECT_EQ(BVLegacyScripts::PagerReceiveMIDIScript("").size(), 184u - 2);
    EXPECT_EQ(BVLegacyScripts::PagerValueChangedScript("", "").size(), 434u - 4);
}

TEST(BVLegacyScriptsTest, RootUpdateScriptDefinesFirstThenCallsInOrder)
{
    // The helper scripts come first, so their functions are defined before update calls them, and
    // the calls follow ping, then accelerometer.
    EXPECT_EQ(BVLegacyScripts::RootUpdateScript(true, false),
              BVLegacyScripts::PingScript() + "function update()\n  sendPing()\nend");
    EXPECT_EQ(BVLegacyScripts::RootUpdateScript(false, true),
              BVLegacyScripts::AccelerometerScript() + "function update()\n  sendAccelerometer()\nend");
    EXPECT_EQ(BVLegacyScripts::RootUpdateScript(true, true),
              BVLegacyScripts::PingScript() + BVLegacyScripts::AccelerometerScript() +
                  "function update()\n  sendPing()\n  sendAccelerometer()\nend");
    EXPECT_EQ(LuacErrors(BVLegacyScripts::RootUpdateScript(true, true)), "");
}

TEST(BVLegacyScriptsTest, TimeScriptTakesTheSecondsFlag)
{
    const std::string withSeconds = BVLegacyScripts::TimeScript(true);
    // The flag becomes the script's first line, a Lua local that the rest of the script reads.
    EXPECT_EQ(withSeconds.substr(0, withSeconds.find('\n')), "local seconds = true");
    EXPECT_NE(withSeconds.find("string.format('%02d:%02d:%02d', t[1], t[2], t[3])"), std::string::npos);
    // After formatting no doubled percent remains, so the string.format pattern is the
    // single-percent form that Lua expects.
    EXPECT_EQ(withSeconds.find("%%"), std::string::npos);
    EXPECT_EQ(BVLegacyScripts::TimeScript(false).substr(0, 21), "local seconds = false");
    EXPECT_EQ(LuacErrors(withSeconds), "");
    // The clock really formats: run it against a stub of the script API.
    EXPECT_EQ(RunLua("self = {values = {}}\nfunction getTime() return {9, 5, 7} end\n" + withSeconds +
                     "update()\nio.write(self.values.text)"),
              "09:05:07");
}

TEST(BVLegacyScriptsTest, AppendScriptKeepsTheTextInFront)
{
    // AutoPtr takes the new control's reference, so the control is released when the test ends.
    Poco::AutoPtr<BVControl> control =
        new BVControl(BVControlType::LABEL, z::Rectangle<float>(0, 0, 10, 10), z::ColorRGBA(1, 1, 1, 1));
    // The second call must leave the first text in front, so AppendScript adds to the script
    // instead of replacing it.
    BVLegacyScripts::AppendScript(*control, "first\n");
    BVLegacyScripts::AppendScript(*control, BVLegacyScripts::BatteryScript());
    EXPECT_EQ(control->GetScript(), "first\n" + BVLegacyScripts::BatteryScript());
}

TEST(BVLegacyScriptsTest, LuaStringReadsBackAsTheSameBytes)
{
    // Each text tests a way that quoting could fail: quotes and backslashes, control characters,
    // long-bracket closers of several levels, embedded NULs kept by the explicit length of 12,
    // code that tries to end the literal early, and bytes outside ASCII.
    const std::string texts[] = {
        "",
        "plain /osc/address",
        "q\"uote 'single' back\\slash",
        "new\nline\r\ttab",
        "]]",
        "]==] [[ ]=]",
        std::string("nul\0digit\0" "1", 12),
        "\"); os.exit() --",
        "'); os.exit(3) --",
        "\x01\x1f\x7f\xc3\xa9\xff",
    };
    // All texts go into one chunk, each written with a '|' after it. One run then checks them all,
    // and a literal that ended early would break the chunk or shift the output.
    std::string chunk;
    for (const std::string& text : texts)
        chunk += "io.write(" + BVLegacyScripts::LuaString(text) + ", '|')\n";
    std::string expected;
    for (const std::string& text : texts)
        expected += text + "|";
    EXPECT_EQ(LuacErrors(chunk), "");
    EXPECT_EQ(RunLua(chunk), expected);
}

TEST(BVLegacyScriptsTest, LuaNumberReadsBackAsTheSameFloat)
{
    // The values include decimals with no exact binary form, a subnormal (1e-40) and the largest
    // float; strtof of the text must give back exactly the same float.
    for (const float value : {0.0f, -0.0f, 1.0f, 0.3f, 0.1f, -12.5f, 1e30f, 1e-40f,
                              std::numeric_limits<float>::max()})
    {
        const std::string text = BVLegacyScripts::LuaNumber(value);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
        // No comma may appear, so a locale with a decimal comma cannot change the text.
        EXPECT_EQ(text.find(','), std::string::npos);
    }
    // NaN and the infinities have no plain literal, so whatever LuaNumber writes for them is
    // checked by running it: n ~= n is true only for NaN, and 1/0 is Lua's infinity.
    const std::string special = "local n, p, m = " + BVLegacyScripts::LuaNumber(std::nanf("")) + ", " +
                                BVLegacyScripts::LuaNumber(std::numeric_limits<float>::infinity()) + ", " +
                                BVLegacyScripts::LuaNumber(-std::numeric_limits<float>::infinity()) +
                                "\nio.write(tostring(n ~= n), ' ', tostring(p == 1/0), ' ', tostring(m == -1/0))";
    EXPECT_EQ(RunLua(special), "true true true");
}

// The page-switching script of two custom pages, run under lua5.1 with a stub pager.
std::string SwitchPage(const std::string& address, const std::string& argument)
{
    // The second address holds a quote, a long-bracket closer and a newline, so the generated
    // table line must quote it safely.
    const std::string lines = BVLegacyScripts::PagerReceiveOSCLine("/page/mix", 0.3f, 1) +
                              BVLegacyScripts::PagerReceiveOSCLine("/\"]]\n", 7.0f, 2);
    const std::string script = BVLegacyScripts::PagerReceiveOSCScript(lines);
    // The stub has children a, b and c and starts at page -1, so an unmatched message prints -1.
    // address and argument are pasted in as Lua source, so callers pass quoted literals.
    return RunLua("self = {children = {{name = 'a'}, {name = 'b'}, {name = 'c'}}, values = {page = -1}}\n" + script +
                  "onReceiveOSC({" + address + ", {" + argument + "}})\nio.write(self.values.page)");
}

TEST(BVLegacyScriptsTest, PagerSwitchesByCustomAddressComparingNumbers)
{
    const std::string lines = BVLegacyScripts::PagerReceiveOSCLine("/page/mix", 0.3f, 1);
    // The line maps the address to a pair: the value to match and the page index.
    EXPECT_EQ(lines, "osc_lut[\"/page/mix\"] = {0.3,1}\n");
    EXPECT_EQ(LuacErrors(BVLegacyScripts::PagerReceiveOSCScript(lines)), "");

    // A received OSC float is 0.3 rounded to 32 bits, not the decimal 0.3.
    char float32[32];
    std::snprintf(float32, sizeof(float32), "%.17g", static_cast<double>(0.3f));
    // %.17g prints the double nearest the float 0.3, as an OSC float would arrive; it must still
    // match the stored 0.3. The decimal 0.3 matches too, while 0.31 and the string '0.3' do not.
    EXPECT_EQ(SwitchPage("'/page/mix'", "{value = " + std::string(float32) + "}"), "1");
    EXPECT_EQ(SwitchPage("'/page/mix'", "{value = 0.3}"), "1");
    EXPECT_EQ(SwitchPage("'/page/mix'", "{value = 0.31}"), "-1");
    EXPECT_EQ(SwitchPage("'/page/mix'", "{value = '0.3'}"), "-1");
    EXPECT_EQ(SwitchPage("'/other'", "{value = 0.3}"), "-1");
    EXPECT_EQ(SwitchPage("'/\"]]\\n'", "{value = 7}"), "2");
    // No argument: the child named by the address.
    EXPECT_EQ(SwitchPage("'/c'", ""), "2");
}

TEST(BVLegacyScriptsTest, PagerSendAndMIDILinesCompile)
{
    // The hostile address tries to close both quote styles and a long bracket, and ends in a
    // newline.
    const std::string hostile = "'); os.exit(1) --]]\"\n";
    const std::string midi = BVLegacyScripts::PagerReceiveMIDILine("176-12-127", 0);
    EXPECT_EQ(midi, "midi_lut[\"176-12-127\"] = 0\n");
    EXPECT_EQ(BVLegacyScripts::PagerSendMIDILine(3, "{176,12,127}"), "midi_lut[3] = {176,12,127}\n");
    const std::string valueChanged =
        BVLegacyScripts::PagerValueChangedScript(BVLegacyScripts::PagerSendMIDILine(0, "{176,12,127}"),
                                                 BVLegacyScripts::PagerSendOSCLine(1, hostile, 0.5f));
    EXPECT_EQ(LuacErrors(valueChanged), "");
    EXPECT_EQ(LuacErrors(BVLegacyScripts::PagerReceiveMIDIScript(midi)), "");
    // Sending the page takes the stored address and number as they were.
    const std::string sent =
        RunLua("self = {values = {page = 1}, children = {{name = 'a'}, {name = 'b'}}}\n"
               "function sendMIDI(m) io.write('midi ', table.concat(m, ','), ';') end\n"
               "function sendOSC(a, v) io.write('osc ', a, ' ', tostring(v), ';') end\n" +
               valueChanged + "onValueChanged('page')\nself.values.page = 0\nonValueChanged('page')");
    // At page 1 the OSC entry sends the hostile address and 0.5 unchanged. At page 0 the MIDI
    // entry sends its bytes, followed by an OSC message to '/' plus child a's name with a nil
    // value.
    EXPECT_EQ(sent, "osc " + hostile + " 0.5;midi 176,12,127;osc /a nil;");
}

}
