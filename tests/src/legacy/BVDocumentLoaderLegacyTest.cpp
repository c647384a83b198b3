/*
 * Tests for loading legacy layouts through BVDocumentLoaderLegacy. The inputs are fixture
 * archives, hand-built ZIP bytes and bare XML texts, and the tests check the resulting control
 * tree, frames, addresses, MIDI messages and generated Lua scripts. The legacy_test helpers
 * (LoadFixture, LoadXML, OnePage, Find, Pager, AddressesOf) build the inputs and look controls up,
 * and the fixture applies default Options before each test. Two shared checks close several tests:
 * every non-empty script recompiles without error, and a document saved through BVDocumentLoader
 * and loaded back packs to the same bytes. Failure cases read the loader's log on the
 * "bv.DocumentLoaderLegacy" channel through LogCapture.
 */
#include "BVDocumentLoaderLegacy.h"
#include "BVScript.h"

#include "BVDocumentLoader.h"
#include "BVLegacyScripts.h"
#include "BVLegacyTestSupport.h"
#include "BVMIDIMessageDesc.h"

#include "LogCapture.h"
#include "ZipBytes.h"

#include <gtest/gtest.h>

#include <msgpack.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{

using namespace legacy_test;
using quorbel::test::LogCapture;

// Mixes double and single quotes, a backslash, a newline, the Lua long-bracket closers "]]" and
// "]==]", an embedded NUL and a trailing fragment shaped like Lua code. The NUL is appended as a
// char because the const char* constructor would stop at it, so the string runs on past it to
// "end...".
const std::string kHostile = std::string("q\"uote 'single' back\\slash\nnew]]line]==]nul") + '\0' +
                             "end\"); os.exit() --";

// Serializes the document into a msgpack buffer and returns its bytes, so two documents can be
// compared as whole images.
std::string PackedImage(const BVDocument& document)
{
    msgpack::sbuffer buffer(8192);
    document.PackImage(buffer, true, false);
    return std::string(buffer.data(), buffer.size());
}

// Lets the process's address space grow by at most bytes from here on: a larger allocation
// fails.
void LimitAddressSpaceGrowth(std::uint64_t bytes)
{
    // Reads the Linux per-process status file, so this helper only works where /proc exists.
    std::ifstream status("/proc/self/status");
    std::string line;
    std::uint64_t kilobytes = 0;
    while (std::getline(status, line))
    {
        // rfind with position 0 is a prefix test. substr(7) drops "VmSize:", and stoull skips the
        // following blanks and stops at the " kB" unit.
        if (line.rfind("VmSize:", 0) == 0)
            kilobytes = std::stoull(line.substr(7));
    }
    // VmSize is in kilobytes. For example, 100000 kB plus 256 MiB gives 102400000 + 268435456 =
    // 370835456 bytes. If no VmSize line is found, kilobytes stays 0 and the limit is the growth
    // alone.
    const rlim_t limit = static_cast<rlim_t>(kilobytes * 1024 + bytes);
    // Soft and hard limits are set to the same value, so the process cannot raise the soft limit
    // again afterwards.
    const rlimit value{limit, limit};
    setrlimit(RLIMIT_AS, &value);
}

// Returns the control's "name" property as text, for comparing pages and controls by name.
std::string NameOf(const Control& control)
{
    std::string name;
    control->GetProperty("name").GetString(name);
    return name;
}

class BVDocumentLoaderLegacyTest : public ::testing::Test
{
protected:
    // Every test here starts with the default Options set applied. TearDown calls RemoveOptions so
    // that a test which applies its own set does not pass it on.
    void SetUp() override
    {
        Options().Apply();
    }

    void TearDown() override
    {
        RemoveOptions();
    }

    // Every generated script compiles in the script engine, and its chunk runs there.
    static void ExpectScriptsCompile(const Document& document)
    {
        // Counts the controls checked, so that a document without any script cannot pass the check
        // vacuously.
        int compiled = 0;
        ExpectScriptsCompileIn(document->root, compiled);
        EXPECT_GT(compiled, 0);
    }

