// The reference beside the player's frame benchmark: Dear ImGui (Debian's libimgui-dev, its GLFW
// and OpenGL 3 back ends) in the same kind of window, a private Xvfb with Mesa llvmpipe
// (LP_NUM_THREADS 2 unless set, no vsync), 1280 x 800, GL 3.3 core. 100 or 500 widgets in equal
// shares of sliders, buttons, progress bars and check boxes, in one borderless window filling
// the screen, laid out in a table; every value changes every frame. A frame is event polling,
// the widgets, ImGui's render, the GL back end's drawing and the swap, timed to after glFinish;
// 60 warm-up frames, then 600 (QUORBEL_BENCH_WARMUP / QUORBEL_BENCH_FRAMES as in the player's).
// Reported: median and p99 ms per frame, draw calls and vertices (indices drawn) per frame.
#include "FrameCounts.h"
#include "PrivateXServer.h"

#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <GLFW/glfw3.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

using quorbel::bench::kFrames;
using quorbel::bench::kWarmUp;

struct Window
{
    GLFWwindow* window = nullptr;
    void (*finish)() = nullptr;
};

// One window and ImGui context for the whole program.
Window& TheWindow()
{
    static Window made = [] {
        Window w;
        quorbel::test::RequirePrivateXServer();
        setenv("LP_NUM_THREADS", "2", 0);
        if (!glfwInit())
            return w;
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        w.window = glfwCreateWindow(kWidth, kHeight, "ImGui anchor", nullptr, nullptr);
        if (!w.window)
            return w;
        glfwMakeContextCurrent(w.window);
        glfwSwapInterval(0);
        w.finish = reinterpret_cast<void (*)()>(glfwGetProcAddress("glFinish"));
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ImGui_ImplGlfw_InitForOpenGL(w.window, true);
        ImGui_ImplOpenGL3_Init("#version 330");
        return w;
    }();
    return made;
}

// n widgets in turn slider, button, progress bar, check box; values from the frame number.
void Widgets(int n, int frame, std::vector<float>& values, std::vector<bool>& checks)
{
    ImGui::SetNextWindowPos({0.0f, 0.0f});
    ImGui::SetNextWindowSize({float(kWidth), float(kHeight)});
    ImGui::Begin("anchor", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    const int columns = int(std::ceil(std::sqrt(double(n) * kWidth / kHeight)));
    if (ImGui::BeginTable("widgets", columns))
    {
        for (int i = 0; i < n; ++i)
        {
            ImGui::TableNextColumn();
            ImGui::PushID(i);
            ImGui::PushItemWidth(-1.0f);
            const float v = std::fmod(float(frame) * 0.013f + float(i) * 0.071f, 1.0f);
            values[std::size_t(i)] = v;
            switch (i % 4)
            {
            case 0:
                ImGui::SliderFloat("##s", &values[std::size_t(i)], 0.0f, 1.0f);
                break;
            case 1:
                ImGui::Button(v < 0.5f ? "On" : "Off", {-1.0f, 0.0f});
                break;
            case 2:
                ImGui::ProgressBar(v, {-1.0f, 0.0f});
                break;
            default:
            {
                bool checked = v < 0.5f;
                ImGui::Checkbox("##c", &checked);
                checks[std::size_t(i)] = checked;
                break;
            }
            }
            ImGui::PopItemWidth();
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    ImGui::End();
}

void ImGuiFrame(benchmark::State& state)
{
    Window& w = TheWindow();
    if (!w.window || !w.finish)
    {
        state.SkipWithError("no GL 3.3 window");
        return;
    }
    const int n = int(state.range(0));
    std::vector<float> values(static_cast<std::size_t>(n));
    std::vector<bool> checks(static_cast<std::size_t>(n));
    std::vector<double> ms;
    ms.reserve(std::size_t(kFrames));
    double draws = 0.0;
    double vertices = 0.0;
    for (auto _ : state)
    {
        for (int frame = 0; frame < kWarmUp + kFrames; ++frame)
        {
            const auto start = std::chrono::steady_clock::now();
            glfwPollEvents();
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplGlfw_NewFrame();
            ImGui::NewFrame();
            Widgets(n, frame, values, checks);
            ImGui::Render();
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
            glfwSwapBuffers(w.window);
            w.finish();
            const double elapsed =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (frame < kWarmUp)
                continue;
            ms.push_back(elapsed);
            const ImDrawData* data = ImGui::GetDrawData();
            vertices += double(data->TotalIdxCount);
            for (int l = 0; l < data->CmdListsCount; ++l)
                draws += double(data->CmdLists[l]->CmdBuffer.Size);
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[(ms.size() * 99) / 100];
    state.counters["draws_per_frame"] = draws / kFrames;
    state.counters["vertices_per_frame"] = vertices / kFrames;
    state.counters["vertices_per_widget"] = vertices / kFrames / n;
}

BENCHMARK(ImGuiFrame)->Arg(100)->Arg(500)->ArgNames({"widgets"})->Iterations(1)->Unit(benchmark::kMillisecond);

}
