// The text area in a real window: private Xvfb, llvmpipe on the GL3 back end, 1280 x 800,
// DejaVu Sans Mono 12 with line numbers and Lua highlighting. For a text of 1,000 and of 100,000
// lines, word wrap off and on: ms per keystroke (the input plus the next frame, the caret at
// the start, in the middle, at the end), ms per frame scrolling by wheel and by Page Down, and
// the floor: the same visible lines drawn straight with z::Graphics2D::DrawText. Each frame
// ends with glFinish; median and p99. The goal: each 100,000-line figure within 1.5 times its
// 1,000-line counterpart.
#include "PrivateXServer.h"
#include "TemporaryDirectory.h"

#include "BVBuiltInFonts.h"
#include "z_App.h"
#include "z_GUI.h"
#include "z_GUITextArea.h"
#include "z_Graphics2D.h"
#include "z_PdrDisplay.h"
#include "z_RenderDevice.h"
#include "z_RenderDevice_GL3.h"
#include "z_Resources.h"
#include "z_SyntaxHighlightingLua.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int kTextAreaWidth = 1280;
constexpr int kTextAreaHeight = 800;
constexpr int kTextAreaWarmUp = 20;
constexpr int kTextAreaFrames = 150;

class BenchApp : public z::App
{
public:
    BenchApp() : z::App(z::AppIdentity{"org.quorbel.textareabench", "QuorbelTextAreaBench", z::Version(1, 0, 0, 0)}) {}

    void OnRender(z::PdrDisplay* display) override
    {
        if (floor)
            floor(*display->GetGUI()->GetGraphics2D());
        else
            display->GetGUI()->Render();
    }

    // Draws instead of the GUI while set.
    std::function<void(z::Graphics2D&)> floor;
};

// One window for the whole run, made under the private X server.
struct Window
{
    Window()
    {
        quorbel::test::RequirePrivateXServer();
        setenv("LP_NUM_THREADS", "2", 0);
        setenv("HOME", home.Path().c_str(), 1);
        app = new BenchApp();
        z::gl3::CheckAndRegisterRenderDevice();
        z::RenderDevice::PreferredNames = {"GL3"};
        z::RenderDevice::GetInstance(true);
        z::Resources::GetInstance()->LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary,
                                                                 z::kFrameworkShaderLibrarySize);
        display = app->CreateDisplay(kTextAreaWidth, kTextAreaHeight);
        display->Show();
        gui = display->GetGUI();
        gui->SetSize(static_cast<float>(kTextAreaWidth), static_cast<float>(kTextAreaHeight));
        std::vector<int> fallbacks;
        font = BVBuiltInFonts::Register(fallbacks).dejaVuSansMono;
        z::Graphics2D::fallbackFonts = fallbacks;
        finish = reinterpret_cast<void (*)()>(glfwGetProcAddress("glFinish"));
        for (int i = 0; i < 3; ++i)
            Frame();
    }

    double Frame()
    {
        const auto start = std::chrono::steady_clock::now();
        app->Update();
        app->Render();
        finish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    quorbel::test::TemporaryDirectory home;
    BenchApp* app = nullptr;
    z::PdrDisplay* display = nullptr;
    z::GUI* gui = nullptr;
    int font = -1;
    void (*finish)() = nullptr;
};

Window& TheWindow()
{
    static Window* window = new Window();
    return *window;
}

std::string LuaText(int lines)
{
    static const char* const shapes[] = {
        "local value%d = math.floor(self.values.x * 127) -- scaled to MIDI",
        "if value%d > 64 then sendMIDI({ MIDIMessageType.CONTROLCHANGE, %d, 1 }) end",
        "function onValueChanged(key) print('changed', key, %d) end",
        "  for i = 1, #self.children do self.children[i].values.x = 0.%d end",
        "return %d",
    };
    std::string text;
    char line[160];
    for (int i = 0; i < lines; ++i)
    {
        std::snprintf(line, sizeof(line), shapes[i % 5], i, i % 128);
        text += line;
        text += '\n';
    }
    return text;
}

struct TextAreaTiming
{
    double median = 0.0;
    double p99 = 0.0;
};

TextAreaTiming SummariseTextArea(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, (ms.size() * 99) / 100)]};
}

