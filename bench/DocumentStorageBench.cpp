// Opening and saving a large document (about 9 MB of XML, thousands of controls) in MB of XML
// per second, beside inflate + parse alone to show where the time of an open goes.
#include "BVControl.h"
#include "BVDocument.h"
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

#include <string>

namespace
{

constexpr int kGroups = 25;
constexpr BVControlType::Type kTypes[] = {BVControlType::FADER, BVControlType::BUTTON, BVControlType::XY,
                                          BVControlType::LABEL, BVControlType::RADIAL, BVControlType::ENCODER};

// Groups of 100 controls, each with a MIDI and an OSC message and a script.
class LargeDocument
{
public:
    LargeDocument()
        : path(Poco::Path::temp() + "DocumentStorageBench-" + std::to_string(Poco::Process::id()) + ".qrbl")
    {
        z::GetLogger("bv.DocumentLoader").setLevel(Poco::Message::PRIO_ERROR);
        z::GetLogger("bv.Document").setLevel(Poco::Message::PRIO_ERROR);
        document = new BVDocument;
        for (int g = 0; g < kGroups; ++g)
        {
            Poco::AutoPtr<BVControl> group(new BVControl(BVControlType::GROUP, z::Rectangle<float>(0, 0, 600, 800),
                                                         z::ColorRGBA(0.1f, 0.1f, 0.1f, 1.0f)));
            for (int i = 0; i < 100; ++i)
            {
                const BVControlType::Type type = kTypes[(g + i) % 6];
                Poco::AutoPtr<BVControl> control(new BVControl(
                    type, z::Rectangle<float>(static_cast<float>(i % 10) * 60.0f, static_cast<float>(i / 10) * 80.0f, 50, 70),
                    z::ColorRGBA(0.2f, 0.4f, 0.6f, 1.0f)));
                control->SetName("control " + std::to_string(g) + "." + std::to_string(i));
                control->SetProperty("script", std::string("function onValueChanged(key)\n  print(key)\nend\n"));
                Poco::AutoPtr<BVMIDIMessageDesc> midi(new BVMIDIMessageDesc(0xB0));
                midi->triggers["touch"] = BVTriggerCondition::ANY;
                control->GetMIDIMessages().push_back(midi);
                Poco::AutoPtr<BVOSCMessageDesc> osc(new BVOSCMessageDesc);
                osc->path = {BVMessagePartial{BVMessagePartial::CONSTANT, "/control/", BVProperty::STRING, 0, 1},
                             BVMessagePartial{BVMessagePartial::PROPERTY, "name", BVProperty::STRING, 0, 1}};
                osc->arguments = {BVMessagePartial{BVMessagePartial::VALUE, "touch", BVProperty::FLOAT, 0, 1}};
                control->GetOSCMessages().push_back(osc);
                group->AddChild(control);
            }
            document->root->AddChild(group);
        }
        BVDocumentLoader& loader = *BVDocumentLoader::Instance();
        text = "<brevml version='4'>" + loader.WriteDocumentNode(*document, true) + "</brevml>";
        loader.SaveToXML(document, path, true);
        compressed = z::ReadFile(path);
    }

    ~LargeDocument()
    {
        Poco::File(path).remove();
    }

    Poco::AutoPtr<BVDocument> document;
    std::string path;
    std::string text;
    std::string compressed;
};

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
        if (documents.size() != 1)
            state.SkipWithError("document did not load");
        benchmark::DoNotOptimize(documents);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * large.text.size()));
    state.counters["controls"] = kGroups * 101;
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

}

BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateAndParseOnly)->Unit(benchmark::kMillisecond);
