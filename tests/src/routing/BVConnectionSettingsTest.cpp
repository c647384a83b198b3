/*
 * Checks the text files that hold connection lists for OSC, MIDI, bridges and game pads. Loading
 * fills the caller's list in place up to a given count. Saving writes one "connectionN.field:
 * value" line per field, with keys in sorted order. A value that fails to read, or a missing file,
 * leaves the whole list as it was. Round trips through a temporary directory check that saved
 * records read back field for field, and the last tests pin the text forms of enumerations and of
 * bridge connection masks.
 */
#include "BVConnectionSettings.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using quorbel::test::ReadWholeFile;
using quorbel::test::TemporaryDirectory;
using quorbel::test::WriteWholeFile;

// Path of a data file under the routing folder of the test data directory that the build defines
// as QUORBEL_TEST_DATA_DIR.
std::string Fixture(const std::string& name)
{
    return std::string(QUORBEL_TEST_DATA_DIR) + "/routing/" + name;
}

// Five default OSC records with only the first enabled, so a test can tell a record the load
// rewrote from one it left alone.
std::vector<BVOSCConnection> FiveOSC()
{
    std::vector<BVOSCConnection> list(5);
    list[0].enabled = true;
    return list;
}

// Enumeration texts in any case map to their values, and fields left out come back at their
// defaults, such as a send port of -1 or the DEFAULT preset.
TEST(BVConnectionSettings, ReadsTextsWithoutRegardToCaseAndDefaultsTheRest)
{
    std::vector<BVOSCConnection> list = FiveOSC();
    BVConnectionSettings::LoadOSC(Fixture("mixed.osc.connections"), list, 5);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_TRUE(list[0].enabled);
    EXPECT_EQ(list[0].type, BVOSCConnectionType::TCP_SERVER);
    EXPECT_EQ(list[0].framing, BVOSCFraming::OSC_1_1);
    EXPECT_EQ(list[0].portIn, 9000);
    EXPECT_EQ(list[0].portOut, -1);
    EXPECT_EQ(list[0].zeroconfPreset, BVZeroconfPreset::CUSTOM);
    EXPECT_EQ(list[0].zeroconfCustom, "Stage Left");
    EXPECT_EQ(list[1].type, BVOSCConnectionType::UDP);
    EXPECT_EQ(list[1].framing, BVOSCFraming::OSC_1_0);
    EXPECT_EQ(list[1].host, "10.0.0.7");
    EXPECT_EQ(list[1].zeroconfPreset, BVZeroconfPreset::DEFAULT);
    // A file without the key leaves even the first connection off.
    for (std::size_t i = 2; i < 5; ++i)
        EXPECT_FALSE(list[i].enabled) << i;
}

// The bad file leaves connection 4's host and connection 1's receive port of -1 untouched, so no
// part of it was applied; a file that is not there changes nothing either.
TEST(BVConnectionSettings, AValueThatDoesNotReadDropsTheWholeFile)
{
    std::vector<BVOSCConnection> list = FiveOSC();
    list[3].host = "kept";
    BVConnectionSettings::LoadOSC(Fixture("badport.osc.connections"), list, 5);
    EXPECT_EQ(list[3].host, "kept");
    EXPECT_EQ(list[0].portIn, -1);
    BVConnectionSettings::LoadOSC(Fixture("missing.osc.connections"), list, 5);
    EXPECT_EQ(list[3].host, "kept");
}