    static void ExpectScriptsCompileIn(Poco::AutoPtr<BVControl> control, int& compiled)
    {
        // Only controls that carry a script are recompiled. Controls with an empty script are
        // skipped but still searched for children.
        if (!control->GetScript().empty())
        {
            BVScript& script = control->GetScriptObject();
            script.Recompile(true);
            // An error status of -1 is taken as a successful compile. On failure, the engine's
            // message and the whole script are printed.
            EXPECT_EQ(script.GetErrorStatus(), -1) << script.GetErrorMessage() << "\n" << control->GetScript();
            ++compiled;
        }
        // Depth-first over the entire tree, sharing one counter.
        for (const Control& child : control->GetChildren())
            ExpectScriptsCompileIn(child, compiled);
    }

    // The document saved as a document file loads back the same.
    static void ExpectSavesAndReloads(const Document& document)
    {
        const std::string path = ScratchDirectory().File("imported.qrbl");
        // SaveToXML must succeed before anything is loaded back. The reload must then yield
        // exactly one document.
        ASSERT_TRUE(BVDocumentLoader::Instance()->SaveToXML(document, path, true));
        std::vector<Document> loaded = BVDocumentLoader::Instance()->LoadFromXMLFile(path);
        ASSERT_EQ(loaded.size(), 1u);
        // Equal packed images mean the saved file lost or changed nothing the image holds.
        EXPECT_TRUE(PackedImage(*loaded[0]) == PackedImage(*document));
    }
};

