/*
 * Tests the loader's whole-file path: saving documents as compressed or plain XML, loading them
 * back, reading older and newer versions, and splitting a file into one document per top-level
 * node. It also checks that bad, oversized, too-many-control and too-deeply-nested input is
 * refused whole, and that failed saves are reported. The fixture shares the loader singleton and
 * records the warnings and errors shown to the user. It also captures the loader's log lines and
 * gives each test a temporary directory. kCheckSaved reads a saved file with Python's zlib and
 * ElementTree, so the written format is checked by a reader other than the loader's own.
 */
#include "BVDocumentLoader.h"
#include "BVDocumentLimits.h"
#include "BVStorageLimits.h"
#include "DocumentTestSupport.h"
#include "LogCapture.h"
#include "PythonRun.h"
#include "TemporaryDirectory.h"

#include "z_Codec.h"

#include <Poco/File.h>

#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

using namespace quorbel::test;

class BVDocumentLoaderTest : public ::testing::Test
{
protected:
    // A singleton: state such as the identifier table persists between tests unless the loader
    // clears it.
    BVDocumentLoader& loader = *BVDocumentLoader::Instance();
    RecordingDialogs dialogs;
    // Capturing from debug priority makes progress lines such as "Loading version 4 document..."
    // and "DONE!" visible to the checks.
    LogCapture log{"bv.DocumentLoader", Poco::Message::PRIO_DEBUG};
    TemporaryDirectory dir;
};

// A file is taken as zlib when its first byte is 'x'. The script prints five lines: the count of
// top-level nodes, the first one's type and the count of line breaks; the sorted set of node types
// in the tree; the fader's property type letters and name; its message tags; the chosen MIDI,
// local and gamepad fields and the first value's fields.
const std::string kCheckSaved = R"(
import sys, zlib, xml.etree.ElementTree as ET
raw = open(sys.argv[1], 'rb').read()
text = zlib.decompress(raw) if raw[:1] == b'x' else raw
root = ET.fromstring(text)
assert root.tag == 'brevml' and root.get('version') == '4', root.attrib
docs = root.findall('node')
top = docs[0]
print(len(docs), top.get('type'), text.count(b'\n'))
nodes = top.iter('node')
print(' '.join(sorted(set(n.get('type') for n in nodes))))
fader = top.find('children/node')
letters = ''.join(sorted(set(p.get('type') for p in fader.find('properties'))))
names = [p.find('value').text for p in fader.find('properties') if p.find('key').text == 'name']
print(letters, names[0])
messages = fader.find('messages')
print(' '.join(m.tag for m in messages))
print(messages.find('midi/message/type').text, messages.find('midi/connections').text,
      messages.find('local/dstID').text, messages.find('gamepad/type').text)
value = fader.find('values/value')
print(value.find('key').text, value.find('locked').text, value.find('default').text, value.find('defaultPull').text)
)";

}

TEST_F(BVDocumentLoaderTest, SavesLoadsAndExportsARichDocument)
{
    Poco::AutoPtr<BVDocument> document = MakeRichDocument();
    // PackedImage gives a comparable image of a whole document, so equal images mean the same
    // tree, properties and messages.
    const std::string image = PackedImage(*document);

    const std::string saved = dir.File("rich.qrbl");
    // The last argument chooses compression: true here, false for the export below.
    ASSERT_TRUE(loader.SaveToXML(document, saved, true));
    const std::string bytes = ReadWholeFile(saved);
    ASSERT_FALSE(bytes.empty());
    // 0x78 is the usual first byte of a zlib stream, so the saved file is compressed.
    EXPECT_EQ(bytes[0], '\x78');
    const std::string expected = "TYPES BOX BUTTON ENCODER FADER GRID GROUP LABEL PAGER RADAR RADIAL RADIO TEXT XY\n"
                                 "bcfirs fader ünï 日本\n"
                                 "midi midi osc local gamepad\n"
                                 "NOTE_ON 10001 aaaaaaaa-0000-0000-0000-000000000001 STICK_RIGHT_Y\n"
                                 "x 1 0.75 40\n";
    // The script holds two line breaks of its own; nothing else does.
    EXPECT_EQ(RunPython(kCheckSaved, bytes, {.isolated = true, .mergeErrors = true}), "1 GROUP 2\n" + expected.substr(6));

    std::vector<Poco::AutoPtr<BVDocument>> loaded = loader.LoadFromXMLFile(saved);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_TRUE(PackedImage(*loaded[0]) == image);
    const auto& children = loaded[0]->root->GetChildren();
    ASSERT_TRUE(children[0]->GetLocalMessages()[0]->GetTarget());
    // The target is the second child object itself, so local targets are resolved to controls on
    // load, not kept as text.
    EXPECT_EQ(children[0]->GetLocalMessages()[0]->GetTarget().get(), children[1].get());

    const std::string exported = dir.File("rich.xml");
    ASSERT_TRUE(loader.SaveToXML(loaded, exported, false));
    const std::string plain = ReadWholeFile(exported);
    // The plain export starts with an XML declaration and then the brevml root at version 4, each
    // on its own line.
    EXPECT_EQ(plain.rfind("<?xml version='1.0' encoding='UTF-8'?>\n<brevml version='4'>\n<node ID=", 0), 0u);
    // The plain text is the compressed text plus its line breaks, except the script's two, which
    // are in both: with N bytes inflated and k breaks in the plain file, its size is N + k - 2.
    EXPECT_EQ(z::DecompressString(bytes).size() + std::count(plain.begin(), plain.end(), '\n') - 2, plain.size());
    loaded = loader.LoadFromXMLFile(exported);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_TRUE(PackedImage(*loaded[0]) == image);
    // Version 4 is not newer than the reader, so no warning dialog appears.
    EXPECT_TRUE(dialogs.warnings.empty());
    EXPECT_TRUE(log.Contains("LoadFromXMLFile: DONE!"));
    EXPECT_TRUE(log.Contains("SaveToXML: DONE!"));
}

