// The player's frame on GL3 under a private Xvfb with Mesa llvmpipe (LP_NUM_THREADS fixed, no
// vsync) at 1280 x 800: generated documents of 100, 500 and 2,000 controls, equal shares of
// BUTTON, LABEL, TEXT (200 wrapped characters), FADER, XY, RADIAL, ENCODER, RADAR and RADIO,
// and per 100 controls one GROUP of ten buttons, one 3-page PAGER and one 4 x 4 GRID. A frame
// is window events, the player's update, the document's update, RenderDocument, the GUI's
// drawing and the swap, timed to after glFinish; 60 warm-up frames, then 600. As in the program,
// a window frame like the one on screen is neither drawn nor swapped (the floor below draws each). With "moving"
// every value changes each frame and LABEL and TEXT show a changing number; "still" changes
// nothing; "moving" 10 changes the first ten. Reported: median and p99 ms per frame, draw calls,
// vertices (elements drawn, as the context counts them) and heap allocations per frame (operator
// new on the main thread during the frame's update and render, the mix's own changes left out),
// the share of frames whose document went straight into the window, as the application
// draws it, rather than through the player's texture, the share of those drawn over the kept
// still parts of controls, and how many controls' still parts were kept.
//
// PlayerGeometry is the CPU alone: the controls of the moving mix built into Graphics2D and
// flushed into a context that draws nothing, timed in the thread's own CPU time. PlayerVerticesPerType: the elements one control of
// each type costs at 200 x 200 pixels and at the 500 mix's cell size, and the mix's mean.
//
// PlayerFloor is the floor beside it: the triangles the player's controls gave Graphics2D for
// one frame, flush by flush, written back into the window's Graphics2D and flushed each frame
// with the same clips, textures and shaders, without the player, the document or the GUI.
// PlayerFloorByShape keeps one kind of triangle of that frame (the others collapse onto a
// point) to show what each kind costs; both report the triangles kept, their area and the
// 4 x 4 pixel blocks they cover.
#include "AllocationCount.h"
#include "FrameCounts.h"
#include "BVBuiltInFonts.h"
#include "BVControl.h"
#include "BVControlSurfaceView.h"
#include "BVDocument.h"
#include "BVRenderer.h"
#include "Brev.h"
#include "PrivateXServer.h"
#include "TemporaryDirectory.h"

#include "z_App.h"
#include "z_Buffer.h"
#include "z_Config.h"
#include "z_GUI.h"
#include "z_GUILayout.h"
#include "z_Graphics2D.h"
#include "z_NotificationQueue.h"
#include "z_PdrDisplay.h"
#include "z_RenderContext.h"
#include "z_RenderDevice.h"
#include "z_RenderState.h"
#include "z_Resources.h"
#include "z_Shader.h"
#include "z_ShaderParameterValue.h"
#include "z_Texture2D.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <benchmark/benchmark.h>

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace z::gl3
{
bool CheckAndRegisterRenderDevice();
}

namespace
{

constexpr int kPlayerWidth = 1280;
constexpr int kPlayerHeight = 800;
using quorbel::bench::kFrames;
using quorbel::bench::kWarmUp;

const BVControlType::Type kPlayerMix[] = {BVControlType::BUTTON,  BVControlType::LABEL, BVControlType::TEXT,
                                          BVControlType::FADER,   BVControlType::XY,    BVControlType::RADIAL,
                                          BVControlType::ENCODER, BVControlType::RADAR, BVControlType::RADIO};

const std::string kWords = "The quick brown fox jumps over the lazy dog while the mixer fades the lights down "
                           "and the stage manager calls the next cue from the prompt corner of the theatre ";

class PlayerApp : public z::App
{
public:
    PlayerApp() : z::App(z::AppIdentity{"org.quorbel.bench", "QuorbelPlayerBench", z::Version(1, 0, 0, 0)}) {}

    void OnRender(z::PdrDisplay* display) override
    {
        z::GUI* gui = display->GetGUI();
        if (drawInstead)
        {
            drawInstead(*display->GetRenderContext(), *gui->GetGraphics2D());
            return;
        }
        if (view && Brev::GetDocument())
        {
            view->Update();
            Brev::GetDocument()->Update();
            view->RenderDocument(*display->GetRenderContext(), *gui->GetGraphics2D());
        }
        gui->Render();
    }

