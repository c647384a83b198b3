// The 2D scene of a control surface: each frame draws N controls (a rounded rectangle filled and
// stroked, a circle and an 8-character label) through Graphics2D at 1280 x 800, with (a) one
// clip for the frame or (b) a clip push and pop per control. Here on the recording back end,
// for the CPU cost of building and batching the geometry; reports draws, capacity flushes and
// vertices per frame beside the time.
#include "Graphics2DScene.h"
#include "RecordingRenderDevice.h"

#include "z_Graphics2D.h"
#include "z_Graphics2DResources.h"
#include "z_RenderContext.h"
#include "z_Resources.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <thread>

namespace
{

void SceneOnRecordingBackEnd(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const bool clipPerControl = state.range(1) != 0;
    quorbel::test::RenderDeviceGuard guard;
    quorbel::test::RecordingRenderDevice* device = quorbel::test::MakeRecordingDevice("G2DBENCH");
    std::unique_ptr<z::RenderContext> owned(device->CreateRenderContext({}));
    auto* context = static_cast<quorbel::test::RecordingRenderContext*>(owned.get());
    z::Resources::GetInstance()->LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary,
                                                             z::kFrameworkShaderLibrarySize);
    {
        z::Graphics2D g(1280, 800, 16384, 65536);
        // The first frame renders the glyphs into the atlas; frames after it reuse them.
        quorbel::test::DrawControlScene(g, n, clipPerControl);
        std::size_t draws = 0;
        std::size_t flushes = 0;
        std::size_t frames = 0;
        for (auto _ : state)
        {
            context->draws.clear();
            quorbel::test::DrawControlScene(g, n, clipPerControl);
            draws += context->draws.size();
            // Each flush's first batch starts at index 0; the frame's last flush is not for capacity.
            for (const auto& draw : context->draws)
                flushes += draw.first == 0 ? 1 : 0;
            --flushes;
            ++frames;
        }
        state.counters["draws/frame"] = static_cast<double>(draws) / static_cast<double>(frames);
        state.counters["capacityFlushes/frame"] = static_cast<double>(flushes) / static_cast<double>(frames);
        state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
        const char* threads = std::getenv("LP_NUM_THREADS");
        state.counters["LP_NUM_THREADS"] = threads != nullptr ? std::atof(threads) : 0.0;
        state.SetItemsProcessed(static_cast<std::int64_t>(frames) * n);
    }
    z::Graphics2DResources::ReleaseInstance();
}

}

BENCHMARK(SceneOnRecordingBackEnd)
    ->ArgNames({"controls", "clipPerControl"})
    ->ArgsProduct({{100, 500, 2000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