TEST_F(BVDocumentLoaderLegacyTest, EveryControlTypeImportsInBothOrientations)
{
    struct Case
    {
        const char* fixture;
        float width;
        float height;
        z::Rectangle<float> pushFrame;
    };
    // Worked example for the vertical case: a control at x 10, y 20, w 100, h 50 gets x 20 (the
    // old y), y 768 - 10 - 100 - 40 = 618, and w and h swapped. The horizontal case keeps the
    // frame unchanged.
    const Case cases[] = {
        // Vertical: turned, y = height - x - w - 40.
        {"controls-vertical.quorbel", 1024.0f, 768.0f, z::Rectangle<float>(20.0f, 618.0f, 50.0f, 100.0f)},
        // Mode 3 crosses "w" and "h"; horizontal swaps them back.
        {"controls-horizontal.quorbel", 768.0f, 1024.0f, z::Rectangle<float>(10.0f, 20.0f, 100.0f, 50.0f)},
    };
    // Expected control types. Multi-controls become GRID or GROUP, and texts, clocks, batteries
    // and "weird1" all import as LABEL.
    const std::pair<const char*, BVControlType::Type> types[] = {
        {"push1", BVControlType::BUTTON},  {"toggle1", BVControlType::BUTTON}, {"led1", BVControlType::BUTTON},
        {"enc1", BVControlType::ENCODER},  {"rot1", BVControlType::RADIAL},    {"rot2", BVControlType::RADIAL},
        {"fad1", BVControlType::FADER},    {"fad2", BVControlType::FADER},     {"xy1", BVControlType::XY},
        {"mxy1", BVControlType::GROUP},    {"mf1", BVControlType::GRID},       {"mf2", BVControlType::GROUP},
        {"mt1", BVControlType::GROUP},     {"mp1", BVControlType::GRID},       {"lab1", BVControlType::LABEL},
        {"lab2", BVControlType::LABEL},    {"time1", BVControlType::LABEL},    {"time2", BVControlType::LABEL},
        {"bat1", BVControlType::LABEL},    {"bat2", BVControlType::LABEL},     {"weird1", BVControlType::LABEL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fixture);
        const Document document = LoadFixture(c.fixture);
        ASSERT_TRUE(document);
        const z::Rectangle<float> root = document->root->GetFrame();
        EXPECT_EQ(root.w, c.width);
        EXPECT_EQ(root.h, c.height);

        // The pager's children are the pages, in file order.
        const Control pager = Pager(document);
        ASSERT_EQ(pager->GetChildren().size(), 2u);
        EXPECT_EQ(NameOf(pager->GetChildren()[0]), "1");
        EXPECT_EQ(NameOf(pager->GetChildren()[1]), "mix");
        EXPECT_EQ(pager->GetChildren()[0]->GetChildren().size(), 11u);
        EXPECT_EQ(pager->GetChildren()[1]->GetChildren().size(), 11u);
        for (const auto& [name, type] : types)
        {
            const Control control = Find(document, name);
            ASSERT_TRUE(control) << name;
            EXPECT_EQ(control->GetType(), type) << name;
            // Every control sits directly on a page: its parent is a page and its grandparent is
            // the pager.
            EXPECT_EQ(control->GetParent()->GetParent(), pager.get()) << name;
        }
        const z::Rectangle<float> push = Find(document, "push1")->GetFrame();
        EXPECT_EQ(push.x, c.pushFrame.x);
        EXPECT_EQ(push.y, c.pushFrame.y);
        EXPECT_EQ(push.w, c.pushFrame.w);
        EXPECT_EQ(push.h, c.pushFrame.h);
        z::ColorRGBA color;
        Find(document, "fad1")->GetProperty("color").GetColor(color);
        // Only the green channel is checked, to confirm the named colour was mapped.
        EXPECT_FLOAT_EQ(color.g, 0.63f);

        // Custom addresses, and the default one of page and control names.
        EXPECT_EQ(AddressesOf(*Find(document, "toggle1")).front(), "/custom/toggle");
        // With no custom address, the default address is built as "/" + page name + "/" + control
        // name.
        EXPECT_EQ(AddressesOf(*Find(document, "fad2")).front(), "/1/fad2");
        const Control mf2 = Find(document, "mf2");
        // Cell index 1 of mf2 gets its custom address with a one-based suffix; the group's own
        // address ends in "/visible".
        EXPECT_EQ(AddressesOf(*mf2->GetChildren()[1]).front(), "/custom/mf/2");
        EXPECT_EQ(AddressesOf(*mf2).front(), "/custom/mf/visible");
        const Control mp1 = Find(document, "mp1");
        // The address of mp1's first cell comes from the grid's first OSC message. Only the
        // nine-character prefix is compared, because the cell suffix follows it.
        EXPECT_EQ(AddressOf(*mp1->GetChildren()[0], *mp1->GetOSCMessages()[0]).substr(0, 9), "/mix/mp1/");

        // Every MIDI type of the format.
        EXPECT_EQ(Find(document, "push1")->GetMIDIMessages()[0]->message.type, z::MIDIMessageType::NOTE_ON);
        EXPECT_EQ(Find(document, "toggle1")->GetMIDIMessages()[0]->message.channel, 1);
        // The whole message must equal the one parsed from the hex text, not just its type.
        EXPECT_EQ(Find(document, "led1")->GetMIDIMessages()[0]->message,
                  z::MIDIMessage::FromHexString("F0 7E 7F 06 01 F7"));
        EXPECT_EQ(Find(document, "rot1")->GetMIDIMessages()[0]->message.type, z::MIDIMessageType::PITCHBEND);
        EXPECT_EQ(Find(document, "rot2")->GetMIDIMessages().size(), 0u);
        EXPECT_EQ(Find(document, "fad1")->GetMIDIMessages()[0]->message.type, z::MIDIMessageType::POLYPRESSURE);
        EXPECT_EQ(Find(document, "fad2")->GetMIDIMessages()[0]->message.type, z::MIDIMessageType::CHANNELPRESSURE);
        EXPECT_EQ(Find(document, "xy1")->GetMIDIMessages().back()->message.type, z::MIDIMessageType::PROGRAMCHANGE);
        EXPECT_EQ(Find(document, "mf1")->GetMIDIMessages().size(), 2u);
        EXPECT_EQ(Find(document, "mp1")->GetMIDIMessages()[0]->message.channel, 8);

        // The pager switches by names, by the custom address of "mix" and by MIDI.
        EXPECT_EQ(pager->GetOSCMessages().size(), 3u);
        EXPECT_EQ(pager->GetMIDIMessages().size(), 2u);
        // The pager script switches pages through Lua lookup tables keyed by OSC address and by
        // MIDI message; exact entries are searched for in the script text.
        EXPECT_NE(pager->GetScript().find("osc_lut[\"/page/mix\"] = {0.3,1}"), std::string::npos);
        EXPECT_NE(pager->GetScript().find("midi_lut[\"145-60-100\"] = 1"), std::string::npos);

        // Both shared checks run once per orientation.
        ExpectScriptsCompile(document);
        ExpectSavesAndReloads(document);
    }
}

