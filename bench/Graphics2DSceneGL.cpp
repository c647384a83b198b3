// The 2D control scene on one GL back end (compiled once per member, ZGL names it) under a
// private Xvfb on llvmpipe at 1280 x 800: ms per frame (median and p95 over 300 frames after 30
// of warm-up, each ending with the swap and glFinish), draw calls, batches and capacity flushes
// per frame. Beside it, a ceiling: the same frame's vertices, captured once on the recording
// back end, uploaded once into static buffers and drawn once per buffer-sized chunk.
#include "Graphics2DScene.h"
#include "PrivateXServer.h"
#include "RecordingRenderDevice.h"

#include "z_Buffer.h"
#include "z_GLMember.h"
#include "z_Graphics2D.h"
#include "z_Graphics2DResources.h"
#include "z_NativeRenderContext_GLFW.h"
#include "z_RenderContext_GL.h"
#include "z_RenderDevice_GL.h"
#include "z_Resources.h"
#include "z_Shader.h"
#include "z_Texture2D.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
// 30 warm-up frame pairs come first, then 300 measured ones. For 300 samples, Summarise picks
// index 150 as the median and index 285 as the 95th percentile.
constexpr int kWarmUp = 30;
constexpr int kFrames = 300;

// One flush of the frame: the vertices and indices its draws used.
struct Chunk
{
    std::vector<z::Graphics2D::Vertex> vertices;
    std::vector<std::uint16_t> indices;
};

// Keeps, for each flush, the buffers' contents as they stood at its last draw.
class CaptureContext : public quorbel::test::RecordingRenderContext
{
public:
    using RecordingRenderContext::RecordingRenderContext;

    // A flush restarts its indices at 0, so first == 0 opens a new chunk. Each later draw of that
    // flush overwrites the chunk with the longer prefix [0, first + count), so the last draw
    // leaves the whole flush; draws (0, 600) then (600, 300) end with 900 indices. This relies on
    // every flush's first draw starting at 0, so that chunks is not empty when back() is taken.
    void Draw(int primitive, int first, int count, const z::DrawState& state, int instances) override
    {
        RecordingRenderContext::Draw(primitive, first, count, state, instances);
        if (first == 0)
            chunks.emplace_back();
        Chunk& chunk = chunks.back();
        const auto* indices = reinterpret_cast<const std::uint16_t*>(state.indexBuffer->GetData());
        chunk.indices.assign(indices, indices + first + count);
        // Vertices are copied only up to the highest index used, not the buffer's full size: a
        // maximum index of 599 copies 600 vertices.
        const std::uint16_t used = *std::max_element(chunk.indices.begin(), chunk.indices.end());
        const auto* vertices = reinterpret_cast<const z::Graphics2D::Vertex*>(state.vertexBuffers[0]->GetData());
        chunk.vertices.assign(vertices, vertices + used + 1);
    }

    std::vector<Chunk> chunks;
};

struct Capture
{
    std::vector<Chunk> chunks;
    std::size_t batches = 0;
};

// One frame of the scene on the recording back end, after a first one that fills the glyph atlas.
Capture CaptureScene(int n, bool clipPerControl)
{
    quorbel::test::RenderDeviceGuard guard;
    quorbel::test::RecordingRenderDevice* device = quorbel::test::MakeRecordingDevice("G2DCAPTURE");
    Capture capture;
    {
        // Constructed directly rather than through the device so that its Draw override sees every
        // draw. It is made current so Graphics2D draws through it.
        CaptureContext context(device, {}, device->journal);
        z::RenderContext::SetCurrent(&context);
        z::Resources::GetInstance()->LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary,
                                                                 z::kFrameworkShaderLibrarySize);
        {
            z::Graphics2D g(kWidth, kHeight, 16384, 65536);
            quorbel::test::DrawControlScene(g, n, clipPerControl);
            // Both records are cleared after the first frame, so the capture holds only the second
            // frame, whose glyphs are already in the atlas.
            context.chunks.clear();
            context.draws.clear();
            quorbel::test::DrawControlScene(g, n, clipPerControl);
            capture.chunks = std::move(context.chunks);
            // Each recorded draw counts as one batch of the captured frame.
            capture.batches = context.draws.size();
        }
        // Released while the capture context is still current. Current is cleared before the
        // context is destroyed at the end of the block.
        z::Graphics2DResources::ReleaseInstance();
        z::RenderContext::SetCurrent(nullptr);
    }
    return capture;
}