TEST_F(BVDocumentLoaderTest, SavingAnOpenedDocumentUnchangedGivesTheSameBytes)
{
    Poco::AutoPtr<BVDocument> untitled = new BVDocument();
    Poco::AutoPtr<BVDocument> withFader = new BVDocument();
    withFader->root->AddChild(
        new BVControl(BVControlType::FADER, z::Rectangle<float>(10, 10, 40, 200), z::ColorRGBA(1, 0, 0, 1)));
    // The cases run from an empty untitled document through a single fader to the rich document.
    const std::pair<const char*, Poco::AutoPtr<BVDocument>> cases[] = {
        {"untitled", untitled}, {"fader", withFader}, {"rich", MakeRichDocument()}};
    for (const auto& [name, document] : cases)
    {
        SCOPED_TRACE(name);
        const std::string first = dir.File(std::string(name) + ".qrbl");
        const std::string second = dir.File(std::string(name) + ".again.qrbl");
        ASSERT_TRUE(loader.SaveToXML(document, first, true));
        const std::vector<Poco::AutoPtr<BVDocument>> opened = loader.LoadFromXMLFile(first);
        ASSERT_EQ(opened.size(), 1u);
        ASSERT_TRUE(loader.SaveToXML(opened, second, true));
        // Comparing the inflated texts first reports a difference in readable form; the raw
        // comparison then also requires identical compressed bytes.
        EXPECT_EQ(z::DecompressString(ReadWholeFile(second)), z::DecompressString(ReadWholeFile(first)));
        EXPECT_TRUE(ReadWholeFile(second) == ReadWholeFile(first));
    }
}

TEST_F(BVDocumentLoaderTest, ReadsDocumentsOfVersionsTwoAndThree)
{
    std::vector<Poco::AutoPtr<BVDocument>> v2 = loader.LoadFromXMLFile(QUORBEL_TEST_DATA_DIR "/documents/version2.xml");
    ASSERT_EQ(v2.size(), 1u);
    EXPECT_TRUE(log.Contains("Loading version 2 document..."));
    const BVControl& root = *v2[0]->root;
    EXPECT_EQ(root.GetID(), "v2-root");
    // The router read the file's matrix (and wrote back its own text of it).
    std::string routing;
    root.GetProperties().at("routing").GetString(routing);
    // Only the first 16 characters of the router's text are checked.
    EXPECT_EQ(routing.substr(0, 16), "1111111111110000");
    ASSERT_EQ(root.GetChildren().size(), 2u);
    const BVControl& fader = *root.GetChildren()[0];
    std::string name;
    fader.GetProperties().at("name").GetString(name);
    // A non-ASCII name read from a version 2 file survives as UTF-8.
    EXPECT_EQ(name, "Lautstärke");
    EXPECT_EQ(fader.GetFrame(), z::Rectangle<float>(10.0f, 20.0f, 60.0f, 300.0f));
    EXPECT_FLOAT_EQ(fader.GetOwnValueMap().at("x").GetFloat(BVValue::DEFAULT), 0.5f);
    EXPECT_EQ(fader.GetMIDIMessages().at(0)->connections.ToString(), "00001");
    // Version 2 files get their local targets resolved to controls, just as version 4 files do.
    EXPECT_EQ(fader.GetLocalMessages().at(0)->GetTarget().get(), root.GetChildren()[1].get());

    std::vector<Poco::AutoPtr<BVDocument>> v3 = loader.LoadFromXMLFile(QUORBEL_TEST_DATA_DIR "/documents/version3.qrbl");
    ASSERT_EQ(v3.size(), 1u);
    EXPECT_TRUE(log.Contains("Loading version 3 document..."));
    const BVControl& xy = *v3[0]->root->GetChildren().at(0);
    EXPECT_EQ(xy.GetType(), BVControlType::XY);
    // Version 3 gamepad connections read back as four digits.
    EXPECT_EQ(xy.GetGamePadMessages().at(0)->connections.ToString(), "1111");
    EXPECT_EQ(xy.GetOSCMessages().at(0)->path.at(0).value, "/xy");
    EXPECT_TRUE(dialogs.warnings.empty());
}

