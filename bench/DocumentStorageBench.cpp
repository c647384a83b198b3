// Opening and saving a large document (about 9 MB of XML, thousands of controls) in MB of XML
// per second, beside inflate + parse alone to show where the time of an open goes.
#include "BVControl.h"
#include "BVDocument.h"
#include "BVDocumentLimits.h"
#include "BVDocumentLoader.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"

#include "z_Codec.h"
#include "z_File.h"
#include "z_Log.h"

#include <Poco/DOM/DOMParser.h>
#include <Poco/DOM/Document.h>
#include <Poco/File.h>
#include <Poco/Logger.h>
#include <Poco/Path.h>
#include <Poco/Process.h>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <string>

namespace
{

// The default document is kGroups groups of kPerGroup controls, 2,500 controls in all, which
// BM_OpenDocument reports as 2,525 with the groups counted.
constexpr int kGroups = 25;
constexpr std::int64_t kControlLimit = static_cast<std::int64_t>(kMaxDocumentControls);
constexpr int kPerGroup = 100;
constexpr BVControlType::Type kTypes[] = {BVControlType::FADER, BVControlType::BUTTON, BVControlType::XY,
                                          BVControlType::LABEL, BVControlType::RADIAL, BVControlType::ENCODER};

// Groups of perGroup controls, each with an OSC message and, unless light, a MIDI message and a
// script; the last group takes what is left of controls.
class LargeDocument
{
public:
    // The path carries the process id, the control count and the group size, so documents of
    // different sizes built in one run each get their own file.
    explicit LargeDocument(int controls = kGroups * kPerGroup, int perGroup = kPerGroup, bool light = false)
        : path(Poco::Path::temp() + "DocumentStorageBench-" + std::to_string(Poco::Process::id()) + "-" +
               std::to_string(controls) + "-" + std::to_string(perGroup) + ".qrbl"),
          controls(controls)
    {
        // Only errors from the loader and the document are logged, which keeps log output out of
        // the timed opens and saves.
        z::GetLogger("bv.DocumentLoader").setLevel(Poco::Message::PRIO_ERROR);
        z::GetLogger("bv.Document").setLevel(Poco::Message::PRIO_ERROR);
        document = new BVDocument;
        // A group starts while controls remain: with 250 controls and 100 per group, g takes 0, 1
        // and 2, and the inner test ends the last group after 50 controls.
        for (int g = 0; g * perGroup < controls; ++g)
        {
            Poco::AutoPtr<BVControl> group(new BVControl(BVControlType::GROUP, z::Rectangle<float>(0, 0, 600, 800),
                                                         z::ColorRGBA(0.1f, 0.1f, 0.1f, 1.0f)));
            for (int i = 0; i < perGroup && g * perGroup + i < controls; ++i)
            {
                // The six types cycle with g added, so consecutive groups start on different
                // types.
                const BVControlType::Type type = kTypes[(g + i) % 6];
                // Controls sit on a grid of 10 columns 60 apart and 10 rows 80 apart, so i = 37
                // lands at (420, 240); past 100 per group the positions repeat.
                Poco::AutoPtr<BVControl> control(
                    new BVControl(type,
                                  z::Rectangle<float>(static_cast<float>(i % 10) * 60.0f,
                                                      static_cast<float>(i / 10 % 10) * 80.0f, 50, 70),
                                  z::ColorRGBA(0.2f, 0.4f, 0.6f, 1.0f)));
                control->SetName("control " + std::to_string(g) + "." + std::to_string(i));
                // Light controls carry only the OSC message, which keeps the XML per control
                // small.
                if (!light)
                {
                    control->SetProperty("script", std::string("function onValueChanged(key)\n  print(key)\nend\n"));
                    Poco::AutoPtr<BVMIDIMessageDesc> midi(new BVMIDIMessageDesc(0xB0));
                    midi->triggers["touch"] = BVTriggerCondition::ANY;
                    control->GetMIDIMessages().push_back(midi);
                }
                Poco::AutoPtr<BVOSCMessageDesc> osc(new BVOSCMessageDesc);
                // The OSC path is the constant "/control/" followed by the control's name
                // property, and its one argument is the touch value as a float.
                osc->path = {BVMessagePartial{BVMessagePartial::CONSTANT, "/control/", BVProperty::STRING, 0, 1},
                             BVMessagePartial{BVMessagePartial::PROPERTY, "name", BVProperty::STRING, 0, 1}};
                osc->arguments = {BVMessagePartial{BVMessagePartial::VALUE, "touch", BVProperty::FLOAT, 0, 1}};
                control->GetOSCMessages().push_back(osc);
                group->AddChild(control);
            }
            document->root->AddChild(group);
        }
        // text is the uncompressed XML inside a brevml root, and its length is the byte count
        // behind every MB per second figure; compressed is the saved file's bytes, which the
        // inflate benchmarks decompress.
        BVDocumentLoader& loader = *BVDocumentLoader::Instance();
        text = "<brevml version='4'>" + loader.WriteDocumentNode(*document, true) + "</brevml>";
        loader.SaveToXML(document, path, true);
        compressed = z::ReadFile(path);
    }