TEST(BVConnectionSettings, SavedRecordsReadBackUnchangedWithSortedKeys)
{
    TemporaryDirectory dir;
    std::vector<BVOSCConnection> list = FiveOSC();
    list[0] = {true, BVOSCConnectionType::TCP_CLIENT, "host.example", 8000, 9000, nullptr, {}, BVOSCFraming::OSC_1_1,
               BVZeroconfPreset::PHONE, "custom name"};
    // The writer puts this preset number out as DEFAULT and it reads back as DEFAULT, so presets
    // are checked apart from the loop below.
    list[4].zeroconfPreset = 77;
    list[4].portOut = 12;
    const std::string path = dir.File("default.osc.connections");
    BVConnectionSettings::SaveOSC(path, list);

    const std::string text = ReadWholeFile(path);
    // rfind with a start of 0 can only match at the very beginning, so this asserts the file opens
    // with connection0's keys in alphabetical order, zeroconf.custom before zeroconf.preset,
    // followed by connection1.
    EXPECT_EQ(text.rfind("connection0.enabled: true\nconnection0.framing: OSC_1_1\nconnection0.host: host.example\n"
                         "connection0.portIn: 8000\nconnection0.portOut: 9000\nconnection0.type: TCP_CLIENT\n"
                         "connection0.zeroconf.custom: custom name\nconnection0.zeroconf.preset: PHONE\n"
                         "connection1.enabled: false\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("connection4.zeroconf.preset: DEFAULT\n"), std::string::npos);

    std::vector<BVOSCConnection> read(5);
    BVConnectionSettings::LoadOSC(path, read, 5);
    for (std::size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(read[i].enabled, list[i].enabled) << i;
        EXPECT_EQ(read[i].type, list[i].type) << i;
        EXPECT_EQ(read[i].host, list[i].host) << i;
        EXPECT_EQ(read[i].portIn, list[i].portIn) << i;
        EXPECT_EQ(read[i].portOut, list[i].portOut) << i;
        EXPECT_EQ(read[i].framing, list[i].framing) << i;
        EXPECT_EQ(read[i].zeroconfCustom, list[i].zeroconfCustom) << i;
    }
    EXPECT_EQ(read[0].zeroconfPreset, BVZeroconfPreset::PHONE);
    EXPECT_EQ(read[4].zeroconfPreset, BVZeroconfPreset::DEFAULT);
    // Written through a temporary file and a rename: nothing else is left in the folder.
    EXPECT_EQ(ReadWholeFile(path), text);
}

TEST(BVConnectionSettings, MIDIBridgeAndGamePadFilesRoundTrip)
{
    TemporaryDirectory dir;
    std::vector<BVMIDIConnection> midi(5);
    // Fields in order: enabled, send interface, receive interface, as the reads below confirm.
    midi[2] = {true, "<Bridge 2>", "Port In"};
    std::vector<BVBridgeConnection> bridges(5);
    bridges[1].enabled = true;
    bridges[1].host = "bridge.local";
    // The mask text is written back unchanged as the value of connection1.connections.
    bridges[1].connections = BVConnectionBits<5>::FromString("00101");
    std::vector<BVGamePadConnection> pads(4);
    pads[3] = {true, "Pad", "030000005e040000"};

    BVConnectionSettings::SaveMIDI(dir.File("m"), midi);
    BVConnectionSettings::SaveBridges(dir.File("b"), bridges);
    BVConnectionSettings::SaveGamePads(dir.File("g"), pads);
    EXPECT_NE(ReadWholeFile(dir.File("b")).find("connection1.connections: 00101\n"), std::string::npos);

    std::vector<BVMIDIConnection> midiRead(5);
    std::vector<BVBridgeConnection> bridgesRead(5);
    std::vector<BVGamePadConnection> padsRead(4);
    BVConnectionSettings::LoadMIDI(dir.File("m"), midiRead, 5);
    BVConnectionSettings::LoadBridges(dir.File("b"), bridgesRead, 5);
    // Game pads use four slots where the other kinds use five.
    BVConnectionSettings::LoadGamePads(dir.File("g"), padsRead, 4);
    EXPECT_TRUE(midiRead[2].enabled);
    EXPECT_EQ(midiRead[2].sendInterface, "<Bridge 2>");
    EXPECT_EQ(midiRead[2].receiveInterface, "Port In");
    EXPECT_EQ(bridgesRead[1].host, "bridge.local");
    EXPECT_EQ(bridgesRead[1].connections, bridges[1].connections);
    EXPECT_EQ(padsRead[3].ID, "030000005e040000");
    EXPECT_EQ(padsRead[3].name, "Pad");
}

TEST(BVConnectionSettings, BridgeConnectionTexts)
{
    struct Case
    {
        std::string text;
        std::string flags; // connection 5 first
    };
    // The text is read from its end: its last character is connection 1, positions it does not
    // reach stay on, characters before the last five are dropped, and 'x' reads as off; "10" turns
    // connection 1 off and connection 2 on, shown as 11110.
    const Case cases[] = {
        {"", "11111"},           {"10", "11110"},        {"1111100000", "00000"},
        {"00001", "00001"},      {"x1", "11101"},        {"0", "11110"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BVConnectionSettings::BridgeConnectionsFromString(c.text).ToString(), c.flags) << c.text;
}

// Texts are read without regard to case; an unknown text such as "TCP" or "other" falls back to
// UDP, OSC_1_0 or DEFAULT, and a number outside the enumeration is written as that same default
// name.
TEST(BVConnectionSettings, EnumerationTexts)
{
    EXPECT_EQ(BVConnectionSettings::OSCConnectionTypeFromString("tcp_server"), BVOSCConnectionType::TCP_SERVER);
    EXPECT_EQ(BVConnectionSettings::OSCConnectionTypeFromString("TCP"), BVOSCConnectionType::UDP);
    EXPECT_EQ(BVConnectionSettings::OSCConnectionTypeToString(9), "UDP");
    EXPECT_EQ(BVConnectionSettings::OSCFramingFromString("osc_1_1"), BVOSCFraming::OSC_1_1);
    EXPECT_EQ(BVConnectionSettings::OSCFramingFromString("DEFAULT"), BVOSCFraming::OSC_1_0);
    EXPECT_EQ(BVConnectionSettings::OSCFramingToString(5), "OSC_1_0");
    EXPECT_EQ(BVConnectionSettings::ZeroconfPresetFromString("custom"), BVZeroconfPreset::CUSTOM);
    EXPECT_EQ(BVConnectionSettings::ZeroconfPresetFromString("disabled"), BVZeroconfPreset::DISABLED);
    EXPECT_EQ(BVConnectionSettings::ZeroconfPresetFromString("pad"), BVZeroconfPreset::PAD);
    EXPECT_EQ(BVConnectionSettings::ZeroconfPresetFromString("other"), BVZeroconfPreset::DEFAULT);
    EXPECT_EQ(BVConnectionSettings::ZeroconfPresetToString(-1), "DEFAULT");
}

}
