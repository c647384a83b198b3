// The OSC monitor's log in a real window while traffic scrolls by: private Xvfb, llvmpipe on the
// GL3 back end, 1280 x 800, DejaVu Sans Mono 12, OSC colouring. 10,000 lines per second of
// simulated time (167 lines before each 60 Hz frame) into a log kept at 1,000 and at 100,000
// lines, filled to its limit first so that every frame also trims: ms per frame (the appends
// plus the frame, ended with glFinish), median and p99, and how much the process grew over the
// timed frames. The floor: the same visible lines drawn straight with z::Graphics2D::DrawText.
// Run on its own (--benchmark_filter=LogView): the process holds one application object.
#include "LogViewBenchSupport.h"

#include "z_GUILogView.h"
#include "z_GUIOSCLogView.h"

#include <Poco/AutoPtr.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace quorbel::bench;

constexpr int kLogViewWidth = kLogWidth;
constexpr int kLogViewHeight = kLogHeight;
constexpr int kLogViewWarmUp = 20;
constexpr int kLogViewFrames = 150;
constexpr int kLogViewLinesPerFrame = 167;

// Draws the last lines of a log straight, as many as the window shows: the floor.
class FloorView : public z::GUIView
{
public:
    explicit FloorView(const z::GUILogView& source) : log(source) {}

    void DrawContent(z::Graphics2D& g) override
    {
        const auto& lines = log.GetLines();
        const float step = log.lineStep;
        const auto visible = static_cast<std::size_t>(std::ceil(frame.h / step));
        const std::size_t first = lines.size() > visible ? lines.size() - visible : 0;
        for (std::size_t j = first; j < lines.size(); ++j)
            g.DrawText({frame.x, frame.y + log.ascent + static_cast<float>(j - first) * step}, log.fontSize,
                       log.textColor, lines[j].text, log.fontId, static_cast<float>(kLogViewWidth), 0);
    }

private:
    const z::GUILogView& log;
};

struct Timing
{
    double median = 0.0;
    double p99 = 0.0;
};

Timing Summarise(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, (ms.size() * 99) / 100)]};
}

void LogView(benchmark::State& state)
{
    static LogWindow* window = nullptr;
    if (window == nullptr)
    {
        if (z::App::GetInstance() != nullptr)
        {
            state.SkipWithError("run alone: --benchmark_filter=LogView");
            return;
        }
        window =
            new LogWindow(z::AppIdentity{"org.quorbel.logviewbench", "QuorbelLogViewBench", z::Version(1, 0, 0, 0)});
    }
    const auto maxLines = static_cast<std::size_t>(state.range(0));
    LogWindow& w = *window;

    // The traffic: varied messages from a few peers, built once.
    const auto traffic = MakeOSCTraffic();

    Poco::AutoPtr<z::GUIOSCLogView> monitor(new z::GUIOSCLogView(false));
    monitor->SetFrame({0.0f, 0.0f, static_cast<float>(kLogViewWidth), static_cast<float>(kLogViewHeight)});
    z::GUILogView& log = *monitor->GetLogView();
    log.SetFont(w.font);
    log.SetFontSize(12);
    log.SetMaxLines(maxLines);
    monitor->SetEnabled(true);
    w.gui->AddView(monitor.get());
    std::size_t next = 0;
    const auto append = [&](int count) {
        for (int k = 0; k < count; ++k)
            monitor->LogMessage(*traffic[next++ % traffic.size()], true);
    };
    append(static_cast<int>(maxLines));
    for (int i = 0; i < 3; ++i)
        w.Frame();

    for (auto _ : state)
    {
        const auto run = [&](bool appendLines) {
            std::vector<double> ms;
            double before = 0.0;
            for (int i = 0; i < kLogViewWarmUp + kLogViewFrames; ++i)
            {
                if (i == kLogViewWarmUp)
                    before = ResidentMiB();
                const auto start = std::chrono::steady_clock::now();
                if (appendLines)
                    append(kLogViewLinesPerFrame);
                w.Frame();
                if (i >= kLogViewWarmUp)
                    ms.push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            }
            return std::make_pair(Summarise(std::move(ms)), ResidentMiB() - before);
        };
        const auto [frames, growth] = run(true);
        state.counters["frame_ms"] = frames.median;
        state.counters["frame_p99_ms"] = frames.p99;
        state.counters["growth_MiB"] = growth;
        state.counters["entries"] = static_cast<double>(log.GetLineCount());

        // The floor: the monitor hidden, its visible lines drawn straight.
        Poco::AutoPtr<FloorView> floor(new FloorView(log));
        floor->SetFrame(log.textRect);
        monitor->SetVisible(false);
        w.gui->AddView(floor.get());
        const auto [straight, unused] = run(false);
        (void)unused;
        w.gui->RemoveView(floor.get());
        monitor->SetVisible(true);
        state.counters["floor_ms"] = straight.median;
        state.counters["floor_p99_ms"] = straight.p99;
        state.SetIterationTime(0.001);
    }
    w.gui->RemoveView(monitor.get());
    w.Frame();
    state.counters["maxLines"] = static_cast<double>(maxLines);
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.counters["LP_NUM_THREADS"] = threads != nullptr ? std::atof(threads) : 0.0;
}

BENCHMARK(LogView)
    ->ArgNames({"maxLines"})
    ->Args({1000})
    ->Args({100000})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}