    // Each document removes its own temporary file when it is destroyed.
    ~LargeDocument() { Poco::File(path).remove(); }

    Poco::AutoPtr<BVDocument> document;
    std::string path;
    int controls;
    std::string text;
    std::string compressed;
};

// A function-local static, built on first use and shared by the four fixed-size benchmarks;
// BM_SaveDocument rewrites the same file that BM_OpenDocument reads.
LargeDocument& Large()
{
    static LargeDocument large;
    return large;
}

void BM_OpenDocument(benchmark::State& state)
{
    LargeDocument& large = Large();
    for (auto _ : state)
    {
        auto documents = BVDocumentLoader::Instance()->LoadFromXMLFile(large.path);
        // A successful open yields exactly one document; any other count marks the run as failed.
        if (documents.size() != 1)
            state.SkipWithError("document did not load");
        benchmark::DoNotOptimize(documents);
    }
    // Throughput uses the uncompressed XML size rather than the file size, so open, save and parse
    // rates can be compared directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * large.text.size()));
    state.counters["controls"] = large.controls + kGroups;
    state.counters["xml_MB"] = static_cast<double>(large.text.size()) / 1e6;
}

void BM_SaveDocument(benchmark::State& state)
{
    LargeDocument& large = Large();
    for (auto _ : state)
    {
        if (!BVDocumentLoader::Instance()->SaveToXML(large.document, large.path, true))
            state.SkipWithError("document did not save");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * large.text.size()));
}

// The part of an open that is zlib and Poco's DOM parser, without building controls.
void BM_InflateAndParseOnly(benchmark::State& state)
{
    LargeDocument& large = Large();
    for (auto _ : state)
    {
        const std::string text = z::DecompressString(large.compressed);
        Poco::XML::DOMParser parser;
        Poco::AutoPtr<Poco::XML::Document> dom = parser.parseMemory(text.data(), text.size());
        benchmark::DoNotOptimize(dom);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * large.text.size()));
}

// The same floor with libxml2's DOM in place of Poco's.
void BM_InflateAndLibxml2Only(benchmark::State& state)
{
    LargeDocument& large = Large();
    for (auto _ : state)
    {
        const std::string text = z::DecompressString(large.compressed);
        // XML_PARSE_HUGE lifts libxml2's default size limits so that a text of several megabytes
        // parses.
        xmlDocPtr dom = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_HUGE);
        if (!dom)
            state.SkipWithError("libxml2 did not parse the document");
        xmlFreeDoc(dom);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * large.text.size()));
}

// Opens of growing documents: the time per control must stay flat from 2,000 to 20,000 controls,
// both in groups of 100 and all in one group; the largest cases fill the document's control limit
// with their groups and root, one more would be refused. Light controls, so that 20,000 stay within the
// loader's text limit.
void BM_OpenDocumentOfSize(benchmark::State& state)
{
    // The document is built once per argument pair, before the timed loop, so building and saving
    // it are not measured.
    const LargeDocument large(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
    for (auto _ : state)
    {
        auto documents = BVDocumentLoader::Instance()->LoadFromXMLFile(large.path);
        if (documents.size() != 1)
            state.SkipWithError("document did not load");
        benchmark::DoNotOptimize(documents);
    }
    // The count is iterations times controls scaled by 1e-6; kIsRate divides it by the elapsed
    // seconds and kInvert turns that into seconds per count, so the value reads in microseconds
    // per control.
    state.counters["us_per_control"] =
        benchmark::Counter(static_cast<double>(state.iterations() * large.controls) * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_InflateAndParseOfSize(benchmark::State& state)
{
    // The parse floor uses the same light documents, so its microseconds per control sit beside
    // the full open's for each size.
    const LargeDocument large(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
    for (auto _ : state)
    {
        const std::string text = z::DecompressString(large.compressed);
        Poco::XML::DOMParser parser;
        Poco::AutoPtr<Poco::XML::Document> dom = parser.parseMemory(text.data(), text.size());
        benchmark::DoNotOptimize(dom);
    }
    state.counters["us_per_control"] =
        benchmark::Counter(static_cast<double>(state.iterations() * large.controls) * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}

BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateAndParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateAndLibxml2Only)->Unit(benchmark::kMillisecond);
// Each pair is (controls, controls per group); when the second value equals the first, every
// control goes into a single group.
BENCHMARK(BM_OpenDocumentOfSize)
    ->Args({2000, 100})
    ->Args({kControlLimit - 200, 100})
    ->Args({2000, 2000})
    ->Args({kControlLimit - 2, kControlLimit - 2})
    ->Unit(benchmark::kMillisecond);
// The same four sizes as the open benchmark, so each open has a parse-only figure beside it.
BENCHMARK(BM_InflateAndParseOfSize)
    ->Args({2000, 100})
    ->Args({kControlLimit - 200, 100})
    ->Args({2000, 2000})
    ->Args({kControlLimit - 2, kControlLimit - 2})
    ->Unit(benchmark::kMillisecond);