struct Timing
{
    double median = 0.0;
    double p95 = 0.0;
};

// One frame: clear, draw, swap, glFinish; its ms.
template <typename Draw>
double TimeFrame(z::RenderContext* context, Draw&& draw)
{
    // The timing spans BeginFrame to glFinish, so the swap and all outstanding GPU work fall
    // inside the frame.
    const auto start = std::chrono::steady_clock::now();
    context->BeginFrame();
    context->viewport = {0, 0, kWidth, kHeight};
    z::ClearState clear;
    // Only alpha is set on the clear colour, so the cleared frame is opaque.
    clear.color[3] = 1.0f;
    context->Clear(clear);
    draw();
    context->EndFrame();
    context->Present();
    z::ZGL::gl::glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Takes the samples by value so it can sort them. The median is at size / 2 and p95 at size * 95 /
// 100. kFrames keeps the vector non-empty.
Timing Summarise(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[(ms.size() * 95) / 100]};
}

void SceneOnGL(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const bool clipPerControl = state.range(1) != 0;
    // The capture runs first, with its own recording device and guard, and all of it is released
    // before the GL device is registered.
    const Capture capture = CaptureScene(n, clipPerControl);

    quorbel::test::RequirePrivateXServer();
    if (glfwInit() != GLFW_TRUE)
    {
        state.SkipWithError("glfwInit failed");
        return;
    }
    // Window hints are reset to GLFW's defaults before the device makes its window, and reset
    // again before terminating.
    glfwDefaultWindowHints();
    {
        quorbel::test::RenderDeviceGuard guard;
        // The device is looked up by the member's registry name. The dynamic_cast gives null when
        // registration fails or the instance is of another type, and either case leads to the skip
        // below.
        auto* device = z::ZGL::CheckAndRegisterRenderDevice()
                           ? dynamic_cast<z::ZGL::PdrRenderDevice*>(
                                 z::RenderDevice::GetInstanceByName(z::ZGL::member::kRegistryName))
                           : nullptr;
        std::unique_ptr<z::RenderContext> owned(device != nullptr ? device->CreateRenderContext({}) : nullptr);
        auto* context = static_cast<z::ZGL::PdrRenderContext*>(owned.get());
        if (context == nullptr)
        {
            state.SkipWithError("no GL device or context");
        }
        else
        {
            glfwSetWindowSize(context->nativeContext->window, kWidth, kHeight);
            glfwPollEvents();
            context->nativeContext->MakeCurrent();
            // Mesa takes the window's new size at the next buffer swap.
            glfwSwapBuffers(context->nativeContext->window);
            z::Resources::GetInstance()->LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary,
                                                                     z::kFrameworkShaderLibrarySize);
            {
                z::Graphics2D g(kWidth, kHeight, 16384, 65536);
                // The ceiling's buffers: static, uploaded at their first draw (during warm-up).
                std::vector<std::unique_ptr<z::VertexBuffer>> vertexBuffers;
                std::vector<std::unique_ptr<z::IndexBuffer>> indexBuffers;
                for (const Chunk& chunk : capture.chunks)
                {
                    // Each chunk gets its own static vertex and index buffer. The index element
                    // size of 2 matches the captured uint16_t indices.
                    auto vertices = std::make_unique<z::VertexBuffer>(
                        static_cast<int>(chunk.vertices.size()), static_cast<int>(sizeof(z::Graphics2D::Vertex)),
                        z::BufferUsage::STATIC, 1);
                    std::memcpy(vertices->Lock(1), chunk.vertices.data(),
                                chunk.vertices.size() * sizeof(z::Graphics2D::Vertex));
                    vertices->Unlock();
                    auto indices = std::make_unique<z::IndexBuffer>(static_cast<int>(chunk.indices.size()), 2,
                                                                    z::BufferUsage::STATIC, 1);
                    std::memcpy(indices->Lock(1), chunk.indices.data(), chunk.indices.size() * 2);
                    indices->Unlock();
                    vertexBuffers.push_back(std::move(vertices));
                    indexBuffers.push_back(std::move(indices));
                }

                // Overwritten on every frame, so it ends as the last frame's count.
                std::uint64_t drawCalls = 0;
                Timing scene;
                Timing ceiling;
                // Iterations(1) makes this body run once; all 330 frame pairs run inside it.
                for (auto _ : state)
                {
                    z::DrawState raw = g.GetDrawState();
                    // The scissor is switched off and the captured vertices are drawn whole, so
                    // per-control clipping costs only the scene frame.
                    raw.scissor.enabled = false;
                    z::Shader* fragment = raw.shaders[z::DrawState::FRAGMENT];
                    const auto drawScene = [&] { quorbel::test::DrawControlScene(g, n, clipPerControl); };
                    const auto drawCeiling = [&] {
                        // The fragment shader comes from Graphics2D's own draw state and is
                        // shared, so its texture is set again on every ceiling frame, after the
                        // scene frame that precedes it.
                        fragment->SetTexture("texture0", g.GetDefaultTexture());
                        for (std::size_t i = 0; i < vertexBuffers.size(); ++i)
                        {
                            raw.vertexBuffers[0] = vertexBuffers[i].get();
                            raw.indexBuffer = indexBuffers[i].get();
                            // One draw per chunk, covering all its indices from 0.
                            context->Draw(z::PrimitiveType::TRIANGLES, 0, indexBuffers[i]->count, raw, 1);
                        }
                    };
                    // Scene and ceiling frames alternate, so that both see the same load on a
                    // shared machine.
                    std::vector<double> sceneMs;
                    std::vector<double> ceilingMs;
                    for (int i = 0; i < kWarmUp + kFrames; ++i)
                    {
                        const double sceneFrame = TimeFrame(context, drawScene);
                        // Less the frame's clear.
                        drawCalls = context->drawCount - 1;
                        const double ceilingFrame = TimeFrame(context, drawCeiling);
                        if (i < kWarmUp)
                            continue;
                        sceneMs.push_back(sceneFrame);
                        ceilingMs.push_back(ceilingFrame);
                    }
                    scene = Summarise(std::move(sceneMs));
                    ceiling = Summarise(std::move(ceilingMs));
                    // With UseManualTime, the scene's median becomes the benchmark's reported
                    // time.
                    state.SetIterationTime(scene.median / 1000.0);
                }
                state.counters["median_ms"] = scene.median;
                state.counters["p95_ms"] = scene.p95;
                state.counters["drawCalls/frame"] = static_cast<double>(drawCalls);
                state.counters["batches/frame"] = static_cast<double>(capture.batches);
                // The last flush of a frame ends the frame rather than being forced by capacity,
                // hence the minus one.
                state.counters["capacityFlushes/frame"] = static_cast<double>(capture.chunks.size()) - 1.0;
                state.counters["raw_median_ms"] = ceiling.median;
                state.counters["raw_p95_ms"] = ceiling.p95;
                // Ratio of the medians; 0 when the ceiling median is zero.
                state.counters["x_raw"] = ceiling.median > 0.0 ? scene.median / ceiling.median : 0.0;
            }
            z::Graphics2DResources::ReleaseInstance();
        }
        // The context is dropped before the device instance is released.
        owned.reset();
        z::RenderDevice::ReleaseInstance();
    }
    glfwDefaultWindowHints();
    glfwTerminate();
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
    const char* threads = std::getenv("LP_NUM_THREADS");
    // 0: unset, llvmpipe takes one thread per core.
    state.counters["LP_NUM_THREADS"] = threads != nullptr ? std::atof(threads) : 0.0;
}

// Registered during static initialisation under a name that carries the member's registry name, so
// each compiled member reports separately. The 3 x 2 arguments give six runs, each a single
// iteration.
[[maybe_unused]] const bool registered = [] {
    benchmark::RegisterBenchmark((std::string("SceneOnGL/") + z::ZGL::member::kRegistryName).c_str(), SceneOnGL)
        ->ArgNames({"controls", "clipPerControl"})
        ->ArgsProduct({{100, 500, 2000}, {0, 1}})
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}