TEST_F(BVDocumentLoaderLegacyTest, LayoutInAFolderNamedAfterTheArchive)
{
    // The log capture must be created before loading so it sees every message.
    LogCapture log("bv.DocumentLoaderLegacy");
    const Document document = LoadFixture("Live.quorbel");
    ASSERT_TRUE(document);
    EXPECT_TRUE(Find(document, "fader1"));
    int errors = 0;
    // Only error-priority messages are counted. Each one must be the single retry notice.
    for (const Poco::Message& message : log.Messages())
    {
        if (message.getPriority() == Poco::Message::PRIO_ERROR)
        {
            ++errors;
            EXPECT_EQ(message.getText(), "Couldn't find 'index.xml', trying: 'Live.quorbel/index.xml'");
        }
    }
    // The index is missed once at the archive root and then found under the folder named after the
    // archive, so there is exactly one error.
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(log.Contains("LoadFromZipFile: '"));
    EXPECT_TRUE(log.Contains("Done Loading"));
    ExpectSavesAndReloads(document);
}

TEST_F(BVDocumentLoaderLegacyTest, OldVersionsHoldPlainText)
{
    const Document document = LoadFixture("old.quorbel");
    ASSERT_TRUE(document);
    // The old fixture's header gives a width of 568.
    EXPECT_EQ(document->root->GetFrame().w, 568.0f);
    EXPECT_EQ(Find(document, "old label")->GetValueText("text"), "Plain text");
    EXPECT_TRUE(Find(document, "push 2"));
    EXPECT_EQ(Pager(document)->GetOSCMessages().size(), 3u);
}

TEST_F(BVDocumentLoaderLegacyTest, HostileTextsStayTextInDocumentsAndScripts)
{
    const Document document = LoadFixture("hostile.quorbel");
    ASSERT_TRUE(document);
    // at() throws when there is no page or child, so the test fails instead of indexing past the
    // end.
    const Control page = Pager(document)->GetChildren().at(0);
    // std::string comparison covers the NUL and everything after it, so the name must survive in
    // full.
    EXPECT_EQ(NameOf(page), kHostile);
    const Control label = page->GetChildren().at(0);
    EXPECT_EQ(NameOf(label), kHostile);
    EXPECT_EQ(label->GetValueText("text"), kHostile);
    EXPECT_EQ(AddressesOf(*label).front(), kHostile);
    ExpectScriptsCompile(document);

    // The pager's tables hold the address as data: a message to it switches pages, nothing runs.
    const std::string script = Pager(document)->GetScript();
    // A Lua harness. It clears os, stubs self with two children and page -1, and makes sendOSC
    // print "[address|value]". It then feeds the hostile address with value 0.1, prints the page,
    // and fires onValueChanged for page 0 and then page 1.
    const std::string run =
        RunLua("os = nil\nself = {children = {{name = 'a'}, {name = 'b'}}, values = {page = -1}}\n"
               "function sendOSC(a, v) io.write('[', a, '|', tostring(v), ']') end\n" +
               script + "\nonReceiveOSC({" + BVLegacyScripts::LuaString(kHostile) + ", {{value = 0.1}}})\n" +
               "io.write(self.values.page)\nonValueChanged('page')\nself.values.page = 1\nonValueChanged('page')");
    // Trace of the expected output: "0" shows the hostile address selected page 0. The two page
    // changes then send page 0's address (the hostile text) with 0.1 and page 1's "/two]]'\" with
    // 1, each written verbatim.
    EXPECT_EQ(run, "0[" + kHostile + "|0.1][/two]]'\\|1]");
}