    BVControlSurfaceView* view = nullptr;
    // Set: the frame draws this instead of the player and the GUI.
    std::function<void(z::RenderContext&, z::Graphics2D&)> drawInstead;
};

struct Player
{
    PlayerApp* app = nullptr;
    z::PdrDisplay* display = nullptr;
    BVControlSurfaceView* view = nullptr;
    void (*finish)() = nullptr;
};

// One window and player for the whole program.
Player& ThePlayer()
{
    static Player player = [] {
        Player made;
        quorbel::test::RequirePrivateXServer();
        setenv("LP_NUM_THREADS", "2", 0);
        static quorbel::test::TemporaryDirectory home;
        setenv("HOME", home.Path().c_str(), 1);
        made.app = new PlayerApp();
        static z::NotificationQueue queue;
        made.app->SetNotificationQueue(&queue);
        Brev::EnterPlayerDefaults(made.app->GetConfig());
        if (!z::gl3::CheckAndRegisterRenderDevice())
            return made;
        z::RenderDevice::PreferredNames = {"GL3"};
        if (!z::RenderDevice::GetInstance(true))
            return made;
        z::Resources::GetInstance()->LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary,
                                                                 z::kFrameworkShaderLibrarySize);
        made.display = made.app->CreateDisplay(kPlayerWidth, kPlayerHeight);
        if (!made.display)
            return made;
        made.display->Show();
        glfwSwapInterval(0);
        const BVBuiltInFonts::Ids fonts = BVBuiltInFonts::Register(z::Graphics2D::fallbackFonts);
        Brev::SetFontIds(fonts.ubuntuRegular, fonts.dejaVuSansMono);
        Brev::SetMainDisplay(made.display);
        Brev::SetEditorActive(false);
        z::GUI* gui = made.display->GetGUI();
        gui->SetSize(float(kPlayerWidth), float(kPlayerHeight));
        gui->SetLayout(new z::GUILayoutStack());
        made.view = new BVControlSurfaceView();
        // As the application draws it.
        made.view->SetDrawingDirect(true);
        gui->AddView(made.view);
        made.view->release();
        Brev::SetPlayerView(made.view);
        made.app->view = made.view;
        made.finish = reinterpret_cast<void (*)()>(glfwGetProcAddress("glFinish"));
        return made;
    }();
    return player;
}

Poco::AutoPtr<BVControl> Make(BVControl& parent, BVControlType::Type type, const z::Rectangle<float>& frame)
{
    Poco::AutoPtr<BVControl> control(new BVControl(type, frame, z::ColorRGBA(0.2f, 0.6f, 1.0f, 1.0f)));
    parent.AddChild(control);
    return control;
}

// n controls in a grid of cells over the document; per 100 three of them are containers.
Poco::AutoPtr<BVDocument> Generate(int n, std::vector<Poco::AutoPtr<BVControl>>& moving)
{
    Poco::AutoPtr<BVDocument> document(new BVDocument());
    document->SetSize(float(kPlayerWidth), float(kPlayerHeight));
    const int columns = int(std::ceil(std::sqrt(double(n) * kPlayerWidth / kPlayerHeight)));
    const int rows = (n + columns - 1) / columns;
    const float w = float(kPlayerWidth) / float(columns);
    const float h = float(kPlayerHeight) / float(rows);
    int simple = 0;
    for (int i = 0; i < n; ++i)
    {
        const z::Rectangle<float> frame(float(i % columns) * w + 1, float(i / columns) * h + 1, w - 2, h - 2);
        const int slot = i % 100;
        if (slot == 97)
        {
            Poco::AutoPtr<BVControl> group = Make(*document->root, BVControlType::GROUP, frame);
            for (int k = 0; k < 10; ++k)
                moving.push_back(
                    Make(*group, BVControlType::BUTTON,
                         {float(k % 5) * (frame.w / 5), float(k / 5) * (frame.h / 2), frame.w / 5, frame.h / 2}));
        }
        else if (slot == 98)
        {
            Poco::AutoPtr<BVControl> pager = Make(*document->root, BVControlType::PAGER, frame);
            for (int k = 0; k < 3; ++k)
                Make(*pager, BVControlType::GROUP, {0, 0, frame.w, frame.h});
            pager->UpdateGrid();
        }
        else if (slot == 99)
        {
            Poco::AutoPtr<BVControl> grid = Make(*document->root, BVControlType::GRID, frame);
            grid->SetProperty("gridX", 4);
            grid->SetProperty("gridY", 4);
            grid->UpdateGrid();
            for (const Poco::AutoPtr<BVControl>& cell : grid->GetChildren())
                moving.push_back(cell);
        }
        else
        {
            Poco::AutoPtr<BVControl> control = Make(*document->root, kPlayerMix[simple++ % 9], frame);
            if (control->GetType() == BVControlType::TEXT)
                control->SetValue("text", kWords.substr(0, 190), 1);
            moving.push_back(control);
        }
    }
    return document;
}

