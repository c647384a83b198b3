// The application's log view in a real window under traffic: private Xvfb, llvmpipe on the GL3
// back end, 1280 x 800, DejaVu Sans Mono 12. Ten seconds of 10,000 lines per second of simulated
// time (167 lines before each of 600 frames at 60 Hz), "log.lines" 100 and 10,000: first OSC
// messages on the OSC tab, then script output through the script seam on the SCRIPT tab with its
// highlighting, then the same OSC lines in a bare z::GUILogView without highlighting. For each:
// ms per frame (the appends plus the frame, ended with glFinish), median and p99, and how much
// the process grew from the end of the warm-up to the last frame. Goal: frame time at most 1.5
// times the bare log's; memory flat at a fixed "log.lines".
// Run on its own (--benchmark_filter=BVLogView): the process holds one application object.
#include "LogViewBenchSupport.h"

#include "BVControl.h"
#include "BVLogView.h"
#include "BVScriptOutput.h"

#include "z_GUILogView.h"
#include "z_GUIOSCLogView.h"
#include "z_GUITabPanel.h"

#include <Poco/AutoPtr.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace quorbel::bench;

constexpr int kWidth = kLogWidth;
constexpr int kHeight = kLogHeight;
constexpr int kLogWarmUp = 20;
constexpr int kLogFrames = 600;
constexpr int kLinesPerFrame = 167;

struct Run
{
    double median = 0.0;
    double p99 = 0.0;
    double growth = 0.0;
};

// Warm-up, then the timed frames, each after its lines.
Run Measure(LogWindow& w, const std::function<void()>& lines)
{
    std::vector<double> ms;
    double before = 0.0;
    for (int i = 0; i < kLogWarmUp + kLogFrames; ++i)
    {
        if (i == kLogWarmUp)
            before = ResidentMiB();
        const auto start = std::chrono::steady_clock::now();
        lines();
        w.Frame();
        if (i >= kLogWarmUp)
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, (ms.size() * 99) / 100)], ResidentMiB() - before};
}

void BVLogViewTraffic(benchmark::State& state)
{
    static LogWindow* window = nullptr;
    if (window == nullptr)
    {
        if (z::App::GetInstance() != nullptr)
        {
            state.SkipWithError("run alone: --benchmark_filter=BVLogView");
            return;
        }
        window = new LogWindow(z::AppIdentity{"org.quorbel.logbench", "QuorbelLogBench", z::Version(1, 0, 0, 0)});
    }
    LogWindow& w = *window;
    const int maxLines = static_cast<int>(state.range(0));
    z::Config& config = Brev::GetConfig();
    config.Set<int>("log.lines", maxLines);
    config.Set<int>("log.font.size", 12);
    config.Set<bool>("log.timestamps", false);
    config.Set<bool>("log.control.path", false);

    const auto traffic = MakeOSCTraffic();
    // Script output of several kinds, each with words the SCRIPT tab colours.
    Poco::AutoPtr<BVControl> root(new BVControl(BVControlType::GROUP, z::Rectangle<float>(0, 0, 100, 100), {}));
    std::vector<Poco::AutoPtr<BVControl>> controls;
    for (int i = 0; i < 16; ++i)
    {
        Poco::AutoPtr<BVControl> control(new BVControl(BVControlType::FADER, z::Rectangle<float>(0, 0, 10, 10), {}));
        control->SetProperty("name", "fader" + std::to_string(i));
        root->AddChild(control);
        controls.push_back(control);
    }
    const std::string texts[] = {"RUNTIME ERROR: [string \"fader\"]:3: attempt to index a nil value (field 'x')",
                                 "SYNTAX ERROR: [string \"fader\"]:1: unexpected symbol near ')'",
                                 "value changed to 0.25 (touch)", "WARNING: 12: no such property 'colour'"};

    for (auto _ : state)
    {
        Poco::AutoPtr<BVLogView> view(new BVLogView());
        view->SetFrame({0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight)});
        w.gui->AddView(view.get());
        std::size_t next = 0;
        view->GetTabPanel()->SelectTab(1);
        const Run osc = Measure(w, [&] {
            for (int k = 0; k < kLinesPerFrame; ++k)
                view->GetOSCLogView()->LogMessage(*traffic[next++ % traffic.size()], true);
        });
        view->ShowScriptTab();
        const Run script = Measure(w, [&] {
            for (int k = 0; k < kLinesPerFrame; ++k, ++next)
                BVScriptOutput::Log(controls[next % controls.size()].get(), texts[next % 4]);
        });
        // The same OSC lines as text, in a bare log of the same font and limit.
        std::vector<std::string> oscLines;
        for (const z::GUITextLine& line : view->GetOSCLogView()->GetLogView()->GetLines())
            if (!line.text.empty())
                oscLines.push_back(line.text);
        w.gui->RemoveView(view.get());
        view = nullptr;

        Poco::AutoPtr<z::GUILogView> bare(new z::GUILogView());
        bare->SetFrame({0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight)});
        bare->SetFont(w.font);
        bare->SetFontSize(12);
        bare->SetMaxLines(static_cast<std::size_t>(maxLines));
        w.gui->AddView(bare.get());
        const Run plain = Measure(w, [&] {
            for (int k = 0; k < kLinesPerFrame; ++k)
                bare->AppendLine(oscLines[next++ % oscLines.size()], Poco::Timestamp());
        });
        w.gui->RemoveView(bare.get());
        w.Frame();

        state.counters["osc_ms"] = osc.median;
        state.counters["osc_p99_ms"] = osc.p99;
        state.counters["osc_growth_MiB"] = osc.growth;
        state.counters["script_ms"] = script.median;
        state.counters["script_p99_ms"] = script.p99;
        state.counters["script_growth_MiB"] = script.growth;
        state.counters["bare_ms"] = plain.median;
        state.counters["bare_p99_ms"] = plain.p99;
        state.counters["bare_growth_MiB"] = plain.growth;
        state.counters["osc_over_bare"] = osc.median / plain.median;
        state.counters["script_over_bare"] = script.median / plain.median;
        state.SetIterationTime(0.001);
    }
    state.counters["log_lines"] = maxLines;
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.counters["LP_NUM_THREADS"] = threads != nullptr ? std::atof(threads) : 0.0;
}

BENCHMARK(BVLogViewTraffic)
    ->ArgNames({"log_lines"})
    ->Args({100})
    ->Args({10000})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}