TEST_F(BVDocumentLoaderLegacyTest, BadArchivesFailWithOneClearError)
{
    struct Case
    {
        const char* fixture;
        const char* line;
    };
    // Each damaged fixture must be refused, and its log must contain the expected fragment.
    const Case cases[] = {
        {"not-zip.quorbel", "Error loading: '"},
        {"no-index.quorbel", "Error loading: 'Not found'"},
        {"bomb-declared.quorbel", "' declares 178"},
        {"bomb-lying.quorbel", "inflates to more than 16777216 bytes"},
        {"malformed.quorbel", "Error parsing XML: "},
        {"deep.quorbel", "elements nested deeper than 64"},
        {"missing.quorbel", "Cannot open file!"},
    };
    for (const Case& c : cases)
    {
        LogCapture log("bv.DocumentLoaderLegacy");
        // The "missing" case points at a scratch path that is never written, so the file does not
        // exist.
        const std::string path = std::string(c.fixture) == "missing.quorbel"
                                     ? ScratchDirectory().File("missing.quorbel")
                                     : Fixture(c.fixture);
        // A refused load yields a null document.
        EXPECT_FALSE(BVDocumentLoaderLegacy::Instance().LoadFromZipFile(path)) << c.fixture;
        EXPECT_TRUE(log.Contains(c.line)) << c.fixture;
        // No failure may reach the loader's completion message.
        EXPECT_FALSE(log.Contains("Done Loading")) << c.fixture;
    }
    LogCapture log("bv.DocumentLoaderLegacy");
    // An empty path is reported the same way as a missing file.
    EXPECT_FALSE(BVDocumentLoaderLegacy::Instance().LoadFromZipFile(""));
    EXPECT_TRUE(log.Contains("Cannot open file!"));
}