// Changes the first count controls (all when count is negative).
void Move(std::vector<Poco::AutoPtr<BVControl>>& controls, int frame, int count = -1)
{
    const std::size_t n = count < 0 ? controls.size() : std::min(controls.size(), std::size_t(count));
    for (std::size_t i = 0; i < n; ++i)
    {
        BVControl& control = *controls[i];
        const float v = std::fmod(float(frame) * 0.013f + float(i) * 0.071f, 1.0f);
        switch (control.GetType())
        {
        case BVControlType::LABEL:
            control.SetValue("text", std::to_string(frame + int(i)), 1);
            break;
        case BVControlType::TEXT:
            control.SetValue("text", kWords.substr(0, 190) + std::to_string(1000000000 + frame + int(i)), 1);
            break;
        case BVControlType::RADIO:
            control.SetValue("x", int(v * 5.0f), 1);
            break;
        case BVControlType::XY:
        case BVControlType::RADAR:
        case BVControlType::ENCODER:
            control.SetValue("x", v, 1);
            control.SetValue("y", 1.0f - v, 1);
            break;
        default:
            control.SetValue("x", v, 1);
            break;
        }
    }
}

// Once per program: the mix, the window and what Mesa runs with, so that another program can
// be run alike.
void PrintSettings()
{
    static bool printed = false;
    if (printed)
        return;
    printed = true;
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(glfwGetProcAddress("glGetString"));
    const auto text = [&](unsigned name) {
        const unsigned char* value = getString ? getString(name) : nullptr;
        return value ? reinterpret_cast<const char*>(value) : "?";
    };
    const char* threads = std::getenv("LP_NUM_THREADS");
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    const int allowed = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : -1;
    std::printf("player bench: window %dx%d, document %dx%d, GL3 back end, swap interval 0 (no vsync)\n"
                "  GL_RENDERER %s; GL_VERSION %s\n"
                "  LP_NUM_THREADS=%s, GALLIUM_DRIVER=%s, CPUs allowed %d\n"
                "  mix per 100 controls: 97 of BUTTON LABEL TEXT FADER XY RADIAL ENCODER RADAR RADIO in turn "
                "(TEXT 200 wrapped characters), 1 GROUP of 10 buttons, 1 PAGER of 3 pages, 1 GRID 4x4 of faders\n"
                "  frame: events, updates, RenderDocument, GUI, swap, glFinish; %d warm-up frames, then %d\n",
                kPlayerWidth, kPlayerHeight, kPlayerWidth, kPlayerHeight, text(0x1F01), text(0x1F02),
                threads ? threads : "unset", std::getenv("GALLIUM_DRIVER") ? std::getenv("GALLIUM_DRIVER") : "unset",
                allowed, kWarmUp, kFrames);
}

void Report(benchmark::State& state, std::vector<double>& ms, std::uint64_t draws, std::uint64_t vertices,
            std::uint64_t allocated = 0)
{
    state.counters["allocations_per_frame"] = double(allocated) / kFrames;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[(ms.size() * 99) / 100];
    state.counters["draws_per_frame"] = double(draws) / kFrames;
    state.counters["vertices_per_frame"] = double(vertices) / kFrames;
    PrintSettings();
}