TEST_F(BVDocumentLoaderTest, NewerVersionsWarnAndStillLoad)
{
    // Version 5 is newer than the reader; the unknown "future" element is skipped and the child
    // fader is still read.
    const std::string text = "<brevml version='5'><node type='GROUP'><children><node type='FADER'/></children>"
                             "<future>ignored</future></node></brevml>";
    std::vector<Poco::AutoPtr<BVDocument>> documents = loader.LoadFromXMLText(text);
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0]->root->GetChildren().size(), 1u);
    ASSERT_EQ(dialogs.warnings.size(), 1u);
    EXPECT_EQ(dialogs.warnings[0], "This document was created with a newer version of Quorbel and might not load "
                                   "properly.\n\nPlease update to the latest version to avoid problems.");

    // A root with another name and no version reads as version 0, which is not newer, so the
    // warning count stays at one.
    loader.LoadFromXMLText("<anything><node/></anything>");
    EXPECT_TRUE(log.Contains("Loading version 0 document..."));
    EXPECT_EQ(dialogs.warnings.size(), 1u);
}

TEST_F(BVDocumentLoaderTest, EachTopLevelNodeIsADocumentOfItsOwn)
{
    // Document a's button targets b1 in the other document and a1, itself.
    const std::string text = R"(<brevml version='4'>
        <node ID='a' type='GROUP'><children><node ID='a1' type='BUTTON'><messages>
            <local><dstID>b1</dstID></local><local><dstID>a1</dstID></local></messages></node></children></node>
        <node ID='b' type='GROUP'><children><node ID='b1' type='FADER'/></children></node></brevml>)";
    std::vector<Poco::AutoPtr<BVDocument>> documents = loader.LoadFromXMLText(text);
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[0]->root->GetID(), "a");
    EXPECT_EQ(documents[1]->root->GetID(), "b");
    const auto& locals = documents[0]->root->GetChildren()[0]->GetLocalMessages();
    // Targets resolve only within one document: the link to b1 stays unresolved while the one to
    // a1 resolves.
    EXPECT_FALSE(locals[0]->GetTarget());
    EXPECT_TRUE(locals[1]->GetTarget());
}