// kTextAreaWarmUp frames, then kTextAreaFrames timed ones, each doing step before its frame.
TextAreaTiming Measure(Window& w, const std::function<void(int)>& step)
{
    std::vector<double> ms;
    for (int i = 0; i < kTextAreaWarmUp + kTextAreaFrames; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        step(i);
        w.Frame();
        const double total =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (i >= kTextAreaWarmUp)
            ms.push_back(total);
    }
    return SummariseTextArea(std::move(ms));
}

z::Display::KeyEventData Key(int key)
{
    z::Display::KeyEventData data;
    data.key = key;
    data.action = 2;
    return data;
}

void TextArea(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const bool wrap = state.range(1) != 0;
    Window& w = TheWindow();
    z::SyntaxHighlightingLua lua;
    auto* area = new z::GUITextArea();
    area->SetFrame({0.0f, 0.0f, static_cast<float>(kTextAreaWidth), static_cast<float>(kTextAreaHeight)});
    area->SetFont(w.font);
    area->SetFontSize(12);
    area->SetShowLineNumbers(true);
    area->SetSyntaxHighlighting(&lua);
    area->SetWordWrap(wrap);
    w.gui->AddView(area);
    area->release();
    w.gui->SetFocus(area);
    area->SetText(LuaText(count));
    for (int i = 0; i < 3; ++i)
        w.Frame();

    for (auto _ : state)
    {
        // Keystrokes: a letter typed and taken back, alternately, the caret held in one place.
        const std::size_t records[] = {0, area->GetLines().size() / 2, area->GetLines().size() - 1};
        const char* names[] = {"key_start", "key_middle", "key_end"};
        for (int k = 0; k < 3; ++k)
        {
            area->SetCaretPosition({10, records[k]}, true);
            w.Frame();
            w.Frame();
            const TextAreaTiming t = Measure(w, [&](int i) {
                if (i % 2 == 0)
                    area->OnTextInput("x");
                else
                    area->OnKey(Key(259));
            });
            state.counters[std::string(names[k]) + "_ms"] = t.median;
            state.counters[std::string(names[k]) + "_p99_ms"] = t.p99;
        }

        // Wheel: one notch down a frame, from the top.
        area->MoveToStart();
        w.Frame();
        w.Frame();
        TextAreaTiming t = Measure(w, [&](int) { area->OnScroll(0.0f, 0.0f, 0.0f, -0.1f); });
        state.counters["wheel_ms"] = t.median;
        state.counters["wheel_p99_ms"] = t.p99;

        // Page Down: a page a frame, from the top.
        area->MoveToStart();
        w.Frame();
        w.Frame();
        t = Measure(w, [&](int) { area->OnKey(Key(267)); });
        state.counters["pagedown_ms"] = t.median;
        state.counters["pagedown_p99_ms"] = t.p99;

        // The floor: the visible records drawn straight, scrolled like the area.
        const float step = area->lineStep;
        const float ascent = area->ascent;
        std::size_t first = 0;
        const auto visible = static_cast<std::size_t>(std::ceil(area->textRect.h / step)) + 1;
        w.app->floor = [&](z::Graphics2D& g) {
            const auto& lines = area->GetLines();
            for (std::size_t j = first; j < std::min(lines.size(), first + visible); ++j)
                g.DrawText({area->textRect.x, area->textRect.y + ascent + static_cast<float>(j - first) * step},
                           area->fontSize, area->textColor, lines[j].text, area->fontId,
                           static_cast<float>(kTextAreaWidth), 0);
            g.Flush();
        };
        t = Measure(w, [&](int i) { first = (static_cast<std::size_t>(i) * 3) % (area->GetLines().size() - visible); });
        w.app->floor = nullptr;
        state.counters["floor_ms"] = t.median;
        state.counters["floor_p99_ms"] = t.p99;
        state.SetIterationTime(0.001);
    }
    w.gui->SetFocus(nullptr);
    w.gui->RemoveView(area);
    w.Frame();
    state.counters["records"] = static_cast<double>(count);
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.counters["LP_NUM_THREADS"] = threads != nullptr ? std::atof(threads) : 0.0;
}

BENCHMARK(TextArea)
    ->ArgNames({"lines", "wrap"})
    ->ArgsProduct({{1000, 100000}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}