void PlayerFrame(benchmark::State& state)
{
    Player& player = ThePlayer();
    if (!player.display || !player.finish)
    {
        state.SkipWithError("no GL3 window");
        return;
    }
    const int n = int(state.range(0));
    const int moving = int(state.range(1));
    player.app->SetDrawOnlyChangedFrames(true);
    std::vector<Poco::AutoPtr<BVControl>> controls;
    Brev::SetDocument(Generate(n, controls));
    z::RenderContext* context = player.display->GetRenderContext();
    std::vector<double> ms;
    ms.reserve(std::size_t(kFrames));
    std::uint64_t draws = 0;
    std::uint64_t vertices = 0;
    std::uint64_t allocated = 0;
    int direct = 0;
    int layered = 0;
    for (auto _ : state)
    {
        ms.clear();
        draws = 0;
        vertices = 0;
        allocated = 0;
        direct = 0;
        layered = 0;
        for (int frame = 0; frame < kWarmUp + kFrames; ++frame)
        {
            if (moving != 0)
                Move(controls, frame, moving);
            quorbel::bench::allocationCount = 0;
            quorbel::bench::countAllocations = true;
            const auto start = std::chrono::steady_clock::now();
            player.app->Update();
            player.app->Render();
            player.finish();
            quorbel::bench::countAllocations = false;
            const double elapsed =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (frame < kWarmUp)
                continue;
            allocated += std::uint64_t(quorbel::bench::allocationCount);
            ms.push_back(elapsed);
            draws += context->drawCount;
            vertices += context->elementCount;
            direct += player.view->IsDrawingDirect() ? 1 : 0;
            layered += player.view->IsDrawingDirect() && player.view->GetUnderLayer().IsInUse() ? 1 : 0;
        }
    }
    Report(state, ms, draws, vertices, allocated);
    // Frames whose document went straight into the window rather than through the texture, and
    // of those the ones drawn over the controls' kept still parts.
    state.counters["direct_frames"] = double(direct) / kFrames;
    state.counters["layered_frames"] = double(layered) / kFrames;
    // The layer is built by the first such frame; without one it is another document's.
    state.counters["controls_kept"] = layered > 0 ? double(player.view->GetUnderLayer().GetKeptCount()) : 0.0;
    Brev::SetDocument(Poco::AutoPtr<BVDocument>());
    player.app->SetDrawOnlyChangedFrames(false);
}

// The triangles of one frame, as each Graphics2D flush handed them to the context, the
// indices in the order the batches were drawn.
struct RecordedFlush
{
    struct Batch
    {
        int count;
        z::Rectangle<std::int32_t> scissor;
        z::Graphics2D::ShaderId shader;
        z::Texture2D* texture;
        bool opaque;
    };
    std::vector<z::Graphics2D::Vertex> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<Batch> batches;
    // Every index the flush wrote has been drawn.
    bool complete = false;
};

// A context that draws nothing and copies what each draw of a Graphics2D reads; a flush's
// batches together draw each index it wrote once, not always in the order written.
class RecordingContext : public z::RenderContext
{
public:
    RecordingContext(const z::Graphics2D& source) : z::RenderContext(nullptr, {}), source(source) {}

    void BindVertexBuffer(z::VertexBuffer*) override {}
    void BindIndexBuffer(z::IndexBuffer*) override {}
    void UpdateTexture(z::TextureResource*, int, int, int, int, int, int, const void*) override {}
    void UpdateTextureRegion(z::TextureResource*, int, int, int, int, int, int, const void*) override {}
    void Present() override {}
    void Clear(const z::ClearState&) override {}

    void Draw(int, int first, int count, const z::DrawState& state, int) override
    {
        if (flushes.empty() || flushes.back().complete)
        {
            RecordedFlush& started = flushes.emplace_back();
            const auto* vertices = reinterpret_cast<const z::Graphics2D::Vertex*>(state.vertexBuffers[0]->GetData());
            started.vertices.assign(vertices,
                                    vertices + state.vertexBuffers[0]->usedBytes / sizeof(z::Graphics2D::Vertex));
        }
        RecordedFlush& flush = flushes.back();
        const auto* indices = reinterpret_cast<const std::uint16_t*>(state.indexBuffer->GetData());
        flush.indices.insert(flush.indices.end(), indices + first, indices + first + count);
        flush.complete = flush.indices.size() * sizeof(std::uint16_t) >= state.indexBuffer->usedBytes;
        z::Shader* fragment = state.shaders[z::DrawState::FRAGMENT];
        z::Graphics2D::ShaderId shader = z::Graphics2D::SHADER_FRAGMENT;
        for (int id = 0; id < z::Graphics2D::SHADER_COUNT; ++id)
            if (source.GetShader(z::Graphics2D::ShaderId(id)) == fragment)
                shader = z::Graphics2D::ShaderId(id);
        const z::ShaderParameterValue* texture = fragment ? fragment->FindParameter("texture0") : nullptr;
        flush.batches.push_back({count,
                                 {state.scissor.x, state.scissor.y, state.scissor.width, state.scissor.height},
                                 shader,
                                 texture ? dynamic_cast<z::Texture2D*>(texture->GetTexture()) : nullptr,
                                 !state.blend.enabled});
    }

