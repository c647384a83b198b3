// The player's frame on GL3 under a private Xvfb with Mesa llvmpipe (LP_NUM_THREADS fixed, no
// vsync) at 1280 x 800: generated documents of 100, 500 and 2,000 controls, equal shares of
// BUTTON, LABEL, TEXT (200 wrapped characters), FADER, XY, RADIAL, ENCODER, RADAR and RADIO,
// and per 100 controls one GROUP of ten buttons, one 3-page PAGER and one 4 x 4 GRID. A frame
// is window events, the player's update, the document's update, RenderDocument, the GUI's
// drawing and the swap, timed to after glFinish; 60 warm-up frames, then 600. With "moving"
// every value changes each frame and LABEL and TEXT show a changing number; "still" changes
// nothing. Reported: median and p99 ms per frame, draw calls and vertices per frame.
#include "BVBuiltInFonts.h"
#include "BVControl.h"
#include "BVControlSurfaceView.h"
#include "BVDocument.h"
#include "Brev.h"
#include "PrivateXServer.h"
#include "TemporaryDirectory.h"

#include "z_App.h"
#include "z_GUI.h"
#include "z_GUILayout.h"
#include "z_Graphics2D.h"
#include "z_NotificationQueue.h"
#include "z_PdrDisplay.h"
#include "z_RenderContext.h"
#include "z_RenderDevice.h"
#include "z_Resources.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace z::gl3
{
bool CheckAndRegisterRenderDevice();
}

namespace
{

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kWarmUp = 60;
constexpr int kFrames = 600;

const BVControlType::Type kMix[] = {BVControlType::BUTTON, BVControlType::LABEL,  BVControlType::TEXT,
                                    BVControlType::FADER,  BVControlType::XY,     BVControlType::RADIAL,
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
        if (view && Brev::GetDocument())
        {
            view->Update();
            Brev::GetDocument()->Update();
            view->RenderDocument(*display->GetRenderContext(), *gui->GetGraphics2D());
        }
        gui->Render();
    }

    BVControlSurfaceView* view = nullptr;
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
        made.display = made.app->CreateDisplay(kWidth, kHeight);
        if (!made.display)
            return made;
        made.display->Show();
        glfwSwapInterval(0);
        const BVBuiltInFonts::Ids fonts = BVBuiltInFonts::Register(z::Graphics2D::fallbackFonts);
        Brev::SetFontIds(fonts.ubuntuRegular, fonts.dejaVuSansMono);
        Brev::SetMainDisplay(made.display);
        Brev::SetEditorActive(false);
        z::GUI* gui = made.display->GetGUI();
        gui->SetSize(float(kWidth), float(kHeight));
        gui->SetLayout(new z::GUILayoutStack());
        made.view = new BVControlSurfaceView();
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
    document->SetSize(float(kWidth), float(kHeight));
    const int columns = int(std::ceil(std::sqrt(double(n) * kWidth / kHeight)));
    const int rows = (n + columns - 1) / columns;
    const float w = float(kWidth) / float(columns);
    const float h = float(kHeight) / float(rows);
    int simple = 0;
    for (int i = 0; i < n; ++i)
    {
        const z::Rectangle<float> frame(float(i % columns) * w + 1, float(i / columns) * h + 1, w - 2, h - 2);
        const int slot = i % 100;
        if (slot == 97)
        {
            Poco::AutoPtr<BVControl> group = Make(*document->root, BVControlType::GROUP, frame);
            for (int k = 0; k < 10; ++k)
                moving.push_back(Make(*group, BVControlType::BUTTON,
                                      {float(k % 5) * (frame.w / 5), float(k / 5) * (frame.h / 2), frame.w / 5,
                                       frame.h / 2}));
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
            Poco::AutoPtr<BVControl> control = Make(*document->root, kMix[simple++ % 9], frame);
            if (control->GetType() == BVControlType::TEXT)
                control->SetValue("text", kWords.substr(0, 190), 1);
            moving.push_back(control);
        }
    }
    return document;
}

void Move(std::vector<Poco::AutoPtr<BVControl>>& controls, int frame)
{
    for (std::size_t i = 0; i < controls.size(); ++i)
    {
        BVControl& control = *controls[i];
        const float v = std::fmod(float(frame) * 0.013f + float(i) * 0.071f, 1.0f);
        switch (control.GetType())
        {
        case BVControlType::LABEL: control.SetValue("text", std::to_string(frame + int(i)), 1); break;
        case BVControlType::TEXT:
            control.SetValue("text", kWords.substr(0, 190) + std::to_string(1000000000 + frame + int(i)), 1);
            break;
        case BVControlType::RADIO: control.SetValue("x", int(v * 5.0f), 1); break;
        case BVControlType::XY:
        case BVControlType::RADAR:
        case BVControlType::ENCODER:
            control.SetValue("x", v, 1);
            control.SetValue("y", 1.0f - v, 1);
            break;
        default: control.SetValue("x", v, 1); break;
        }
    }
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
    const bool moving = state.range(1) != 0;
    std::vector<Poco::AutoPtr<BVControl>> controls;
    Brev::SetDocument(Generate(n, controls));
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
            if (moving)
                Move(controls, frame);
            const auto start = std::chrono::steady_clock::now();
            player.app->Update();
            player.app->Render();
            player.finish();
            const double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                                       .count();
            if (frame < kWarmUp)
                continue;
            ms.push_back(elapsed);
            draws += context->drawCount;
            vertices += context->elementCount;
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[(ms.size() * 99) / 100];
    state.counters["draws_per_frame"] = double(draws) / kFrames;
    state.counters["vertices_per_frame"] = double(vertices) / kFrames;
    static bool printed = false;
    if (!printed)
    {
        printed = true;
        const char* threads = std::getenv("LP_NUM_THREADS");
        std::printf("player bench: %dx%d, GL3 on Mesa llvmpipe, LP_NUM_THREADS=%s, swap interval 0; mix per 100: "
                    "97 of BUTTON LABEL TEXT FADER XY RADIAL ENCODER RADAR RADIO in turn, 1 GROUP of 10 buttons, "
                    "1 PAGER of 3 pages, 1 GRID 4x4 of faders\n",
                    kWidth, kHeight, threads ? threads : "unset");
    }
    Brev::SetDocument(Poco::AutoPtr<BVDocument>());
}

BENCHMARK(PlayerFrame)
    ->ArgsProduct({{100, 500, 2000}, {1, 0}})
    ->ArgNames({"controls", "moving"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}
