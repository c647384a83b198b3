/*
 * Tests how PdrMIDI reads the deviceSetup option and writes it back through GetDeviceSetup.
 * MIDI::Options is static, so the fixture sets it before each construction and clears it in
 * TearDown. The layer is built over a loopback port object. Each case checks the written XML and
 * that reading it back writes the same text again.
 */
#include "z_MIDITestSupport.h"
#include "z_MIDI_Loopback.h"
#include "z_PdrMIDI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using quorbel::test::LogCollector;
using quorbel::test::TestApplication;

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<DEVICESETUP>\n";
const std::string kTail = "</DEVICESETUP>";

// One written entry: indented by two tabs, always active="0", with the name in CDATA.
std::string MIDILine(const char* tag, const std::string& cdata)
{
    return std::string("\t\t<") + tag + " active=\"0\"><![CDATA[" + cdata + "]]></" + tag + ">\n";
}

// The layer over a loopback without ports, read from the given device setup.
class MIDILayerTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        midi.reset();
        // Options outlives each test, so it is cleared to keep one test's setup from reaching the
        // next.
        z::MIDI::Options.clear();
    }

    z::MIDI& Make(const std::string* setup)
    {
        // Cleared first so that a setup from an earlier Make call is not reused when setup is
        // null.
        z::MIDI::Options.clear();
        if (setup)
            z::MIDI::Options["deviceSetup"] = *setup;
        // Replacing midi destroys any layer built by an earlier Make call in the same test.
        midi = std::make_unique<z::PdrMIDI>(std::make_unique<z::PdrMIDIPortsLoopback>());
        return *midi;
    }

    TestApplication application;
    std::unique_ptr<z::MIDI> midi;
};

TEST_F(MIDILayerTest, DeviceSetupNames)
{
    struct Case
    {
        const char* what;
        std::string xml;
        std::string expected;
    };
    // A B A C C is written as A B A C. Every entry is written with active="0", whatever the input
    // had. The root name is not checked, and only direct input and output children with non-empty
    // names are kept, so the nested one is skipped.
    const std::vector<Case> cases = {
        {"only adjacent repeats collapse",
         "<DEVICESETUP><input>A</input><input>B</input><input>A</input><input>C</input><input>C</input></DEVICESETUP>",
         MIDILine("input", "A") + MIDILine("input", "B") + MIDILine("input", "A") + MIDILine("input", "C")},
        {"any active attribute disables; empty names and other elements are skipped",
         "<any><input active=\"1\"><![CDATA[X]]></input><input/><output>Y</output><other>Z</other>"
         "<group><input>Nested</input></group></any>",
         MIDILine("input", "X") + MIDILine("output", "Y")},
        {"names with markup characters",
         "<DEVICESETUP><output><![CDATA[a & <b> \"c\" \xC3\xA9]]></output></DEVICESETUP>",
         MIDILine("output", "a & <b> \"c\" \xC3\xA9")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        z::MIDI& layer = Make(&c.xml);
        const std::string written = layer.GetDeviceSetup();
        EXPECT_EQ(kHead + c.expected + kTail, written);
        // What it writes reads back the same.
        EXPECT_EQ(written, Make(&written).GetDeviceSetup());
    }
}

TEST_F(MIDILayerTest, NameThatEndsCDATARoundTrips)
{
    // The two CDATA sections join into the name odd]]>name. Writing it splits the CDATA again at
    // the ]]>, so the output reads back to the same name.
    const std::string xml = "<DEVICESETUP><input><![CDATA[odd]]]]><![CDATA[>name]]></input></DEVICESETUP>";
    const std::string written = Make(&xml).GetDeviceSetup();
    EXPECT_EQ(kHead + MIDILine("input", "odd]]]]><![CDATA[>name") + kTail, written);
    EXPECT_EQ(written, Make(&written).GetDeviceSetup());
}

TEST_F(MIDILayerTest, NoSetupAndBrokenSetup)
{
    // No option and an empty string both give a setup with no entries.
    EXPECT_EQ(kHead + kTail, Make(nullptr).GetDeviceSetup());
    const std::string empty;
    EXPECT_EQ(kHead + kTail, Make(&empty).GetDeviceSetup());

    Poco::AutoPtr<LogCollector> log = LogCollector::Attach();
    const std::string broken = "<DEVICESETUP><input>A</input>";
    EXPECT_EQ(kHead + kTail, Make(&broken).GetDeviceSetup());
    const auto lines = log->From("z");
    ASSERT_EQ(1u, lines.size());
    // The unclosed root makes parsing fail. The failure is logged once on the z logger, and the
    // layer still builds with an empty setup.
    EXPECT_EQ(0u, lines[0].find("MIDI: Failed to parse deviceSetup XML: '"));
    // Longer than the message with empty quotes, so some detail appears between them.
    EXPECT_GT(lines[0].size(), std::string("MIDI: Failed to parse deviceSetup XML: ''").size());

    // An empty value is the caller's error and is not caught.
    z::MIDI::Options["deviceSetup"] = Poco::Dynamic::Var();
    // Poco::Dynamic::Var throws InvalidAccessException when an empty value is converted.
    EXPECT_THROW(z::PdrMIDI(std::make_unique<z::PdrMIDIPortsLoopback>()), Poco::InvalidAccessException);
}

}