    const z::Graphics2D& source;
    std::vector<RecordedFlush> flushes;
};

// Set up as the player's RenderDocument sets up its drawing: clips in the geometry, the
// largest buffers.
void AsThePlayerDraws(z::Graphics2D& graphics)
{
    graphics.SetCapacities(z::Graphics2D::kLargestBufferVertices, z::Graphics2D::kLargestBufferIndices);
    graphics.SetClipInGeometry(true);
}

// The player's controls of the current document drawn once, at the player's scale of 1.
std::vector<RecordedFlush> RecordControls()
{
    z::Graphics2D graphics(kPlayerWidth, kPlayerHeight, z::Graphics2D::kBufferVertices, z::Graphics2D::kBufferIndices);
    AsThePlayerDraws(graphics);
    RecordingContext recorder(graphics);
    z::RenderContext* previous = z::RenderContext::GetCurrent();
    z::RenderContext::SetCurrent(&recorder);
    graphics.Reset();
    BVRenderer::GetInstance()->DrawControls(Brev::GetDocument()->root->GetChildren(), graphics, {0.0f, 0.0f},
                                            z::Rectangle<float>(), 1.0f);
    graphics.Flush();
    z::RenderContext::SetCurrent(previous);
    return std::move(recorder.flushes);
}

// Writes each recorded flush into the Graphics2D's own buffers and flushes it.
void Replay(const std::vector<RecordedFlush>& flushes, z::RenderContext& context, z::Graphics2D& g)
{
    z::ClearState clear;
    clear.color[3] = 1.0f;
    context.Clear(clear);
    g.SetViewport({0, 0, kPlayerWidth, kPlayerHeight});
    g.SetContentScale(1.0f);
    // Room for the player's flushes; the GUI's capacities come back at the end.
    const unsigned vertexCapacity = g.GetVertexCapacity();
    const unsigned indexCapacity = g.GetIndexCapacity();
    g.SetCapacities(z::Graphics2D::kLargestBufferVertices, z::Graphics2D::kLargestBufferIndices);
    g.Reset();
    const z::Rectangle<std::int32_t> whole(0, 0, kPlayerWidth, kPlayerHeight);
    z::VertexBuffer* vertexBuffer = g.GetDrawState().vertexBuffers[0];
    z::IndexBuffer* indexBuffer = g.GetDrawState().indexBuffer;
    for (const RecordedFlush& flush : flushes)
    {
        std::memcpy(vertexBuffer->Lock(1), flush.vertices.data(),
                    flush.vertices.size() * sizeof(z::Graphics2D::Vertex));
        std::memcpy(indexBuffer->Lock(1), flush.indices.data(), flush.indices.size() * sizeof(std::uint16_t));
        vertexBuffer->Unlock();
        indexBuffer->Unlock();
        unsigned vertices = unsigned(flush.vertices.size());
        for (const RecordedFlush::Batch& batch : flush.batches)
        {
            const bool clipped = !(batch.scissor == whole);
            if (clipped)
                g.PushClipRectAbsolute(batch.scissor);
            z::Shader* shader = batch.shader == z::Graphics2D::SHADER_FRAGMENT ? nullptr : g.GetShader(batch.shader);
            g.QueueBatch(vertices, unsigned(batch.count), batch.texture, shader, batch.opaque);
            vertices = 0;
            if (clipped)
                g.PopClipRect();
        }
        g.Flush();
    }
    g.SetCapacities(vertexCapacity, indexCapacity);
}

