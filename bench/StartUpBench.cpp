// Start-up to the first frame: the built program, started as a user starts it, beside a bare
// GLFW window with a GL3 context in a process of its own (this program, started again in a
// mode that does nothing else). Both are timed from the launch until their window is visible
// under its final title, which each sets only once its first frame is drawn or about to be;
// polling with xdotool adds a few milliseconds to both. Goal: within 10x.
#include "PrivateXServer.h"
#include "TemporaryDirectory.h"
#include "ToolRun.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <Poco/Path.h>
#include <Poco/Process.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr const char* kBareMode = "QUORBEL_BENCH_BARE_GLFW";

// The bare window: a GL3 core context, one cleared frame, then the title that says so.
[[noreturn]] void RunBareWindow()
{
    if (!glfwInit())
        _exit(1);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    GLFWwindow* window = glfwCreateWindow(1024, 768, "bare", nullptr, nullptr);
    if (window == nullptr)
        _exit(1);
    glfwMakeContextCurrent(window);
    using ClearColor = void (*)(float, float, float, float);
    using Clear = void (*)(unsigned);
    reinterpret_cast<ClearColor>(glfwGetProcAddress("glClearColor"))(0.1f, 0.1f, 0.1f, 1.0f);
    reinterpret_cast<Clear>(glfwGetProcAddress("glClear"))(0x00004000); // GL_COLOR_BUFFER_BIT
    glfwSwapBuffers(window);
    glfwSetWindowTitle(window, "bare ready");
    while (true)
        glfwWaitEventsTimeout(0.1);
}

const bool kIsBareChild = [] {
    if (std::getenv(kBareMode) != nullptr)
        RunBareWindow();
    return false;
}();

std::string SelfPath()
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    return length > 0 ? std::string(buffer, std::size_t(length)) : std::string();
}

// Milliseconds from the launch until a visible window has the title; negative on time-out.
double TimeToWindow(const std::string& program, const std::vector<std::string>& arguments,
                    const Poco::Process::Env& env, const std::string& title)
{
    const auto start = std::chrono::steady_clock::now();
    Poco::ProcessHandle handle =
        Poco::Process::launch(program, arguments, std::string(), nullptr, nullptr, nullptr, env);
    double elapsed = -1.0;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
    {
        const quorbel::test::ToolResult found =
            quorbel::test::RunTool("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"});
        if (found.status == 0)
        {
            elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Poco::Process::kill(handle);
    handle.wait();
    return elapsed;
}

void Measure(benchmark::State& state, const std::string& program, const std::vector<std::string>& arguments,
             const Poco::Process::Env& env, const std::string& title)
{
    quorbel::test::RequirePrivateXServer();
    // One start first: the configuration folder is made and files are in the page cache.
    if (TimeToWindow(program, arguments, env, title) < 0.0)
    {
        state.SkipWithError(("no window titled " + title).c_str());
        return;
    }
    for (auto _ : state)
    {
        const double ms = TimeToWindow(program, arguments, env, title);
        if (ms < 0.0)
        {
            state.SkipWithError(("no window titled " + title).c_str());
            break;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}

void ProgramStartToFirstFrame(benchmark::State& state)
{
    static quorbel::test::TemporaryDirectory home;
    const std::string program = Poco::Path(SelfPath()).parent().parent().append("build/linux/quorbel").toString();
    Poco::Process::Env env;
    env["HOME"] = home.Path();
    env["LP_NUM_THREADS"] = "2";
    env["QUORBEL_MIDI_BACKEND"] = "loopback";
    // Its own IPC namespace: another instance of this user elsewhere on the machine would
    // otherwise take the start as a second one.
    Measure(state, "unshare", {"-i", program, "--general.update=false"}, env, "Quorbel - Untitled");
}

void BareGLFWWindowFirstFrame(benchmark::State& state)
{
    Poco::Process::Env env;
    env[kBareMode] = "1";
    env["LP_NUM_THREADS"] = "2";
    Measure(state, SelfPath(), {}, env, "bare ready");
}

}

BENCHMARK(ProgramStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BareGLFWWindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