TEST_F(BVDocumentLoaderLegacyTest, Zip64RecordsDeclaringGigabytesFailInBoundedMemory)
{
    // Twelve bytes: a ZIP64 end record that declares 1 GiB. And a real archive whose ZIP64 end
    // record declares 2^62 bytes.
    const std::string alone = ScratchDirectory().File("zip64-alone.quorbel");
    // Twelve bytes in total: the 4-byte ZIP64 end-record signature followed by an 8-byte size of
    // 2^30.
    quorbel::test::WriteWholeFile(alone, "PK\x06\x06" + quorbel::test::LittleEndian(1ull << 30, 8));
    quorbel::test::ZipBytes zip;
    zip.entries = {{"index.xml", OnePage("")}};
    zip.zip64 = true;
    const quorbel::test::ZipBytes::Layout layout = zip.Build();
    std::string declared = layout.bytes;
    // end64Offset + 4 is the record's 8-byte size field. 2^62 is 4611686018427387904, the number
    // the expected log line quotes.
    declared.replace(layout.end64Offset + 4, 8, quorbel::test::LittleEndian(1ull << 62, 8));
    const std::string huge = ScratchDirectory().File("zip64-huge.quorbel");
    quorbel::test::WriteWholeFile(huge, declared);
    const std::string whole = ScratchDirectory().File("zip64.quorbel");
    quorbel::test::WriteWholeFile(whole, layout.bytes);

    // In a child process whose address space may grow by no more than 256 MiB.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits 0 only if both archives are refused with their expected log lines.
    // std::_Exit skips destructors and atexit handlers, so only the exit code carries the result.
    // The limit is 256 << 20 = 268435456 bytes.
    EXPECT_EXIT(
        {
            LimitAddressSpaceGrowth(256u << 20);
            LogCapture log("bv.DocumentLoaderLegacy");
            const bool refused = !BVDocumentLoaderLegacy::Instance().LoadFromZipFile(alone) &&
                                 log.Contains("Not a readable archive: no end of central directory record") &&
                                 !BVDocumentLoaderLegacy::Instance().LoadFromZipFile(huge) &&
                                 log.Contains("Not a readable archive: the ZIP64 end of central directory record "
                                              "declares 4611686018427387904 bytes, more than the file holds");
            std::_Exit(refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The same archive with an honest ZIP64 record loads.
    const Document document = BVDocumentLoaderLegacy::Instance().LoadFromZipFile(whole);
    ASSERT_TRUE(document);
    // "p" is the page name OnePage gives the layout.
    EXPECT_EQ(NameOf(Pager(document)->GetChildren().at(0)), "p");
}

TEST_F(BVDocumentLoaderLegacyTest, EveryByteCutOfAnArchiveFailsCleanly)
{
    const std::string bytes = quorbel::test::ReadWholeFile(Fixture("Live.quorbel"));
    LogCapture log("bv.DocumentLoaderLegacy");
    // Every seventh position is tested, starting at 0, which feeds an empty input. The bound stays
    // below bytes.size(), so damaged[length] is always in range.
    for (std::size_t length = 0; length < bytes.size(); length += 7)
    {
        std::string damaged = bytes;
        // XOR with 0x5A changes four bits of one byte and leaves the length unchanged.
        damaged[length] = static_cast<char>(damaged[length] ^ 0x5A);
        // Two inputs per position: the archive cut to length bytes, and the full archive with that
        // one byte altered.
        for (const std::string& input : {bytes.substr(0, length), damaged})
        {
            std::istringstream stream(input);
            // A document, null or an exception for the caller; never a crash.
            try
            {
                // Only std::exception is caught. Any other exception, or a crash, fails the test.
                BVDocumentLoaderLegacy::Instance().LoadFromZipStream(stream, "Live.quorbel");
            }
            catch (const std::exception&)
            {
            }
        }
    }
    // Reaching this line means every input returned or threw a std::exception.
    SUCCEED();
}

TEST_F(BVDocumentLoaderLegacyTest, HeaderSetsTheDocumentSize)
{
    struct Case
    {
        const char* attributes;
        float width;
        float height;
    };
    // A default document supplies the size expected where the header's mode or size is rejected.
    const BVDocument fresh;
    const float defaultWidth = fresh.root->GetFrame().w;
    const float defaultHeight = fresh.root->GetFrame().h;
    // Traced: mode 3 crosses w and h, giving 480 × 320, and the horizontal orientation swaps them
    // back. No header gives 1024 × 768. Unknown mode 7 keeps the default size. A lone w="300"
    // becomes the height. Out-of-range or negative sizes fall back to both defaults.
    const Case cases[] = {
        {"mode=\"3\" w=\"320\" h=\"480\"", 480.0f, 320.0f},
        {"mode=\"3\" w=\"320\" h=\"480\" orientation=\"horizontal\"", 320.0f, 480.0f},
        {"", 1024.0f, 768.0f},
        {"mode=\"0\"", 480.0f, 320.0f},
        {"mode=\"2\" orientation=\"Horizontal\"", 568.0f, 320.0f},
        {"mode=\"7\"", defaultWidth, defaultHeight},
        {"mode=\"3\" w=\"300\"", defaultWidth, 300.0f},
        {"mode=\"3\" w=\"1e20\" h=\"-3\"", defaultWidth, defaultHeight},
    };
    for (const Case& c : cases)
    {
        // LoadXML parses the text as a bare index; the attributes go straight into the layout
        // element.
        const Document document = LoadXML(std::string("<layout ") + c.attributes + "/>");
        ASSERT_TRUE(document) << c.attributes;
        EXPECT_EQ(document->root->GetFrame().w, c.width) << c.attributes;
        EXPECT_EQ(document->root->GetFrame().h, c.height) << c.attributes;
        // No pages: only the empty pager.
        ASSERT_EQ(document->root->GetChildren().size(), 1u);
        EXPECT_EQ(NameOf(Pager(document)), "pager1");
        EXPECT_TRUE(Pager(document)->GetChildren().empty());
    }
}

TEST_F(BVDocumentLoaderLegacyTest, RootScriptOnlyWithPingOrAccelerometer)
{
    // With no options, the root gets no script at all.
    Options::None().Apply();
    EXPECT_EQ(LoadXML("<layout/>")->root->GetScript(), "");

    Options options;
    options.ping = true;
    options.Apply();
    EXPECT_EQ(LoadXML("<layout/>")->root->GetScript(), BVLegacyScripts::RootUpdateScript(true, false));
    // The same Options object is changed and applied again, so ping stays on while the
    // accelerometer is added.
    options.accelerometer = true;
    options.Apply();
    const Document both = LoadXML("<layout/>");
    EXPECT_EQ(both->root->GetScript(), BVLegacyScripts::RootUpdateScript(true, true));
    ExpectScriptsCompile(both);
}

TEST_F(BVDocumentLoaderLegacyTest, TextsAndFilesOutsideArchives)
{
    LogCapture log("bv.DocumentLoaderLegacy");
    // The unclosed tabpage is a parse error and yields null.
    EXPECT_FALSE(LoadXML("<layout><tabpage></layout>"));
    EXPECT_TRUE(log.Contains("Error parsing XML: "));
    // Empty text yields no document.
    EXPECT_FALSE(LoadXML(""));

    // External entities are not fetched.
    const std::string secret = ScratchDirectory().File("secret.txt");
    quorbel::test::WriteWholeFile(secret, "SECRET");
    const Document entity =
        LoadXML("<!DOCTYPE layout [<!ENTITY s SYSTEM \"file://" + secret + "\">]><layout version=\"4\">"
                "<tabpage name=\"p\"><control name=\"c\" type=\"labelh\" text=\"&s;\"/></tabpage></layout>");
    // The loader may refuse this text or load it. In either case the label text must not contain
    // the file's content.
    if (entity)
    {
        EXPECT_EQ(Find(entity, "c")->GetValueText("text").find("SECRET"), std::string::npos);
    }

    const std::string path = ScratchDirectory().File("index.xml");
    quorbel::test::WriteWholeFile(path, OnePage("<control name=\"c\" type=\"xy\"/>"));
    // Loads a bare index.xml file from disk, without any archive around it.
    const Document document = BVDocumentLoaderLegacy::Instance().LoadFromXMLFile(path);
    ASSERT_TRUE(document);
    EXPECT_EQ(Find(document, "c")->GetType(), BVControlType::XY);
    EXPECT_TRUE(log.Contains("LoadFromXMLFile: '"));
    // A path that was never written yields null.
    EXPECT_FALSE(BVDocumentLoaderLegacy::Instance().LoadFromXMLFile(ScratchDirectory().File("none.xml")));
}

TEST_F(BVDocumentLoaderLegacyTest, ControlCountIsBounded)
{
    LogCapture log("bv.DocumentLoaderLegacy");
    std::string controls;
    // 52 grids of 20 × 20 = 400 cells each, so roughly 52 × 401 = 20852 controls in total.
    for (int i = 0; i < 52; ++i)
        controls += "<control type=\"multitoggle\" number_x=\"20\" number_y=\"20\" w=\"100\" h=\"100\"/>";
    const Document document = LoadXML(OnePage(controls));
    ASSERT_TRUE(document);
    // The page keeps fewer than the 52 grids written, and the log records where loading stopped.
    EXPECT_LT(Pager(document)->GetChildren()[0]->GetChildren().size(), 52u);
    EXPECT_TRUE(log.Contains("controls: skipping the rest"));
}

}