// The kinds of triangle the fragment shaders tell apart by their vertices: rounded fills and
// discs, bands inside a rounded outline (rings, arcs, outlines, corner marks), bands shaded
// across (lines, ticks, spokes), and the rest: glyphs and solid fills (the band (0, -1)).
enum ShapeKind
{
    ROUNDED_FILLS,
    ROUNDED_BANDS,
    BANDS,
    GLYPHS_AND_FILLS,
    ALL_SHAPES,
    NO_SHAPES
};

ShapeKind KindOf(const z::Graphics2D::Vertex& v)
{
    // Circles around a centre are rings; a box without corner radius, filled, is a feathered line.
    if (v.boxR < 0.0f)
        return ROUNDED_BANDS;
    if (v.boxR == 1.0f && v.boxBand == 0.0f)
        return BANDS;
    if (v.boxR > 0.0f)
        return v.boxBand > 0.0f ? ROUNDED_BANDS : ROUNDED_FILLS;
    if (v.u == 0.0f && v.v == -1.0f)
        return GLYPHS_AND_FILLS;
    return v.v < 0.0f ? BANDS : GLYPHS_AND_FILLS;
}

// What the kept triangles cover: their area, and the 4 x 4 pixel blocks holding at least one
// pixel centre inside them, for which a software rasterizer runs the fragment code once.
struct Coverage
{
    double triangles = 0.0;
    double area = 0.0;
    double blocks = 0.0;
};

void AddCoverage(Coverage& coverage, const z::Graphics2D::Vertex& a, const z::Graphics2D::Vertex& b,
                 const z::Graphics2D::Vertex& c, std::vector<std::uint32_t>& scratch)
{
    const auto edge = [](const z::Graphics2D::Vertex& p, const z::Graphics2D::Vertex& q, float x, float y) {
        return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
    };
    const float twice = edge(a, b, c.x, c.y);
    coverage.triangles += 1.0;
    coverage.area += std::fabs(twice) / 2.0;
    const float sign = twice > 0.0f ? 1.0f : -1.0f;
    const int x0 = std::max(int(std::floor(std::min({a.x, b.x, c.x}))), 0);
    const int x1 = std::min(int(std::ceil(std::max({a.x, b.x, c.x}))), kPlayerWidth);
    const int y0 = std::max(int(std::floor(std::min({a.y, b.y, c.y}))), 0);
    const int y1 = std::min(int(std::ceil(std::max({a.y, b.y, c.y}))), kPlayerHeight);
    scratch.clear();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const float px = float(x) + 0.5f;
            const float py = float(y) + 0.5f;
            if (sign * edge(a, b, px, py) >= 0.0f && sign * edge(b, c, px, py) >= 0.0f &&
                sign * edge(c, a, px, py) >= 0.0f)
                scratch.push_back(std::uint32_t(y >> 2) << 16 | std::uint32_t(x >> 2));
        }
    std::sort(scratch.begin(), scratch.end());
    coverage.blocks += double(std::unique(scratch.begin(), scratch.end()) - scratch.begin());
}

// Keeps the triangles of one kind; the others collapse onto a point, which the rasterizer
// drops at setup.
Coverage KeepOnly(std::vector<RecordedFlush>& flushes, ShapeKind kind)
{
    Coverage coverage;
    std::vector<std::uint32_t> scratch;
    for (RecordedFlush& flush : flushes)
        for (std::size_t i = 0; i + 2 < flush.indices.size(); i += 3)
        {
            const z::Graphics2D::Vertex& a = flush.vertices[flush.indices[i]];
            if (kind == ALL_SHAPES || KindOf(a) == kind)
                AddCoverage(coverage, a, flush.vertices[flush.indices[i + 1]], flush.vertices[flush.indices[i + 2]],
                            scratch);
            else
                flush.indices[i + 1] = flush.indices[i + 2] = flush.indices[i];
        }
    return coverage;
}

