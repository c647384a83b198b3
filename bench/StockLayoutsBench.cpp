// Opening the largest stock layout beside its floor: inflating the stream and parsing the XML
// into a DOM, with nothing built from it. The load should stay within 6x of the floor.
#include "BVDocument.h"
#include "BVDocumentLoader.h"
#include "BVStockLayouts.h"

#include "z_Codec.h"

#include <Poco/DOM/DOMParser.h>
#include <Poco/DOM/Document.h>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

namespace
{

BVStockLayouts::Entry Largest()
{
    BVStockLayouts::Entry largest;
    for (const std::string& name : BVStockLayouts::GetFileNames())
    {
        const BVStockLayouts::Entry entry = BVStockLayouts::Find(name);
        if (entry.size > largest.size)
            largest = entry;
    }
    return largest;
}

// Loads as the application's stock load does: inflate, then the document loader.
void BM_LoadStockLargest(benchmark::State& state)
{
    const BVStockLayouts::Entry entry = Largest();
    for (auto _ : state)
    {
        const std::string text = z::DecompressData(reinterpret_cast<const char*>(entry.data), std::size_t(entry.size));
        std::vector<Poco::AutoPtr<BVDocument>> documents = BVDocumentLoader::Instance()->LoadFromXMLText(text);
        if (documents.size() != 1)
            state.SkipWithError("the layout did not load");
        benchmark::DoNotOptimize(documents);
    }
}
BENCHMARK(BM_LoadStockLargest)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_InflateAndParseLargest(benchmark::State& state)
{
    const BVStockLayouts::Entry entry = Largest();
    for (auto _ : state)
    {
        const std::string text = z::DecompressData(reinterpret_cast<const char*>(entry.data), std::size_t(entry.size));
        Poco::XML::DOMParser parser;
        Poco::AutoPtr<Poco::XML::Document> dom = parser.parseString(text);
        benchmark::DoNotOptimize(dom);
    }
}
BENCHMARK(BM_InflateAndParseLargest)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_InflateAndLibxml2Largest(benchmark::State& state)
{
    const BVStockLayouts::Entry entry = Largest();
    for (auto _ : state)
    {
        const std::string text = z::DecompressData(reinterpret_cast<const char*>(entry.data), std::size_t(entry.size));
        xmlDocPtr dom = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_HUGE);
        if (!dom)
            state.SkipWithError("libxml2 did not parse the layout");
        xmlFreeDoc(dom);
    }
}
BENCHMARK(BM_InflateAndLibxml2Largest)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
