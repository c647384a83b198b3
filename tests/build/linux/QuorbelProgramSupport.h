#pragma once
// The built program run for real: a fresh HOME with Documents/, fake zenity and xdg-open first on
// PATH recording their arguments (zenity answers with the text of HOME/zenity.answer, or cancels
// when there is none), the test's private X server, a network and IPC namespace of the test's
// own (the hand-off port and the instance lock meet nothing else on the machine), and helpers
// that drive the window with xdotool and read it back with import.
#include "PrivateNetwork.h"
#include "PrivateXServer.h"
#include "TemporaryDirectory.h"
#include "ToolRun.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVDocumentLoader.h"

#include <Poco/File.h>
#include <Poco/Path.h>
#include <Poco/Process.h>
#include <Poco/String.h>
#include <Poco/Thread.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>

namespace quorbel::test
{

inline std::string ProgramPath()
{
    return QUORBEL_PROGRAM;
}

// Polls until the condition holds or the time is up; the condition's last answer.
inline bool WaitFor(const std::function<bool()>& condition, double seconds = 60.0)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (std::chrono::steady_clock::now() < end)
    {
        if (condition())
            return true;
        Poco::Thread::sleep(100);
    }
    return condition();
}

inline std::string ReadText(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

inline void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream << text;
}

// One process of the program, started in the network; killed when the object goes while it
// still runs.
class ProgramProcess
{
public:
    ProgramProcess(const PrivateNetwork& network, const std::string& home, const std::string& bin,
                   const std::vector<std::string>& arguments, const std::string& folder,
                   const std::map<std::string, std::string>& extra = {}, const std::string& program = ProgramPath())
    {
        std::vector<std::string> args = {"-c", "exec \"$0\" \"$@\" >>\"$HOME/output.txt\" 2>&1", program};
        args.insert(args.end(), arguments.begin(), arguments.end());
        Poco::Process::Env env;
        env["HOME"] = home;
        env["PATH"] = bin + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
        env["LP_NUM_THREADS"] = "2";
        env["QUORBEL_MIDI_BACKEND"] = "loopback";
#ifdef QUORBEL_PROGRAM_LSAN_OPTIONS
        env["LSAN_OPTIONS"] = QUORBEL_PROGRAM_LSAN_OPTIONS;
#endif
        for (const auto& [name, value] : extra)
            env[name] = value;
        network.Run([&] {
            handle = std::make_unique<Poco::ProcessHandle>(
                Poco::Process::launch("/bin/sh", args, folder, nullptr, nullptr, nullptr, env));
        });
    }

    ~ProgramProcess()
    {
        if (!finished)
        {
            kill(handle->id(), SIGKILL);
            Wait(10.0);
        }
    }

    int Id() const { return handle->id(); }

    // The exit status, or -1 while it still runs after the time.
    int Wait(double seconds)
    {
        if (finished)
            return status;
        const bool ended = WaitFor(
            [this] {
                int raw = 0;
                if (waitpid(handle->id(), &raw, WNOHANG) != handle->id())
                    return false;
                status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
                return true;
            },
            seconds);
        finished = ended;
        return ended ? status : -1;
    }

private:
    std::unique_ptr<Poco::ProcessHandle> handle;
    bool finished = false;
    int status = -1;
};

class QuorbelProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!network.IsReady())
            GTEST_SKIP() << "no network namespace of the test's own here: " << network.Error();
        RequirePrivateXServer();
        Poco::File(Documents()).createDirectories();
        Poco::File(Bin()).createDirectories();
        WriteScript("zenity", "printf '%s\\n' \"$@\" >>\"$HOME/zenity.args\"; echo '--' >>\"$HOME/zenity.args\"\n"
                              "[ -f \"$HOME/zenity.answer\" ] || exit 1\ncat \"$HOME/zenity.answer\"\n");
        WriteScript("xdg-open", "printf '%s\\n' \"$@\" >>\"$HOME/xdg-open.args\"\n");
    }

    void TearDown() override
    {
        if (HasFailure())
        {
            std::printf("---- program output\n%s\n---- app.log\n%s\n", ReadText(home.File("output.txt")).c_str(),
                        Log().c_str());
            SaveScreenshot();
        }
    }

    std::string Home() const { return home.Path(); }
    std::string Documents() const { return home.File("Documents"); }
    std::string Bin() const { return home.File("bin"); }
    std::string Log() const { return ReadText(Poco::Path(Home()).append(".Quorbel/app.log").toString()); }
    std::string ConfigFile() const { return Poco::Path(Home()).append(".Quorbel/app.cfg").toString(); }

    void WriteScript(const std::string& name, const std::string& body)
    {
        const std::string path = Poco::Path(Bin()).append(name).toString();
        WriteText(path, "#!/bin/sh\n" + body);
        Poco::File(path).setExecutable(true);
    }

    // Options first: a second start hands over only its first argument.
    std::unique_ptr<ProgramProcess> Start(const std::vector<std::string>& arguments, const std::string& folder = "",
                                          bool options = true)
    {
        std::vector<std::string> args;
        if (options)
            args = {"--general.update=false", "--general.debug=true"};
        args.insert(args.end(), arguments.begin(), arguments.end());
        return std::make_unique<ProgramProcess>(network, Home(), Bin(), args, folder.empty() ? Home() : folder);
    }

    // With the update check and debug options left to the arguments, and more environment.
    std::unique_ptr<ProgramProcess> StartWithEnvironment(const std::vector<std::string>& arguments,
                                                         const std::map<std::string, std::string>& environment)
    {
        std::vector<std::string> args = arguments;
        if (std::find(args.begin(), args.end(), "--general.update=true") == args.end())
            args.insert(args.begin(), "--general.update=false");
        return std::make_unique<ProgramProcess>(network, Home(), Bin(), args, Home(), environment);
    }

    // A document of 640 x 480 in the colour, written where asked.
    static std::string WriteDocument(const std::string& path, const z::ColorRGBA& color)
    {
        Poco::AutoPtr<BVDocument> document(new BVDocument());
        document->SetSize(640.0f, 480.0f);
        document->SetColor(color);
        EXPECT_TRUE(BVDocumentLoader::Instance()->SaveToXML(std::vector<Poco::AutoPtr<BVDocument>>{document}, path,
                                                            true));
        return path;
    }

    // The id of the window titled exactly so, empty when none appears in time.
    static std::string FindWindow(const std::string& title, double seconds = 60.0)
    {
        std::string id;
        WaitFor(
            [&] {
                const ToolResult result = RunTool("xdotool", {"search", "--name", "^" + title + "$"});
                id = Poco::trim(result.output);
                return result.status == 0 && !id.empty();
            },
            seconds);
        const std::size_t line = id.find('\n');
        return line == std::string::npos ? id : id.substr(0, line);
    }

    static std::string FocusedWindow()
    {
        return Poco::trim(RunTool("xdotool", {"getwindowfocus"}).output);
    }

    static void Key(const std::string& window, const std::string& keys)
    {
        RunTool("xdotool", {"windowfocus", "--sync", window});
        RunTool("xdotool", {"key", "--clearmodifiers", keys});
    }

    // "#RRGGBB" of the screen pixel at the window's point.
    static std::string Pixel(const std::string& window, int x, int y)
    {
        const ToolResult result =
            RunTool("import", {"-window", window, "-crop", "1x1+" + std::to_string(x) + "+" + std::to_string(y),
                               "-depth", "8", "txt:-"});
        const std::size_t hash = result.output.find('#', result.output.find('\n'));
        return hash == std::string::npos ? result.output : result.output.substr(hash, 7);
    }

    static std::string Pixel(const std::string& window, const int (&point)[2])
    {
        return Pixel(window, point[0], point[1]);
    }

    // The point's colour once it holds still: the same in three reads in a row.
    static std::string Settled(const std::string& window, const int (&point)[2])
    {
        std::string last = Pixel(window, point);
        int same = 0;
        for (int i = 0; i < 40 && same < 2; ++i)
        {
            Poco::Thread::sleep(250);
            const std::string now = Pixel(window, point);
            same = now == last ? same + 1 : 0;
            last = now;
        }
        return last;
    }

    // Waits until the editor's menu bar is drawn over what was black there (a new X server's
    // screen, a black document in play mode): then the window takes clicks on it.
    static bool WaitForMenuBar(const std::string& window)
    {
        return WaitFor([&] { return Pixel(window, 600, 12) != "#000000"; }, 60.0);
    }

    // Moves the pointer to the window's point and clicks there. The program takes the pointer's
    // position when it handles the press, which may be later: the pointer moves on only once the
    // click has shown its effect, and a click that opens something goes through ClickToOpen.
    static void Click(const std::string& window, const int (&point)[2])
    {
        RunTool("xdotool",
                {"mousemove", "--window", window, std::to_string(point[0]), std::to_string(point[1]), "click", "1"});
    }

    // Clicks what opens something (a menu, a dialog, a tab's page, a question, a text field for
    // typing) and waits until it is drawn at `shows`, where the test looks or clicks next: until
    // then a click there lands on whatever was drawn before. Drawn means that the pixel there
    // turned from how it held still before the click, or shows `*look` when that is given (what
    // opens may show already), and holds still again; `*look` then receives it. For ASSERT_TRUE:
    // a failure names what never showed.
    static ::testing::AssertionResult ClickToOpen(const std::string& window, const int (&point)[2],
                                                  const int (&shows)[2], const std::string& what,
                                                  std::string* look = nullptr)
    {
        // Settled first: a frame still drawing what came before must not pass for the opening.
        const std::string before = Settled(window, shows);
        const std::string expected = look ? *look : std::string();
        Click(window, point);
        std::string now;
        if (!WaitFor(
                [&] {
                    now = Pixel(window, shows);
                    return expected.empty() ? now != before : now == expected;
                },
                60.0))
            return ::testing::AssertionFailure()
                   << what << " never showed: " << now << " at (" << shows[0] << ", " << shows[1] << ")"
                   << (expected.empty() ? " as before the click" : ", not " + expected);
        const std::string settled = Settled(window, shows);
        if (look)
            *look = settled;
        return ::testing::AssertionSuccess();
    }

    bool LogHas(const std::string& text) const { return Log().find(text) != std::string::npos; }

    std::size_t LogCount(const std::string& text) const
    {
        std::size_t count = 0;
        const std::string log = Log();
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }

    void SaveScreenshot() const
    {
        const std::string folder = QUORBEL_TEST_ARTIFACTS_DIR;
        Poco::File(folder).createDirectories();
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        RunTool("import", {"-window", "root",
                           folder + "/" + info->test_suite_name() + "." + info->name() + ".png"});
    }

    TemporaryDirectory home;
    PrivateNetwork network;
};

}