void FloorFrames(benchmark::State& state, ShapeKind kind)
{
    Player& player = ThePlayer();
    if (!player.display || !player.finish)
    {
        state.SkipWithError("no GL3 window");
        return;
    }
    std::vector<Poco::AutoPtr<BVControl>> controls;
    Brev::SetDocument(Generate(int(state.range(0)), controls));
    Move(controls, 0);
    // The player's own frames first, so that every glyph is in the atlas before recording.
    for (int frame = 0; frame < 3; ++frame)
    {
        player.app->Update();
        player.app->Render();
    }
    std::vector<RecordedFlush> flushes = RecordControls();
    const Coverage coverage = KeepOnly(flushes, kind);
    player.app->drawInstead = [&](z::RenderContext& context, z::Graphics2D& g) { Replay(flushes, context, g); };
    z::RenderContext* context = player.display->GetRenderContext();
    std::vector<double> ms;
    std::uint64_t draws = 0;
    std::uint64_t vertices = 0;
    for (auto _ : state)
    {
        ms.clear();
        draws = 0;
        vertices = 0;
        for (int frame = 0; frame < kWarmUp + kFrames; ++frame)
        {
            const auto start = std::chrono::steady_clock::now();
            player.app->Render();
            player.finish();
            const double elapsed =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (frame < kWarmUp)
                continue;
            ms.push_back(elapsed);
            draws += context->drawCount;
            vertices += context->elementCount;
        }
    }
    player.app->drawInstead = nullptr;
    state.counters["flushes"] = double(flushes.size());
    state.counters["triangles"] = coverage.triangles;
    state.counters["area_px"] = coverage.area;
    state.counters["blocks_4x4"] = coverage.blocks;
    Report(state, ms, draws, vertices);
    Brev::SetDocument(Poco::AutoPtr<BVDocument>());
}

void PlayerFloor(benchmark::State& state)
{
    FloorFrames(state, ALL_SHAPES);
}

void PlayerFloorByShape(benchmark::State& state)
{
    FloorFrames(state, ShapeKind(state.range(1)));
}