TEST_F(BVDocumentLoaderTest, BadInputGivesNoDocumentAndAnError)
{
    std::string deep;
    // 100000 unclosed levels exceed the parser's depth before the missing end tags matter.
    for (int i = 0; i < 100000; ++i)
        deep += "<node><children>";
    const std::string valid = "<brevml version='4'><node type='GROUP'/></brevml>";
    const std::string stream = z::CompressString(valid);
    std::string corrupt = stream;
    // XOR with 0x55 changes bits of one byte in the middle of the compressed stream.
    corrupt[stream.size() / 2] = static_cast<char>(corrupt[stream.size() / 2] ^ 0x55);
    // One byte over the text limit, made of spaces, compresses to a small file that must be
    // refused while it is inflated.
    const std::string bomb = z::CompressString(std::string(BVDocumentLoader::kMaxTextSize + 1, ' '));

    const struct
    {
        const char* name;
        std::string content;
        // The log line each case must leave; compressed failures log "Cannot read file" and parse
        // failures log "Error parsing XML".
        const char* logged;
    } cases[] = {
        {"empty", "", "Error parsing XML"},
        {"not XML", "just some words", "Error parsing XML"},
        {"cut XML", valid.substr(0, valid.size() - 4), "Error parsing XML"},
        {"truncated zlib", stream.substr(0, stream.size() - 6), "Cannot read file"},
        {"corrupt zlib", corrupt, "Cannot read file"},
        {"x but no zlib", "xml is not here", "Cannot read file"},
        {"bomb", bomb, "Cannot read file"},
        {"deep", deep, "Error parsing XML"},
        {"no nodes", "<brevml version='4'><notanode/></brevml>", "Loading version 4 document..."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("bad.qrbl");
        // The same file name is overwritten for each case.
        WriteWholeFile(path, c.content);
        EXPECT_TRUE(loader.LoadFromXMLFile(path).empty());
        EXPECT_TRUE(log.Contains(c.logged));
    }
    EXPECT_TRUE(loader.LoadFromXMLFile(dir.File("missing.qrbl")).empty());
    // A missing file and a directory both yield no documents, and both end in "Cannot open file!".
    EXPECT_TRUE(loader.LoadFromXMLFile(dir.Path()).empty());
    EXPECT_TRUE(log.Contains("Cannot open file!"));
    // The loader is still fine afterwards.
    EXPECT_EQ(loader.LoadFromXMLText(valid).size(), 1u);
}

namespace
{

// Resident memory of this process in KiB: "VmRSS" now or "VmHWM", the peak.
long StatusKiB(const std::string& field)
{
    // Lines have the form "VmRSS:   1234 kB"; stol skips the spaces and stops at " kB". -1 means
    // the field was not found, for example where /proc is absent.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

}

TEST_F(BVDocumentLoaderTest, ACompressedBombStopsInflatingAtTheDocumentsLimit)
{
    // 300 MiB of zeros in a few hundred KiB: more than the document's limit and the codec's.
    const std::string bomb = RunPython("import sys, zlib\n"
                                       "c = zlib.compressobj(9)\n"
                                       "block = bytes(1 << 20)\n"
                                       "out = b''.join(c.compress(block) for _ in range(300)) + c.flush()\n"
                                       "sys.stdout.buffer.write(out)\n",
                                       "");
    // The compressed file must stay under 1 MiB, so its size is not what triggers the refusal.
    ASSERT_LT(bomb.size(), 1u << 20);
    const std::string path = dir.File("bomb.qrbl");
    WriteWholeFile(path, bomb);

    // Writing 5 resets the peak to what is resident now.
    const bool measured = static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5" << std::flush);
    const long before = StatusKiB("VmRSS");
    EXPECT_TRUE(loader.LoadFromXMLFile(path).empty());
    const long peak = StatusKiB("VmHWM");
    // The refusal names the document's own text limit, not the codec's.
    EXPECT_TRUE(log.Contains("inflates to more than " + std::to_string(BVDocumentLoader::kMaxTextSize) + " bytes"));
    // The text grows to the limit and its last copy; the codec's 256 MiB would take 384 MiB here.
    if (measured && before > 0 && peak > 0)
    {
        // The bound is in KiB: 200 × 1024 = 204800, that is 200 MiB.
        EXPECT_LT(peak - before, 200L * 1024L) << "peak grew by " << (peak - before) / 1024 << " MiB";
    }
}

TEST_F(BVDocumentLoaderTest, DocumentsOfMoreControlsThanTheLimitAreRefusedWhole)
{
    // A group of minimal faders, compressed as a saved file is; the group counts too.
    const auto file = [](std::size_t controls) {
        std::string text = "<brevml version='4'><node type='GROUP'><children>";
        for (std::size_t i = 1; i < controls; ++i)
            text += "<node type='FADER'/>";
        return z::CompressString(text + "</children></node></brevml>");
    };
    const std::vector<Poco::AutoPtr<BVDocument>> atLimit = loader.LoadFromXMLBytes(file(kMaxDocumentControls));
    ASSERT_EQ(atLimit.size(), 1u);
    // At the limit all controls load, with limit - 1 of them as the group's children.
    EXPECT_EQ(atLimit[0]->root->GetChildren().size(), kMaxDocumentControls - 1);

    // One control over the limit refuses the whole document, not just the extra fader.
    EXPECT_TRUE(loader.LoadFromXMLBytes(file(kMaxDocumentControls + 1)).empty());
    EXPECT_TRUE(log.Contains("Error loading document: Bad data format: the document holds more than 20000 controls"));

    // The limit holds for the documents of one file together, and the next file starts afresh.
    const std::size_t half = kMaxDocumentControls / 2 + 1;
    std::string two = "<brevml version='4'>";
    for (int document = 0; document < 2; ++document)
    {
        two += "<node type='GROUP'><children>";
        for (std::size_t i = 1; i < half; ++i)
            two += "<node type='FADER'/>";
        two += "</children></node>";
    }
    EXPECT_TRUE(loader.LoadFromXMLText(two + "</brevml>").empty());
    // A two-control file loads right after the refusal, so the count starts afresh for each file.
    EXPECT_EQ(loader.LoadFromXMLBytes(file(2)).size(), 1u);
}

TEST_F(BVDocumentLoaderTest, DeepDocumentsRoundTripWhole)
{
    // 1000 levels is well over the depth this test reads back, yet must survive a save and a load
    // in both forms.
    const Poco::AutoPtr<BVDocument> document = MakeDeepDocument(1000);
    ASSERT_EQ(DepthOf(*document), 1000);
    const std::string image = PackedImage(*document);
    for (const bool compress : {true, false})
    {
        SCOPED_TRACE(compress);
        const std::string path = dir.File("deep.qrbl");
        ASSERT_TRUE(loader.SaveToXML(document, path, compress));
        const std::vector<Poco::AutoPtr<BVDocument>> loaded = loader.LoadFromXMLFile(path);
        ASSERT_EQ(loaded.size(), 1u);
        EXPECT_EQ(DepthOf(*loaded[0]), 1000);
        // The same tree, properties and messages, the local target found 998 levels down.
        EXPECT_TRUE(PackedImage(*loaded[0]) == image);
    }
}

TEST_F(BVDocumentLoaderTest, DocumentsNestedTooDeepAreRefusedWhole)
{
    // nested(levels) builds levels - 1 groups around one fader, a control depth of exactly levels.
    const auto nested = [](int levels) {
        std::string text = "<brevml version='4'>";
        for (int i = 1; i < levels; ++i)
            text += "<node type='GROUP'><children>";
        text += "<node type='FADER'/>";
        for (int i = 1; i < levels; ++i)
            text += "</children></node>";
        return text + "</brevml>";
    };
    const std::string limit = std::to_string(kMaxControlDepth);
    const struct
    {
        int levels;
        std::string logged;
    } cases[] = {
        {kMaxControlDepth + 1, "controls nested deeper than " + limit},
        {kMaxControlDepth + 100, "Error parsing XML: elements nested deeper than "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.levels);
        EXPECT_TRUE(loader.LoadFromXMLText(nested(c.levels)).empty());
        // On failure, the last log line is printed to show what was logged instead.
        EXPECT_TRUE(log.Contains(c.logged)) << log.Lines().back();
    }
    // At the limit a document opens whole.
    const std::vector<Poco::AutoPtr<BVDocument>> documents = loader.LoadFromXMLText(nested(kMaxControlDepth));
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(DepthOf(*documents[0]), kMaxControlDepth);
}

TEST_F(BVDocumentLoaderTest, FailedSavesReportAndKeepTheOldFile)
{
    Poco::AutoPtr<BVDocument> document = MakeRichDocument();
    // After the failed saves the document must still report itself modified.
    document->StoreSavedState(true);
    const std::string existing = dir.File("keep.qrbl");
    WriteWholeFile(existing, "old content");
    // The targets are a path under folders that do not exist and the temporary directory itself.
    std::vector<std::string> targets = {dir.File("no/such/folder/doc.qrbl"), dir.Path()};
    // The root user ignores the read-only flag, so the read-only target is tried only for other
    // users.
    if (::geteuid() != 0)
    {
        Poco::File(existing).setReadOnly(true);
        targets.push_back(existing);
    }
    for (const std::string& path : targets)
    {
        SCOPED_TRACE(path);
        // Errors are cleared for each path, so every failed save must show exactly one error
        // dialog.
        dialogs.errors.clear();
        EXPECT_FALSE(loader.SaveToXML(document, path, true));
        ASSERT_EQ(dialogs.errors.size(), 1u);
        EXPECT_EQ(dialogs.errors[0], "The document could not be saved to '" + path +
                                         "'.\nPlease make sure the path is writeable and try again.");
    }
    EXPECT_TRUE(log.Contains("Cannot write to file!"));
    // The read-only file keeps its old content, and no missing folder was created along the way.
    EXPECT_EQ(ReadWholeFile(existing), "old content");
    EXPECT_FALSE(Poco::File(dir.File("no")).exists());
    EXPECT_TRUE(document->IsModified());

    Poco::File(existing).setReadOnly(false);
    // Once it is writable again, a plain save over the same file succeeds and loads.
    EXPECT_TRUE(loader.SaveToXML(document, existing, false));
    EXPECT_EQ(loader.LoadFromXMLFile(existing).size(), 1u);
}