BENCHMARK(PlayerFloor)
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->ArgNames({"controls"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// shape: 0 rounded fills, 1 rounded bands, 2 bands, 3 atlas lookups, 5 none (clear and swap).
BENCHMARK(PlayerFloorByShape)
    ->ArgsProduct({{100, 500}, {ROUNDED_FILLS, ROUNDED_BANDS, BANDS, GLYPHS_AND_FILLS, NO_SHAPES}})
    ->ArgNames({"controls", "shape"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// "moving" -1: every control changes each frame; 10: the first ten; 0: none.
BENCHMARK(PlayerFrame)
    ->Args({100, -1})
    ->Args({500, -1})
    ->Args({2000, -1})
    ->Args({500, 10})
    ->Args({100, 0})
    ->Args({500, 0})
    ->Args({2000, 0})
    ->ArgNames({"controls", "moving"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// CPU time of the calling thread in ms: what a busy machine's other work does not add.
double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A context that takes the batches and draws nothing: what building the geometry costs alone.
class NullContext : public z::RenderContext
{
public:
    NullContext() : z::RenderContext(nullptr, {}) {}

    void BindVertexBuffer(z::VertexBuffer*) override {}
    void BindIndexBuffer(z::IndexBuffer*) override {}
    void UpdateTexture(z::TextureResource*, int, int, int, int, int, int, const void*) override {}
    void UpdateTextureRegion(z::TextureResource*, int, int, int, int, int, int, const void*) override {}
    void Present() override {}
    void Clear(const z::ClearState&) override {}
    void Draw(int, int, int count, const z::DrawState&, int) override { elements += std::uint64_t(count); }

    std::uint64_t elements = 0;
};

void PlayerGeometry(benchmark::State& state)
{
    Player& player = ThePlayer();
    if (!player.display)
    {
        state.SkipWithError("no GL3 window");
        return;
    }
    std::vector<Poco::AutoPtr<BVControl>> controls;
    Brev::SetDocument(Generate(int(state.range(0)), controls));
    // Glyphs into the atlas first, through the player's own frames.
    for (int frame = 0; frame < 3; ++frame)
    {
        Move(controls, frame);
        player.app->Update();
        player.app->Render();
    }
    z::Graphics2D graphics(kPlayerWidth, kPlayerHeight, z::Graphics2D::kBufferVertices, z::Graphics2D::kBufferIndices);
    AsThePlayerDraws(graphics);
    NullContext nothing;
    z::RenderContext* previous = z::RenderContext::GetCurrent();
    z::RenderContext::SetCurrent(&nothing);
    std::vector<double> ms;
    ms.reserve(std::size_t(kFrames));
    std::uint64_t allocated = 0;
    for (auto _ : state)
    {
        for (int frame = 0; frame < kWarmUp + kFrames; ++frame)
        {
            Move(controls, frame);
            quorbel::bench::allocationCount = 0;
            quorbel::bench::countAllocations = true;
            const double start = ThreadMilliseconds();
            graphics.Reset();
            BVRenderer::GetInstance()->DrawControls(Brev::GetDocument()->root->GetChildren(), graphics, {0.0f, 0.0f},
                                                    z::Rectangle<float>(), 1.0f);
            graphics.Flush();
            quorbel::bench::countAllocations = false;
            const double elapsed = ThreadMilliseconds() - start;
            if (frame < kWarmUp)
            {
                nothing.elements = 0;
                continue;
            }
            allocated += std::uint64_t(quorbel::bench::allocationCount);
            ms.push_back(elapsed);
        }
    }
    z::RenderContext::SetCurrent(previous);
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["vertices_per_frame"] = double(nothing.elements) / kFrames;
    state.counters["allocations_per_frame"] = double(allocated) / kFrames;
    Brev::SetDocument(Poco::AutoPtr<BVDocument>());
}

BENCHMARK(PlayerGeometry)->Arg(100)->Arg(500)->ArgNames({"controls"})->Iterations(1)->Unit(benchmark::kMillisecond);

// The elements (indices) and vertices of one frame of the current document, all flushes summed.
struct Counted
{
    double elements = 0.0;
    double vertices = 0.0;
};

Counted RecordedElements()
{
    Counted counted;
    for (const RecordedFlush& flush : RecordControls())
    {
        counted.vertices += double(flush.vertices.size());
        for (const RecordedFlush::Batch& batch : flush.batches)
            counted.elements += batch.count;
    }
    return counted;
}

void PlayerVerticesPerType(benchmark::State& state)
{
    Player& player = ThePlayer();
    if (!player.display)
    {
        state.SkipWithError("no GL3 window");
        return;
    }
    static const char* const kNames[] = {"BUTTON", "LABEL",   "TEXT",  "FADER", "XY",
                                         "RADIAL", "ENCODER", "RADAR", "RADIO"};
    // The 500 mix's cell: 29 columns over 1280 pixels, less the 2-pixel gap.
    const float cell = float(kPlayerWidth) / 29.0f - 2.0f;
    for (auto _ : state)
    {
        for (const float size : {200.0f, cell})
        {
            const std::string suffix = size == 200.0f ? "_200px" : "_cell";
            for (int t = 0; t <= 9; ++t)
            {
                Poco::AutoPtr<BVDocument> document(new BVDocument());
                document->SetSize(float(kPlayerWidth), float(kPlayerHeight));
                if (t < 9)
                {
                    Poco::AutoPtr<BVControl> control = Make(*document->root, kPlayerMix[t], {1, 1, size, size});
                    if (kPlayerMix[t] == BVControlType::TEXT)
                        control->SetValue("text", kWords.substr(0, 190), 1);
                    control->SetValue("x", 0.4f, 1);
                    control->SetValue("y", 0.7f, 1);
                }
                else
                {
                    Poco::AutoPtr<BVControl> grid = Make(*document->root, BVControlType::GRID, {1, 1, size, size});
                    grid->SetProperty("gridX", 4);
                    grid->SetProperty("gridY", 4);
                    grid->UpdateGrid();
                }
                Brev::SetDocument(document);
                // The text's glyphs into the atlas first.
                player.app->Update();
                player.app->Render();
                const Counted counted = RecordedElements();
                const std::string name = std::string(t < 9 ? kNames[t] : "GRID4x4") + suffix;
                state.counters[name] = counted.elements;
                state.counters[name + "_vertices"] = counted.vertices;
            }
        }
        std::vector<Poco::AutoPtr<BVControl>> controls;
        Brev::SetDocument(Generate(500, controls));
        Move(controls, 0);
        player.app->Update();
        player.app->Render();
        const Counted mix = RecordedElements();
        state.counters["mix500_mean_per_control"] = mix.elements / 500.0;
        state.counters["mix500_mean_per_control_vertices"] = mix.vertices / 500.0;
    }
    Brev::SetDocument(Poco::AutoPtr<BVDocument>());
}

BENCHMARK(PlayerVerticesPerType)->Iterations(1);

}
